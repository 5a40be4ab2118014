package proxy_test

import (
	"bytes"
	"crypto/rand"
	"crypto/sha256"
	"encoding/hex"
	"fmt"
	"io"
	"net"
	"net/http"
	"net/http/httptest"
	"net/url"
	"strings"
	"sync"
	"testing"
	"time"

	"velora/wireproxy/internal/ensaio"
	"velora/wireproxy/proxy"
)

// origem is a server on 127.0.0.1 behind the exit that notes who asked.
type origem struct {
	mu       sync.Mutex
	clientes []string // the address each request came from, without port
	caminhos []string
}

func (o *origem) anotar(r *http.Request) {
	host, _, _ := net.SplitHostPort(r.RemoteAddr)
	o.mu.Lock()
	defer o.mu.Unlock()
	o.clientes = append(o.clientes, host)
	o.caminhos = append(o.caminhos, r.URL.Path)
}

func (o *origem) vistos() ([]string, []string) {
	o.mu.Lock()
	defer o.mu.Unlock()
	return append([]string(nil), o.clientes...), append([]string(nil), o.caminhos...)
}

// A piece of the chunked answer waits for this channel, so the test can show
// the first piece reached the client while the server was still holding the rest.
var segundaPeca = make(chan struct{}, 1)

func (o *origem) ServeHTTP(w http.ResponseWriter, r *http.Request) {
	o.anotar(r)
	switch r.URL.Path {
	case "/ficheiro":
		w.Header().Set("Content-Type", "application/octet-stream")
		w.Header().Set("Content-Length", "11")
		_, _ = io.WriteString(w, "olá túnel")
	case "/eco":
		h := sha256.New()
		n, _ := io.Copy(h, r.Body)
		fmt.Fprintf(w, "%s %d %s %s", r.Method, n, hex.EncodeToString(h.Sum(nil)), strings.Join(r.TransferEncoding, ","))
	case "/pecas":
		// No Content-Length: the answer goes chunked.
		_, _ = io.WriteString(w, "primeira;")
		w.(http.Flusher).Flush()
		select {
		case <-segundaPeca:
		case <-time.After(10 * time.Second):
		}
		_, _ = io.WriteString(w, "segunda")
	case "/cabecalhos":
		fmt.Fprintf(w, "%q %q %q", r.Header.Get("X-Forwarded-For"), r.Header.Get("Proxy-Connection"), r.Host)
	default:
		http.NotFound(w, r)
	}
}

type cenario struct {
	par     *ensaio.Par
	proxy   *url.URL
	cliente *http.Client
	origem  *origem
	servido *httptest.Server
}

func novoCenario(t *testing.T, o ensaio.Opcoes) *cenario {
	t.Helper()
	c := &cenario{par: ensaio.NovoPar(t, o), origem: &origem{}}
	c.servido = httptest.NewServer(c.origem)
	t.Cleanup(c.servido.Close)
	c.proxy = servirProxy(t, c.par.Tunel.Marcar)
	c.cliente = &http.Client{Transport: &http.Transport{Proxy: http.ProxyURL(c.proxy)}, Timeout: 20 * time.Second}
	t.Cleanup(c.cliente.CloseIdleConnections)
	return c
}

func servirProxy(t *testing.T, marcar proxy.Marcador) *url.URL {
	l, err := net.Listen("tcp", "127.0.0.1:0")
	if err != nil {
		t.Fatal(err)
	}
	p := proxy.Novo(marcar, ensaio.Registo(t))
	go func() { _ = p.Servir(l) }()
	t.Cleanup(p.Fechar)
	return &url.URL{Scheme: "http", Host: l.Addr().String()}
}

func ler(t *testing.T, r *http.Response, err error) string {
	t.Helper()
	if err != nil {
		t.Fatal(err)
	}
	defer r.Body.Close()
	b, err := io.ReadAll(r.Body)
	if err != nil {
		t.Fatal(err)
	}
	return string(b)
}

