// Package proxy serves an HTTP proxy whose every connection is dialled
// through the tunnel: absolute-URI requests ("GET http://host/path", any
// method, bodies and chunked answers streamed as they come) and CONNECT, the
// raw tunnel a client opens for HTTPS.
package proxy

import (
	"bufio"
	"bytes"
	"context"
	"errors"
	"io"
	"log"
	"net"
	"net/http"
	"net/http/httputil"
	"strings"
	"sync"
	"time"
)

// Marcador opens a TCP connection to "host:port" through the tunnel.
type Marcador func(ctx context.Context, rede, endereco string) (net.Conn, error)

const (
	prazoCabecalhos = 30 * time.Second // a client that sends no request line
	inativoMax      = 60 * time.Second // idle keep-alive connections, both sides
)

type Servidor struct {
	marcar  Marcador
	registo *log.Logger
	http    *http.Server
	reverso *httputil.ReverseProxy

	mu      sync.Mutex
	tuneis  map[net.Conn]struct{} // CONNECT tunnels, closed on Fechar
	fechado bool
}

func Novo(marcar Marcador, registo *log.Logger) *Servidor {
	s := &Servidor{marcar: marcar, registo: registo, tuneis: map[net.Conn]struct{}{}}
	transporte := &http.Transport{
		Proxy:       nil, // never a proxy of our own: everything goes through the tunnel
		DialContext: marcar,
		// Bodies pass as they are, compressed or not.
		DisableCompression:    true,
		MaxIdleConns:          32,
		MaxIdleConnsPerHost:   8,
		IdleConnTimeout:       inativoMax,
		ExpectContinueTimeout: time.Second,
		ForceAttemptHTTP2:     false,
	}
	s.reverso = &httputil.ReverseProxy{
		Director:  dirigir,
		Transport: transporte,
		// Live streams: every piece goes to the client as soon as it arrives.
		FlushInterval: -1,
		ErrorLog:      registo,
		ErrorHandler: func(w http.ResponseWriter, r *http.Request, err error) {
			if errors.Is(err, context.Canceled) {
				return // the client went away
			}
			// The host only: paths of media addresses carry the account's credentials.
			s.registo.Printf("%s %s: %v", r.Method, r.URL.Host, err)
			http.Error(w, "wireproxy: "+err.Error(), http.StatusBadGateway)
		},
	}
	s.http = &http.Server{
		Handler:           s,
		ReadHeaderTimeout: prazoCabecalhos,
		IdleTimeout:       inativoMax,
		ErrorLog:          registo,
	}
	return s
}

// dirigir sends the request on to the host it names, as a client would: the
// proxy's own headers stay here and no forwarding headers are added.
func dirigir(r *http.Request) {
	r.Host = r.URL.Host
	r.Header.Del("Proxy-Connection")
	r.Header.Del("Proxy-Authorization")
	r.Header["X-Forwarded-For"] = nil
}

// Servir accepts proxy connections on l until Fechar.
func (s *Servidor) Servir(l net.Listener) error {
	err := s.http.Serve(l)
	if errors.Is(err, http.ErrServerClosed) {
		return nil
	}
	return err
}

// Fechar stops accepting and closes every connection, CONNECT tunnels too.
func (s *Servidor) Fechar() {
	_ = s.http.Close()
	s.mu.Lock()
	s.fechado = true
	for c := range s.tuneis {
		_ = c.Close()
	}
	s.mu.Unlock()
}

func (s *Servidor) ServeHTTP(w http.ResponseWriter, r *http.Request) {
	if r.Method == http.MethodConnect {
		s.conectar(w, r)
		return
	}
	if !r.URL.IsAbs() || r.URL.Host == "" {
		http.Error(w, "wireproxy: este é um proxy; o pedido tem de levar o endereço absoluto (http://anfitrião/caminho)", http.StatusBadRequest)
		return
	}
	if !strings.EqualFold(r.URL.Scheme, "http") {
		http.Error(w, "wireproxy: para "+r.URL.Scheme+" usa CONNECT", http.StatusBadRequest)
		return
	}
	s.reverso.ServeHTTP(w, r)
}

// conectar answers CONNECT host:port: a connection through the tunnel, then
// bytes both ways until either side is done.
func (s *Servidor) conectar(w http.ResponseWriter, r *http.Request) {
	destino := r.Host
	if _, porta, err := net.SplitHostPort(destino); err != nil || porta == "" {
		http.Error(w, "wireproxy: CONNECT precisa de anfitrião:porta", http.StatusBadRequest)
		return
	}
	remoto, err := s.marcar(r.Context(), "tcp", destino)
	if err != nil {
		s.registo.Printf("CONNECT %s: %v", destino, err)
		http.Error(w, "wireproxy: "+err.Error(), http.StatusBadGateway)
		return
	}
	sequestro, ok := w.(http.Hijacker)
	if !ok {
		remoto.Close()
		http.Error(w, "wireproxy: ligação não pode ser entregue", http.StatusInternalServerError)
		return
	}
	local, leitor, err := sequestro.Hijack()
	if err != nil {
		remoto.Close()
		return
	}
	if !s.registar(local, remoto) {
		local.Close()
		remoto.Close()
		return
	}
	defer s.esquecer(local, remoto)
	_ = local.SetDeadline(time.Time{})
	if _, err := io.WriteString(local, "HTTP/1.1 200 Connection established\r\n\r\n"); err != nil {
		return
	}
	juntar(local, leitor, remoto)
}

func (s *Servidor) registar(cs ...net.Conn) bool {
	s.mu.Lock()
	defer s.mu.Unlock()
	if s.fechado {
		return false
	}
	for _, c := range cs {
		s.tuneis[c] = struct{}{}
	}
	return true
}

func (s *Servidor) esquecer(cs ...net.Conn) {
	s.mu.Lock()
	defer s.mu.Unlock()
	for _, c := range cs {
		delete(s.tuneis, c)
		_ = c.Close()
	}
}

type meiaLigacao interface{ CloseWrite() error }

// juntar copies both ways; the end of one direction is passed on as a
// half-close, so a client that finishes sending still gets the whole answer.
// Bytes the client sent right behind CONNECT (its TLS hello) are in leitor.
func juntar(local net.Conn, leitor *bufio.ReadWriter, remoto net.Conn) {
	feito := make(chan struct{}, 2)
	copiar := func(para net.Conn, de io.Reader) {
		_, _ = io.Copy(para, de)
		if m, ok := para.(meiaLigacao); ok {
			_ = m.CloseWrite()
		} else {
			_ = para.Close()
		}
		feito <- struct{}{}
	}
	var deCliente io.Reader = local
	if n := leitor.Reader.Buffered(); n > 0 {
		espera, _ := leitor.Reader.Peek(n)
		deCliente = io.MultiReader(bytes.NewReader(append([]byte(nil), espera...)), local)
	}
	go copiar(remoto, deCliente)
	go copiar(local, remoto)
	<-feito
	<-feito
}
