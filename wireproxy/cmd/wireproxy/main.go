// wireproxy: a WireGuard tunnel served to the programs of this machine as an
// HTTP proxy, in user space (no TUN device, no privileges).
//
//	wireproxy -c /absolute/path/vpn.conf
//
// The file holds [Interface] and [Peer] as WireGuard reads them and an [http]
// section whose BindAddress (a loopback address and port) is where the proxy
// listens. Every connection the proxy makes goes through the tunnel; names
// are resolved only by the tunnel's DNS. SIGTERM or SIGINT ends it, closing
// the tunnel. Standard error carries diagnostics, standard output nothing.
package main

import (
	"flag"
	"io"
	"log"
	"net"
	"os"
	"os/signal"
	"runtime/debug"
	"syscall"

	"velora/wireproxy/configuracao"
	"velora/wireproxy/proxy"
	"velora/wireproxy/tunel"
)

// The collector's settings. The heap that stays alive is small (a few MB) but
// every packet allocates: with Go's default (collect when the heap has
// doubled) a stream sets off a collection every few megabytes and the
// collector takes a large share of the CPU, while a plain higher percentage
// lets a burst of connections grow the process without bound. So: collect
// when the heap has grown fivefold, and never let the runtime's memory go
// past the limit, which keeps the resident size well under 64 MB.
const (
	percentagemGC = 400
	limiteMemoria = 40 << 20
)

func main() {
	debug.SetGCPercent(percentagemGC)
	debug.SetMemoryLimit(limiteMemoria)
	sinais := make(chan os.Signal, 1)
	signal.Notify(sinais, syscall.SIGTERM, syscall.SIGINT)
	os.Exit(correr(os.Args[1:], os.Stderr, sinais))
}

// correr runs the program until a signal arrives; gives the exit status: 0
// after a signal, 2 for a wrong command line, 1 for any other failure.
func correr(args []string, erros io.Writer, sinais <-chan os.Signal) int {
	registo := log.New(erros, "wireproxy: ", 0)
	opcoes := flag.NewFlagSet("wireproxy", flag.ContinueOnError)
	opcoes.SetOutput(erros)
	caminho := opcoes.String("c", "", "caminho absoluto da configuração (vpn.conf)")
	if err := opcoes.Parse(args); err != nil {
		return 2
	}
	if *caminho == "" || opcoes.NArg() > 0 {
		registo.Print("uso: wireproxy -c /caminho/absoluto/vpn.conf")
		return 2
	}
	cfg, avisos, err := configuracao.Ler(*caminho)
	for _, a := range avisos {
		registo.Print("aviso: ", a)
	}
	if err != nil {
		registo.Print(err)
		return 1
	}
	t, err := tunel.Abrir(cfg, registo)
	if err != nil {
		registo.Print(err)
		return 1
	}
	defer t.Fechar()
	escuta, err := net.Listen("tcp", cfg.HTTP.String())
	if err != nil {
		registo.Printf("não foi possível servir o proxy em %s: %v", cfg.HTTP, err)
		return 1
	}
	registo.Printf("proxy HTTP em %s", escuta.Addr())
	p := proxy.Novo(t.Marcar, registo)
	fim := make(chan error, 1)
	go func() { fim <- p.Servir(escuta) }()
	select {
	case <-sinais:
		p.Fechar()
		return 0
	case err := <-fim:
		registo.Print(err)
		return 1
	}
}
