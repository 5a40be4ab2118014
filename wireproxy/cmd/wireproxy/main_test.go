package main

import (
	"bufio"
	"bytes"
	"fmt"
	"io"
	"net"
	"net/http"
	"net/http/httptest"
	"net/url"
	"os"
	"path/filepath"
	"strings"
	"syscall"
	"testing"
	"time"

	"velora/wireproxy/internal/ensaio"
)

func escrever(t *testing.T, texto string) string {
	caminho := filepath.Join(t.TempDir(), "vpn.conf")
	if err := os.WriteFile(caminho, []byte(texto), 0o600); err != nil {
		t.Fatal(err)
	}
	return caminho
}

// A wrong command line or file ends the program at once with a non-zero
// status and one message that says what is wrong.
func TestRecusas(t *testing.T) {
	ocupada, err := net.Listen("tcp", "127.0.0.1:0")
	if err != nil {
		t.Fatal(err)
	}
	defer ocupada.Close()
	boa := ensaio.NovoPar(t, ensaio.Opcoes{}).Config
	casos := []struct {
		nome   string
		args   []string
		estado int
		texto  string
	}{
		{"sem argumentos", nil, 2, "uso: wireproxy -c /caminho/absoluto/vpn.conf"},
		{"argumento a mais", []string{"-c", "/x/vpn.conf", "extra"}, 2, "uso:"},
		{"opção desconhecida", []string{"-x"}, 2, "flag provided but not defined: -x"},
		{"caminho relativo", []string{"-c", "vpn.conf"}, 1, "o caminho da configuração tem de ser absoluto"},
		{"ficheiro mal formado", []string{"-c", escrever(t, "[Interface]\nPrivateKey\n")}, 1, "vpn.conf:2: linha mal formada"},
		{"porta ocupada", []string{"-c", escrever(t, strings.Replace(boa, "127.0.0.1:0", ocupada.Addr().String(), 1))}, 1,
			"não foi possível servir o proxy em " + ocupada.Addr().String()},
	}
	for _, c := range casos {
		t.Run(c.nome, func(t *testing.T) {
			var erros bytes.Buffer
			if got := correr(c.args, &erros, nil); got != c.estado || !strings.Contains(erros.String(), c.texto) {
				t.Fatalf("estado %d, erros %q; esperava %d e %q", got, erros.String(), c.estado, c.texto)
			}
		})
	}
}

// The program as the app runs it: it reads the file, serves the proxy on the
// file's address, carries a request through the tunnel, and on SIGTERM ends
// with status 0 and its port closed.
func TestCorrerEParar(t *testing.T) {
	par := ensaio.NovoPar(t, ensaio.Opcoes{})
	origem := httptest.NewServer(http.HandlerFunc(func(w http.ResponseWriter, r *http.Request) {
		_, _ = io.WriteString(w, "pelo túnel de "+strings.Split(r.RemoteAddr, ":")[0])
	}))
	defer origem.Close()
	config := escrever(t, par.Config+"[Socks5]\nBindAddress = 127.0.0.1:1080\n")

	leitura, escrita := io.Pipe()
	sinais := make(chan os.Signal, 1)
	estado := make(chan int, 1)
	go func() { estado <- correr([]string{"-c", config}, escrita, sinais) }()
	linhas := bufio.NewScanner(leitura)
	var endereco string
	for endereco == "" && linhas.Scan() {
		t.Log(linhas.Text())
		if _, err := fmt.Sscanf(linhas.Text(), "wireproxy: proxy HTTP em %s", &endereco); err != nil {
			endereco = ""
		}
	}
	go func() { _, _ = io.Copy(io.Discard, leitura) }()

	cliente := &http.Client{Transport: &http.Transport{Proxy: http.ProxyURL(&url.URL{Scheme: "http", Host: endereco})}}
	r, err := cliente.Get(origem.URL + "/")
	if err != nil {
		t.Fatal(err)
	}
	corpo, _ := io.ReadAll(r.Body)
	r.Body.Close()
	if string(corpo) != "pelo túnel de "+ensaio.Origem.String() {
		t.Fatalf("%q", corpo)
	}

	sinais <- syscall.SIGTERM
	select {
	case e := <-estado:
		if e != 0 {
			t.Fatalf("estado %d depois de SIGTERM", e)
		}
	case <-time.After(10 * time.Second):
		t.Fatal("não terminou depois de SIGTERM")
	}
	if c, err := net.Dial("tcp", endereco); err == nil {
		c.Close()
		t.Fatal("a porta do proxy continua aberta")
	}
}