// Every path of the proxy over one tunnel: what the origin answers arrives
// whole, and the origin saw each request come from the exit's address.
func TestCaminhosDoProxy(t *testing.T) {
	c := novoCenario(t, ensaio.Opcoes{})
	base := c.servido.URL

	t.Run("GET", func(t *testing.T) {
		r, err := c.cliente.Get(base + "/ficheiro")
		if corpo := ler(t, r, err); corpo != "olá túnel" || r.StatusCode != 200 {
			t.Fatalf("%d %q", r.StatusCode, corpo)
		}
	})
	t.Run("HEAD", func(t *testing.T) {
		r, err := c.cliente.Head(base + "/ficheiro")
		if corpo := ler(t, r, err); corpo != "" || r.ContentLength != 11 {
			t.Fatalf("HEAD deu %q, Content-Length %d", corpo, r.ContentLength)
		}
	})
	t.Run("POST com corpo", func(t *testing.T) {
		corpo := make([]byte, 3<<20)
		_, _ = rand.Read(corpo)
		soma := sha256.Sum256(corpo)
		r, err := c.cliente.Post(base+"/eco", "application/octet-stream", bytes.NewReader(corpo))
		esperado := fmt.Sprintf("POST %d %s ", len(corpo), hex.EncodeToString(soma[:]))
		if got := ler(t, r, err); got != esperado {
			t.Fatalf("eco %q, esperava %q", got, esperado)
		}
	})
	t.Run("POST em pedaços", func(t *testing.T) {
		// A body of unknown length goes chunked to the origin too.
		r, err := c.cliente.Post(base+"/eco", "text/plain", io.MultiReader(strings.NewReader("abc"), strings.NewReader("def")))
		soma := sha256.Sum256([]byte("abcdef"))
		if got := ler(t, r, err); got != "POST 6 "+hex.EncodeToString(soma[:])+" chunked" {
			t.Fatalf("eco %q", got)
		}
	})
	t.Run("resposta em pedaços chega à medida", func(t *testing.T) {
		r, err := c.cliente.Get(base + "/pecas")
		if err != nil {
			t.Fatal(err)
		}
		defer r.Body.Close()
		if len(r.TransferEncoding) == 0 || r.TransferEncoding[0] != "chunked" {
			t.Fatalf("Transfer-Encoding %v", r.TransferEncoding)
		}
		primeira := make([]byte, len("primeira;"))
		if _, err := io.ReadFull(r.Body, primeira); err != nil || string(primeira) != "primeira;" {
			t.Fatalf("primeira peça %q: %v", primeira, err)
		}
		segundaPeca <- struct{}{} // the origin holds the rest until the first piece has arrived
		if resto, err := io.ReadAll(r.Body); err != nil || string(resto) != "segunda" {
			t.Fatalf("resto %q: %v", resto, err)
		}
	})
	t.Run("cabeçalhos do proxy ficam no proxy", func(t *testing.T) {
		pedido, _ := http.NewRequest("GET", base+"/cabecalhos", nil)
		pedido.Header.Set("Proxy-Connection", "keep-alive")
		r, err := c.cliente.Do(pedido)
		if got := ler(t, r, err); got != fmt.Sprintf(`"" "" %q`, c.servido.Listener.Addr().String()) {
			t.Fatalf("a origem viu %s", got)
		}
	})
	t.Run("CONNECT para HTTPS", func(t *testing.T) {
		seguro := httptest.NewTLSServer(c.origem)
		defer seguro.Close()
		certs := seguro.Client().Transport.(*http.Transport).TLSClientConfig
		cliente := &http.Client{Transport: &http.Transport{Proxy: http.ProxyURL(c.proxy), TLSClientConfig: certs.Clone()}}
		defer cliente.CloseIdleConnections()
		r, err := cliente.Get(seguro.URL + "/ficheiro")
		if corpo := ler(t, r, err); corpo != "olá túnel" {
			t.Fatalf("%q", corpo)
		}
	})

	clientes, _ := c.origem.vistos()
	if len(clientes) < 7 {
		t.Fatalf("a origem viu %d pedidos", len(clientes))
	}
	for _, cl := range clientes {
		if cl != ensaio.Origem.String() {
			t.Fatalf("um pedido chegou de %s, não pelo túnel (%s)", cl, ensaio.Origem)
		}
	}
}

