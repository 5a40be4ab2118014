// Package tunel runs one end of a WireGuard tunnel in this process: the
// WireGuard device (wireguard-go) carries IP packets between the UDP socket
// and a userspace TCP/IP stack (gVisor's netstack), so connections through
// the tunnel are made without a TUN device and without privileges.
//
// Ponta is the common part; Tunel is the client end the proxy dials through,
// and the exit end of the simulator (package saida) builds on Ponta too.
package tunel

import (
	"fmt"
	"log"
	"net/netip"
	"sync"
	"time"

	"golang.zx2c4.com/wireguard/device"
	glog "gvisor.dev/gvisor/pkg/log"
	"gvisor.dev/gvisor/pkg/tcpip"
	"gvisor.dev/gvisor/pkg/tcpip/header"
	"gvisor.dev/gvisor/pkg/tcpip/network/ipv4"
	"gvisor.dev/gvisor/pkg/tcpip/network/ipv6"
	"gvisor.dev/gvisor/pkg/tcpip/stack"
	"gvisor.dev/gvisor/pkg/tcpip/transport/tcp"
	"gvisor.dev/gvisor/pkg/tcpip/transport/udp"
)

// NIC is the stack's one interface, the tunnel. Dials name it explicitly:
// without an interface the stack refuses loopback destinations, and
// 127.0.0.1 on the far side of the tunnel is an address like any other.
const NIC tcpip.NICID = 1

type OpcoesPonta struct {
	MTU       int
	Enderecos []netip.Prefix
	// Escuta is the address WireGuard's UDP socket listens on; invalid: all.
	Escuta netip.Addr
	// Saida makes this the exit end: the stack takes packets for any
	// address and answers from any (a gateway), instead of only its own.
	Saida   bool
	Registo *log.Logger // diagnostics (standard error); never nil
}

// Ponta is a WireGuard device joined to a userspace TCP/IP stack.
type Ponta struct {
	Pilha *stack.Stack
	disp  *dispositivo
	lig   *ligacao
	wg    *device.Device
	v4    bool
	v6    bool
}

// AbrirPonta builds the stack and the device and applies the WireGuard
// configuration (the UAPI text of wireguard-go: keys, port, peers).
func AbrirPonta(o OpcoesPonta, uapi string) (*Ponta, error) {
	calarPilha.Do(func() { glog.SetTarget(semRegisto{}) })
	p := &Ponta{}
	for _, e := range o.Enderecos {
		p.v4 = p.v4 || e.Addr().Is4()
		p.v6 = p.v6 || e.Addr().Is6()
	}
	if o.Saida {
		p.v4, p.v6 = true, true
	}
	p.Pilha = stack.New(stack.Options{
		NetworkProtocols: []stack.NetworkProtocolFactory{
			// Packets to and from 127.0.0.0/8 are normal traffic of this
			// interface: the far end's loopback is reached through it.
			ipv4.NewProtocolWithOptions(ipv4.Options{AllowExternalLoopbackTraffic: true}),
			ipv6.NewProtocolWithOptions(ipv6.Options{AllowExternalLoopbackTraffic: true}),
		},
		TransportProtocols: []stack.TransportProtocolFactory{tcp.NewProtocol, udp.NewProtocol},
		// HandleLocal stays off: with it and promiscuous mode together the
		// stack drops every incoming packet.
	})
	if err := ajustarTCP(p.Pilha); err != nil {
		p.Pilha.Close()
		return nil, err
	}
	p.disp = novoDispositivo(o.MTU)
	if err := p.ligarPilha(o); err != nil {
		p.disp.Close()
		p.Pilha.Close()
		return nil, err
	}
	p.lig = novaLigacao(o.Escuta)
	erroWG := func(formato string, args ...any) { o.Registo.Printf("wireguard: "+formato, args...) }
	p.wg = device.NewDevice(p.disp, p.lig, &device.Logger{Verbosef: device.DiscardLogf, Errorf: erroWG})
	if err := p.wg.IpcSet(uapi); err != nil {
		p.Fechar()
		return nil, fmt.Errorf("configuração WireGuard recusada: %w", err)
	}
	if err := p.wg.Up(); err != nil {
		p.Fechar()
		return nil, fmt.Errorf("não foi possível abrir a porta UDP do túnel: %w", err)
	}
	if b := p.lig.BufferRecepcao(); b > 0 && limitarJanela(p.Pilha, b) {
		o.Registo.Printf("aviso: o sistema limita o buffer UDP a %d KiB (net.core.rmem_max); a janela TCP no túnel fica à medida", b>>10)
	}
	return p, nil
}

