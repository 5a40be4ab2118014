// Package ensaio sets up, for tests, both ends of a real tunnel in one
// process: an exit (package saida) on a loopback UDP port and a client
// configured from the text of a vpn.conf, as the program reads it.
package ensaio

import (
	"crypto/rand"
	"fmt"
	"log"
	"net/netip"
	"strings"
	"testing"

	"velora/wireproxy/configuracao"
	"velora/wireproxy/saida"
	"velora/wireproxy/tunel"
)

// Origem is the source address the exit connects from: what a server behind
// it sees as the client of a request that came through the tunnel.
var Origem = netip.MustParseAddr("127.0.0.2")

const enderecoSaida = "10.77.0.1"

type Par struct {
	Saida  *saida.Saida
	Tunel  *tunel.Tunel
	Config string // the client's vpn.conf
}

type Opcoes struct {
	ComDNS bool
	// Sem exit: the client's peer is a UDP port where nobody answers.
	SemSaida bool
}

func chave(t testing.TB) configuracao.Chave {
	var k configuracao.Chave
	if _, err := rand.Read(k[:]); err != nil {
		t.Fatal(err)
	}
	return k
}

// Registo is a logger for the tunnel's diagnostics that writes into the test's log.
func Registo(t testing.TB) *log.Logger {
	return log.New(escritorTeste{t}, "", 0)
}

type escritorTeste struct{ t testing.TB }

func (e escritorTeste) Write(b []byte) (int, error) {
	e.t.Log(strings.TrimRight(string(b), "\n"))
	return len(b), nil
}

// NovoPar starts an exit and a client joined to it; both close when the test ends.
func NovoPar(t testing.TB, o Opcoes) *Par {
	t.Helper()
	cliente, partilhada := chave(t), chave(t)
	p := &Par{}
	var pubSaida configuracao.Chave
	endpoint := "127.0.0.1:9" // discard: nothing answers there
	if !o.SemSaida {
		s, err := saida.Abrir(saida.Opcoes{
			ChavePrivada: chave(t),
			Endereco:     netip.MustParsePrefix(enderecoSaida + "/16"),
			Escuta:       netip.MustParseAddrPort("127.0.0.1:0"),
			Origem:       Origem,
			Nomes:        map[string][]netip.Addr{"localhost": {netip.MustParseAddr("127.0.0.1")}},
			MTU:          configuracao.MTUPadrao,
			Registo:      Registo(t),
		})
		if err != nil {
			t.Fatal(err)
		}
		t.Cleanup(s.Fechar)
		p.Saida = s
		pubSaida = s.ChavePublica()
		endpoint = fmt.Sprintf("127.0.0.1:%d", s.Porta())
		if err := s.AcrescentarPar(saida.PublicaDe(cliente), partilhada, netip.MustParsePrefix("10.77.0.2/32")); err != nil {
			t.Fatal(err)
		}
	} else {
		pubSaida = saida.PublicaDe(chave(t))
	}
	var b strings.Builder
	fmt.Fprintf(&b, "[Interface]\nPrivateKey = %s\nAddress = 10.77.0.2/32\n", saida.Base64(cliente))
	if o.ComDNS {
		fmt.Fprintf(&b, "DNS = %s\n", enderecoSaida)
	}
	fmt.Fprintf(&b, "MTU = %d\n\n[Peer]\nPublicKey = %s\nPresharedKey = %s\nEndpoint = %s\nAllowedIPs = 0.0.0.0/0, ::/0\n",
		configuracao.MTUPadrao, saida.Base64(pubSaida), saida.Base64(partilhada), endpoint)
	b.WriteString("\n\n[http]\nBindAddress = 127.0.0.1:0\n")
	p.Config = b.String()
	cfg, _, err := configuracao.Analisar([]byte(p.Config), "vpn.conf")
	if err != nil {
		t.Fatal(err)
	}
	if p.Tunel, err = tunel.Abrir(cfg, Registo(t)); err != nil {
		t.Fatal(err)
	}
	t.Cleanup(p.Tunel.Fechar)
	return p
}
