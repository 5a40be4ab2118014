package tunel

import (
	"errors"
	"net/netip"
	"sync"
	"syscall"

	"golang.org/x/sys/unix"
	"golang.zx2c4.com/wireguard/conn"
)

// ligacao is WireGuard's UDP side: one IPv4 and, when listening on every
// address, one IPv6 socket (socket.go), with buffers sized for bulk
// transfers and packets sent and received in batches. Unlike the library's
// own bind it can listen on one address (the simulator's exit listens on
// loopback only) and reports what buffer the kernel granted.
type ligacao struct {
	escuta netip.Addr // invalid: every address

	mu     sync.Mutex
	s4, s6 *socketUDP
	porta  uint16
	rcvbuf int // the smallest receive buffer granted, in bytes of payload
}

func novaLigacao(escuta netip.Addr) *ligacao { return &ligacao{escuta: escuta} }

var (
	_ conn.Bind     = (*ligacao)(nil)
	_ conn.Endpoint = pontoUDP{}
)

func (l *ligacao) Open(porta uint16) ([]conn.ReceiveFunc, uint16, error) {
	l.mu.Lock()
	defer l.mu.Unlock()
	if l.s4 != nil || l.s6 != nil {
		return nil, 0, conn.ErrBindAlreadyOpen
	}
	var fns []conn.ReceiveFunc
	if !l.escuta.IsValid() || l.escuta.Is4() {
		ip := netip.IPv4Unspecified()
		if l.escuta.IsValid() {
			ip = l.escuta
		}
		s, err := abrirSocket("udp4", netip.AddrPortFrom(ip, porta))
		if err != nil {
			return nil, 0, err
		}
		l.s4 = s
		porta = s.porta()
		fns = append(fns, s.receptor())
	}
	if !l.escuta.IsValid() || l.escuta.Is6() {
		ip := netip.IPv6Unspecified()
		if l.escuta.IsValid() {
			ip = l.escuta
		}
		s, err := abrirSocket("udp6", netip.AddrPortFrom(ip, porta))
		switch {
		case err == nil:
			l.s6 = s
			porta = s.porta()
			fns = append(fns, s.receptor())
		case l.s4 != nil && (errors.Is(err, syscall.EAFNOSUPPORT) || errors.Is(err, syscall.EADDRNOTAVAIL)):
			// A machine without IPv6 still has IPv4.
		default:
			if l.s4 != nil {
				l.s4.fechar()
				l.s4 = nil
			}
			return nil, 0, err
		}
	}
	l.porta = porta
	l.rcvbuf = 0
	for _, s := range []*socketUDP{l.s4, l.s6} {
		if s != nil && (l.rcvbuf == 0 || s.rcvbuf < l.rcvbuf) {
			l.rcvbuf = s.rcvbuf
		}
	}
	return fns, porta, nil
}

// BufferRecepcao is the receive buffer the kernel granted (0 before Open).
func (l *ligacao) BufferRecepcao() int {
	l.mu.Lock()
	defer l.mu.Unlock()
	return l.rcvbuf
}

func (l *ligacao) Close() error {
	l.mu.Lock()
	defer l.mu.Unlock()
	var err error
	for _, s := range []**socketUDP{&l.s4, &l.s6} {
		if *s != nil {
			if e := (*s).fechar(); e != nil {
				err = e
			}
			*s = nil
		}
	}
	return err
}

func (l *ligacao) SetMark(uint32) error { return nil }

func (l *ligacao) Send(b []byte, ep conn.Endpoint) error {
	destino, ok := ep.(pontoUDP)
	if !ok {
		return conn.ErrWrongEndpointType
	}
	ap := netip.AddrPort(destino)
	l.mu.Lock()
	s := l.s6
	if ap.Addr().Is4() {
		s = l.s4
	}
	l.mu.Unlock()
	if s == nil {
		return syscall.EAFNOSUPPORT
	}
	return s.enviar(b, ap)
}

// ParseEndpoint takes "address:port"; names were resolved before they reach WireGuard.
func (l *ligacao) ParseEndpoint(s string) (conn.Endpoint, error) {
	ap, err := netip.ParseAddrPort(s)
	if err != nil {
		return nil, err
	}
	return pontoUDP(netip.AddrPortFrom(ap.Addr().Unmap(), ap.Port())), nil
}

// pontoUDP is a peer's UDP address. The source address is left to the kernel.
type pontoUDP netip.AddrPort

func (p pontoUDP) ClearSrc()           {}
func (p pontoUDP) SrcToString() string { return "" }
func (p pontoUDP) DstToString() string { return netip.AddrPort(p).String() }
func (p pontoUDP) DstIP() netip.Addr   { return netip.AddrPort(p).Addr() }
func (p pontoUDP) SrcIP() netip.Addr   { return netip.Addr{} }
func (p pontoUDP) DstToBytes() []byte {
	b, _ := netip.AddrPort(p).MarshalBinary()
	return b
}

func sockaddr(ap netip.AddrPort) unix.Sockaddr {
	if ap.Addr().Is4() {
		return &unix.SockaddrInet4{Port: int(ap.Port()), Addr: ap.Addr().As4()}
	}
	return &unix.SockaddrInet6{Port: int(ap.Port()), Addr: ap.Addr().As16()}
}

func addrPort(sa unix.Sockaddr) netip.AddrPort {
	switch a := sa.(type) {
	case *unix.SockaddrInet4:
		return netip.AddrPortFrom(netip.AddrFrom4(a.Addr), uint16(a.Port))
	case *unix.SockaddrInet6:
		return netip.AddrPortFrom(netip.AddrFrom16(a.Addr).Unmap(), uint16(a.Port))
	}
	return netip.AddrPort{}
}
