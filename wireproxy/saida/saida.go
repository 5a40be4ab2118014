// Package saida is the far end of the tunnel as the simulator runs it: a
// WireGuard peer on a loopback UDP port whose stack accepts connections for
// any address and carries each one on to the same address and port on this
// machine, from a source address of its own, so the servers behind it can
// tell what came through the tunnel. Only loopback destinations are served:
// nothing that enters the tunnel leaves the machine. It also answers DNS
// questions for a fixed table of names at its own tunnel address.
package saida

import (
	"encoding/base64"
	"encoding/hex"
	"fmt"
	"io"
	"log"
	"net"
	"net/netip"
	"strings"
	"sync/atomic"
	"time"

	"golang.org/x/crypto/curve25519"
	"golang.org/x/net/dns/dnsmessage"
	"gvisor.dev/gvisor/pkg/tcpip"
	"gvisor.dev/gvisor/pkg/tcpip/adapters/gonet"
	"gvisor.dev/gvisor/pkg/tcpip/header"
	"gvisor.dev/gvisor/pkg/tcpip/transport/tcp"
	"gvisor.dev/gvisor/pkg/waiter"

	"velora/wireproxy/configuracao"
	"velora/wireproxy/tunel"
)

const prazoLigacao = 5 * time.Second

type Opcoes struct {
	ChavePrivada configuracao.Chave
	Endereco     netip.Prefix   // its own address in the tunnel, where it answers DNS
	Escuta       netip.AddrPort // WireGuard's UDP socket (port 0: any)
	Origem       netip.Addr     // source address of the connections it makes; invalid: the system's choice
	Nomes        map[string][]netip.Addr
	MTU          int
	Registo      *log.Logger
}

type Saida struct {
	*tunel.Ponta
	o     Opcoes
	nomes map[string][]netip.Addr // lower case, with the final dot

	ligacoes  atomic.Int64
	consultas atomic.Int64
	dns       *gonet.UDPConn
}

func Abrir(o Opcoes) (*Saida, error) {
	s := &Saida{o: o, nomes: map[string][]netip.Addr{}}
	for nome, enderecos := range o.Nomes {
		s.nomes[strings.ToLower(strings.TrimSuffix(nome, "."))+"."] = enderecos
	}
	uapi := fmt.Sprintf("private_key=%s\nlisten_port=%d\n", hex.EncodeToString(o.ChavePrivada[:]), o.Escuta.Port())
	p, err := tunel.AbrirPonta(tunel.OpcoesPonta{
		MTU: o.MTU, Enderecos: []netip.Prefix{o.Endereco}, Escuta: o.Escuta.Addr(), Saida: true, Registo: o.Registo,
	}, uapi)
	if err != nil {
		return nil, err
	}
	s.Ponta = p
	reencaminhar := tcp.NewForwarder(p.Pilha, 0, 1024, s.ligar)
	p.Pilha.SetTransportProtocolHandler(tcp.ProtocolNumber, reencaminhar.HandlePacket)
	proto := header.IPv4ProtocolNumber
	if o.Endereco.Addr().Is6() {
		proto = header.IPv6ProtocolNumber
	}
	aqui := tcpip.FullAddress{NIC: tunel.NIC, Addr: tcpip.Address(o.Endereco.Addr().AsSlice()), Port: 53}
	if s.dns, err = gonet.DialUDP(p.Pilha, &aqui, nil, proto); err != nil {
		p.Fechar()
		return nil, fmt.Errorf("DNS da saída: %v", err)
	}
	go s.servirDNS()
	return s, nil
}

func (s *Saida) Fechar() {
	_ = s.dns.Close()
	s.Ponta.Fechar()
}

// ChavePublica is what the clients' [Peer] names.
func (s *Saida) ChavePublica() configuracao.Chave { return PublicaDe(s.o.ChavePrivada) }

// PublicaDe is the public key of a private one.
func PublicaDe(privada configuracao.Chave) configuracao.Chave {
	var pub configuracao.Chave
	r, _ := curve25519.X25519(privada[:], curve25519.Basepoint)
	copy(pub[:], r)
	return pub
}