// Without DNS in the configuration a name is refused (resolving it outside
// the tunnel would tell the local network where we go); addresses still work.
// With DNS, names are resolved by the exit, through the tunnel.
func TestNomes(t *testing.T) {
	t.Run("sem DNS", func(t *testing.T) {
		c := novoCenario(t, ensaio.Opcoes{})
		porta := c.servido.Listener.Addr().(*net.TCPAddr).Port
		r, err := c.cliente.Get(fmt.Sprintf("http://localhost:%d/ficheiro", porta))
		if corpo := ler(t, r, err); r.StatusCode != http.StatusBadGateway || !strings.Contains(corpo, "não tem DNS") {
			t.Fatalf("%d %q", r.StatusCode, corpo)
		}
		r, err = c.cliente.Get(c.servido.URL + "/ficheiro")
		if corpo := ler(t, r, err); corpo != "olá túnel" {
			t.Fatalf("%q", corpo)
		}
		// The request by address is the first the origin ever saw.
		if _, caminhos := c.origem.vistos(); len(caminhos) != 1 {
			t.Fatalf("a origem viu %v", caminhos)
		}
	})
	t.Run("com DNS", func(t *testing.T) {
		c := novoCenario(t, ensaio.Opcoes{ComDNS: true})
		porta := c.servido.Listener.Addr().(*net.TCPAddr).Port
		r, err := c.cliente.Get(fmt.Sprintf("http://localhost:%d/ficheiro", porta))
		if corpo := ler(t, r, err); corpo != "olá túnel" {
			t.Fatalf("%d %q", r.StatusCode, corpo)
		}
		if c.par.Saida.ConsultasDNS() == 0 {
			t.Fatal("o nome não foi perguntado ao DNS do túnel")
		}
		r, err = c.cliente.Get(fmt.Sprintf("http://nao-existe.invalid:%d/", porta))
		if corpo := ler(t, r, err); r.StatusCode != http.StatusBadGateway || !strings.Contains(corpo, "nome desconhecido") {
			t.Fatalf("%d %q", r.StatusCode, corpo)
		}
	})
}

// Failures end with an answer, never a hang: a closed port, a destination the
// exit refuses, a peer that never answers (the dial's own time-out), and
// requests a proxy cannot serve.
func TestFalhas(t *testing.T) {
	c := novoCenario(t, ensaio.Opcoes{})
	fechada, _ := net.Listen("tcp", "127.0.0.1:0")
	portaFechada := fechada.Addr().String()
	fechada.Close()

	casos := []struct {
		nome, metodo, alvo string
		estado             int
	}{
		{"porta fechada", "GET", "http://" + portaFechada + "/", http.StatusBadGateway},
		{"fora da máquina", "GET", "http://192.0.2.1:80/", http.StatusBadGateway},
		{"CONNECT porta fechada", "CONNECT", portaFechada, http.StatusBadGateway},
		{"CONNECT sem porta", "CONNECT", "127.0.0.1", http.StatusBadRequest},
		{"pedido não absoluto", "GET", "/ficheiro", http.StatusBadRequest},
		{"https sem CONNECT", "GET", "https://127.0.0.1:1/", http.StatusBadRequest},
	}
	for _, caso := range casos {
		t.Run(caso.nome, func(t *testing.T) {
			if got := pedidoCru(t, c.proxy.Host, caso.metodo, caso.alvo); got != caso.estado {
				t.Fatalf("estado %d, esperava %d", got, caso.estado)
			}
		})
	}

	t.Run("par que não responde", func(t *testing.T) {
		p := ensaio.NovoPar(t, ensaio.Opcoes{SemSaida: true})
		p.Tunel.PrazoLigacao = 300 * time.Millisecond
		endereco := servirProxy(t, p.Tunel.Marcar)
		inicio := time.Now()
		if got := pedidoCru(t, endereco.Host, "GET", c.servido.URL+"/ficheiro"); got != http.StatusBadGateway {
			t.Fatalf("estado %d", got)
		}
		if d := time.Since(inicio); d > 5*time.Second {
			t.Fatalf("levou %v com um prazo de 300 ms", d)
		}
	})
}

// pedidoCru sends one request line as a client of a proxy writes it and gives the status.
func pedidoCru(t *testing.T, proxy, metodo, alvo string) int {
	t.Helper()
	c, err := net.Dial("tcp", proxy)
	if err != nil {
		t.Fatal(err)
	}
	defer c.Close()
	_ = c.SetDeadline(time.Now().Add(15 * time.Second))
	host := alvo
	if u, err := url.Parse(alvo); err == nil && u.Host != "" {
		host = u.Host
	}
	fmt.Fprintf(c, "%s %s HTTP/1.1\r\nHost: %s\r\n\r\n", metodo, alvo, host)
	var versao string
	var estado int
	if _, err := fmt.Fscan(c, &versao, &estado); err != nil {
		t.Fatal(err)
	}
	return estado
}
