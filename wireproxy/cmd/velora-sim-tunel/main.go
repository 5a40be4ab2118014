// velora-sim-tunel: the simulator's end of the tunnel (see package saida).
// The simulator runs it as a child and talks to it through standard input
// and output, one line at a time:
//
//	-> pronto <UDP port> <public key, base64>          (once, when listening)
//	<- par <public key> <preshared key> <address/prefix> (a client to let in)
//	-> ok | erro <text>                                (one answer per line)
//
// It ends when its standard input closes, so it never outlives the simulator.
package main

import (
	"bufio"
	"crypto/rand"
	"encoding/base64"
	"flag"
	"fmt"
	"log"
	"net/netip"
	"os"
	"os/signal"
	"runtime/debug"
	"strings"
	"syscall"

	"velora/wireproxy/configuracao"
	"velora/wireproxy/saida"
)

func main() {
	// Every packet allocates and the live heap is small: collecting only when
	// the heap has grown tenfold (bounded) keeps the collector's share low.
	debug.SetGCPercent(1000)
	debug.SetMemoryLimit(256 << 20)
	registo := log.New(os.Stderr, "velora-sim-tunel: ", 0)
	escuta := flag.String("escuta", "127.0.0.1:0", "UDP address of the WireGuard socket")
	origem := flag.String("origem", "127.0.0.2", "source address of the connections made on the clients' behalf")
	endereco := flag.String("endereco", "10.77.0.1/16", "the exit's own address in the tunnel (DNS)")
	// As large as WireGuard carries: each client's TCP segments follow the
	// MSS its own MTU gives, so one exit serves configurations of any MTU.
	mtu := flag.Int("mtu", 65000, "MTU of the exit's side of the tunnel")
	flag.Parse()

	o := saida.Opcoes{
		Nomes: map[string][]netip.Addr{"localhost": {netip.MustParseAddr("127.0.0.1"), netip.MustParseAddr("::1")}},
		MTU:   *mtu, Registo: registo,
	}
	var err error
	if o.Escuta, err = netip.ParseAddrPort(*escuta); err != nil {
		registo.Fatalf("-escuta: %v", err)
	}
	if o.Origem, err = netip.ParseAddr(*origem); err != nil {
		registo.Fatalf("-origem: %v", err)
	}
	if o.Endereco, err = netip.ParsePrefix(*endereco); err != nil {
		registo.Fatalf("-endereco: %v", err)
	}
	if _, err := rand.Read(o.ChavePrivada[:]); err != nil {
		registo.Fatal(err)
	}
	s, err := saida.Abrir(o)
	if err != nil {
		registo.Fatal(err)
	}
	defer s.Fechar()
	fmt.Printf("pronto %d %s\n", s.Porta(), saida.Base64(s.ChavePublica()))

	sinais := make(chan os.Signal, 1)
	signal.Notify(sinais, syscall.SIGTERM, syscall.SIGINT)
	linhas := make(chan string)
	go func() {
		entrada := bufio.NewScanner(os.Stdin)
		for entrada.Scan() {
			linhas <- entrada.Text()
		}
		close(linhas)
	}()
	for {
		select {
		case <-sinais:
			return
		case linha, ok := <-linhas:
			if !ok {
				return
			}
			if err := comando(s, linha); err != nil {
				fmt.Printf("erro %v\n", err)
			} else {
				fmt.Println("ok")
			}
		}
	}
}

func comando(s *saida.Saida, linha string) error {
	campos := strings.Fields(linha)
	if len(campos) != 4 || campos[0] != "par" {
		return fmt.Errorf("comando desconhecido %q", linha)
	}
	publica, err := chave(campos[1])
	if err != nil {
		return err
	}
	partilhada, err := chave(campos[2])
	if err != nil {
		return err
	}
	ip, err := netip.ParsePrefix(campos[3])
	if err != nil {
		return err
	}
	return s.AcrescentarPar(publica, partilhada, ip)
}

func chave(texto string) (configuracao.Chave, error) {
	var k configuracao.Chave
	b, err := base64.StdEncoding.DecodeString(texto)
	if err != nil || len(b) != len(k) {
		return k, fmt.Errorf("chave inválida %q", texto)
	}
	copy(k[:], b)
	return k, nil
}