// AcrescentarPar lets one more client in, with the tunnel address it was given.
func (s *Saida) AcrescentarPar(publica, partilhada configuracao.Chave, ip netip.Prefix) error {
	return s.Configurar(fmt.Sprintf("public_key=%s\npreshared_key=%s\nreplace_allowed_ips=true\nallowed_ip=%s\n",
		hex.EncodeToString(publica[:]), hex.EncodeToString(partilhada[:]), ip.Masked()))
}

// Ligacoes counts the connections carried on; ConsultasDNS the questions answered.
func (s *Saida) Ligacoes() int64     { return s.ligacoes.Load() }
func (s *Saida) ConsultasDNS() int64 { return s.consultas.Load() }

// ligar takes a connection that arrived through the tunnel and joins it to the
// same loopback address and port here; any other destination is refused.
func (s *Saida) ligar(r *tcp.ForwarderRequest) {
	id := r.ID()
	destino, ok := netip.AddrFromSlice([]byte(id.LocalAddress))
	if !ok || !destino.Unmap().IsLoopback() {
		r.Complete(true)
		return
	}
	destino = destino.Unmap()
	d := net.Dialer{Timeout: prazoLigacao}
	if s.o.Origem.IsValid() && s.o.Origem.Is4() == destino.Is4() {
		d.LocalAddr = net.TCPAddrFromAddrPort(netip.AddrPortFrom(s.o.Origem, 0))
	}
	aqui, err := d.Dial("tcp", netip.AddrPortFrom(destino, id.LocalPort).String())
	if err != nil {
		r.Complete(true)
		return
	}
	var fila waiter.Queue
	ep, terr := r.CreateEndpoint(&fila)
	if terr != nil {
		r.Complete(true)
		aqui.Close()
		return
	}
	r.Complete(false)
	s.ligacoes.Add(1)
	juntar(gonet.NewTCPConn(&fila, ep), aqui)
}

type meiaLigacao interface{ CloseWrite() error }

func juntar(a, b net.Conn) {
	feito := make(chan struct{}, 2)
	copiar := func(para, de net.Conn) {
		_, _ = io.Copy(para, de)
		if m, ok := para.(meiaLigacao); ok {
			_ = m.CloseWrite()
		}
		feito <- struct{}{}
	}
	go copiar(a, b)
	go copiar(b, a)
	<-feito
	<-feito
	a.Close()
	b.Close()
}

func (s *Saida) servirDNS() {
	buf := make([]byte, 1500)
	for {
		n, de, err := s.dns.ReadFrom(buf)
		if err != nil {
			return
		}
		if resposta := s.responder(buf[:n]); resposta != nil {
			s.consultas.Add(1)
			_, _ = s.dns.WriteTo(resposta, de)
		}
	}
}

func (s *Saida) responder(pergunta []byte) []byte {
	var m dnsmessage.Message
	if m.Unpack(pergunta) != nil || m.Header.Response || len(m.Questions) != 1 {
		return nil
	}
	q := m.Questions[0]
	r := dnsmessage.Message{
		Header:    dnsmessage.Header{ID: m.Header.ID, Response: true, Authoritative: true, RecursionDesired: m.Header.RecursionDesired},
		Questions: m.Questions,
	}
	enderecos, conhecido := s.nomes[strings.ToLower(q.Name.String())]
	if !conhecido {
		r.Header.RCode = dnsmessage.RCodeNameError
	}
	for _, a := range enderecos {
		cab := dnsmessage.ResourceHeader{Name: q.Name, Class: dnsmessage.ClassINET, TTL: 60}
		switch {
		case q.Type == dnsmessage.TypeA && a.Is4():
			cab.Type = dnsmessage.TypeA
			r.Answers = append(r.Answers, dnsmessage.Resource{Header: cab, Body: &dnsmessage.AResource{A: a.As4()}})
		case q.Type == dnsmessage.TypeAAAA && a.Is6():
			cab.Type = dnsmessage.TypeAAAA
			r.Answers = append(r.Answers, dnsmessage.Resource{Header: cab, Body: &dnsmessage.AAAAResource{AAAA: a.As16()}})
		}
	}
	b, err := r.Pack()
	if err != nil {
		return nil
	}
	return b
}

// Base64 is how keys travel in configurations.
func Base64(k configuracao.Chave) string { return base64.StdEncoding.EncodeToString(k[:]) }