func (p *Ponta) ligarPilha(o OpcoesPonta) error {
	if err := p.Pilha.CreateNIC(NIC, p.disp.ep); err != nil {
		return fmt.Errorf("pilha TCP/IP: %v", err)
	}
	for _, e := range o.Enderecos {
		proto := header.IPv4ProtocolNumber
		if e.Addr().Is6() {
			proto = header.IPv6ProtocolNumber
		}
		pa := tcpip.ProtocolAddress{
			Protocol:          proto,
			AddressWithPrefix: tcpip.AddressWithPrefix{Address: tcpip.Address(e.Addr().AsSlice()), PrefixLen: e.Bits()},
		}
		if err := p.Pilha.AddProtocolAddress(NIC, pa, stack.AddressProperties{}); err != nil {
			return fmt.Errorf("endereço %s: %v", e, err)
		}
	}
	var rotas []tcpip.Route
	if p.v4 {
		rotas = append(rotas, tcpip.Route{Destination: header.IPv4EmptySubnet, NIC: NIC})
	}
	if p.v6 {
		rotas = append(rotas, tcpip.Route{Destination: header.IPv6EmptySubnet, NIC: NIC})
	}
	p.Pilha.SetRouteTable(rotas)
	if o.Saida {
		if err := p.Pilha.SetPromiscuousMode(NIC, true); err != nil {
			return fmt.Errorf("pilha TCP/IP: %v", err)
		}
		if err := p.Pilha.SetSpoofing(NIC, true); err != nil {
			return fmt.Errorf("pilha TCP/IP: %v", err)
		}
	}
	return nil
}

// janelaMaxima bounds each connection's receive window. WireGuard holds every
// packet it has received and not yet handed to the stack in a 64 KiB buffer,
// so the packets a window lets the peer have in flight cost 46 times their
// size here when the stack falls behind: 4 MiB (the stack's own maximum)
// took the process past 100 MB. 1 MiB still fills 160 Mbit/s at 50 ms.
const janelaMaxima = 1 << 20

// ajustarTCP sets TCP in the tunnel up for bulk transfers: SACK, so one lost
// packet in a large window is resent alone instead of waiting for the
// retransmission time-out and starting over from a window of one; CUBIC,
// which regrows the window quickly after a loss; receive buffers that grow
// with the transfer, up to janelaMaxima; no Nagle delay on small writes.
func ajustarTCP(s *stack.Stack) error {
	sack := tcpip.TCPSACKEnabled(true)
	cc := tcpip.CongestionControlOption("cubic")
	moderar := tcpip.TCPModerateReceiveBufferOption(true)
	atraso := tcpip.TCPDelayEnabled(false)
	rececao := tcpip.TCPReceiveBufferSizeRangeOption{Min: tcp.MinBufferSize, Default: janelaMaxima / 4, Max: janelaMaxima}
	for _, opcao := range []tcpip.SettableTransportProtocolOption{&sack, &cc, &moderar, &atraso, &rececao} {
		if err := s.SetTransportProtocolOption(tcp.ProtocolNumber, opcao); err != nil {
			return fmt.Errorf("opção TCP %T: %v", opcao, err)
		}
	}
	return nil
}

// limitarJanela keeps the receive window within what the UDP socket can
// hold, so a whole window arriving at once is queued by the kernel, not
// dropped (and taken by TCP for congestion). True when it had to.
func limitarJanela(s *stack.Stack, bufferUDP int) bool {
	maximo := bufferUDP / 2
	if maximo < 128<<10 {
		maximo = 128 << 10
	}
	if maximo >= janelaMaxima {
		return false
	}
	r := tcpip.TCPReceiveBufferSizeRangeOption{Min: tcp.MinBufferSize, Default: maximo / 2, Max: maximo}
	_ = s.SetTransportProtocolOption(tcp.ProtocolNumber, &r)
	return true
}

// The stack logs its own states as warnings (e.g. "endpoint not connected"
// for every connection reset while it was being closed); nothing in them
// would help whoever reads standard error.
var calarPilha sync.Once

type semRegisto struct{}

func (semRegisto) Emit(int, glog.Level, time.Time, string, ...any) {}

// Porta is the UDP port WireGuard listens on.
func (p *Ponta) Porta() uint16 {
	p.lig.mu.Lock()
	defer p.lig.mu.Unlock()
	return p.lig.porta
}

// Configurar applies more of wireguard-go's UAPI text (e.g. another peer).
func (p *Ponta) Configurar(uapi string) error { return p.wg.IpcSet(uapi) }

// Fechar closes the device (and its UDP socket) and every connection of the stack.
func (p *Ponta) Fechar() {
	if p.wg != nil {
		p.wg.Close()
	} else if p.disp != nil {
		p.disp.Close()
	}
	p.Pilha.Close()
}

func (p *Ponta) protocolo(a netip.Addr) (tcpip.NetworkProtocolNumber, bool) {
	if a.Is4() {
		return header.IPv4ProtocolNumber, p.v4
	}
	return header.IPv6ProtocolNumber, p.v6
}
