package tunel

import (
	"errors"
	"net"
	"net/netip"
	"sync"
	"sync/atomic"
	"syscall"
	"unsafe"

	"golang.org/x/sys/unix"
	"golang.zx2c4.com/wireguard/conn"
)

// A transfer through the tunnel is tens of thousands of UDP datagrams a
// second, and the kernel's cost per datagram (a system call, the trip
// through its stack) is a large share of what each end of the tunnel spends.
// So datagrams travel in batches where Linux allows it:
//
//   - sending: WireGuard hands over one packet at a time; they are queued and
//     a writer sends what has piled up, consecutive packets to the same peer
//     of the same size as one UDP_SEGMENT (GSO) message;
//   - receiving: with UDP_GRO the kernel hands over datagrams of one flow
//     that arrived together as one buffer with their size, split here.
//
// A packet waits only for the writer to take it: when nothing has piled up a
// batch is one packet. Kernels without either option get one datagram per
// call.

// bufferUDP is what each UDP socket asks for in both directions. The kernel's
// default (rmem_default, usually 208 KiB) holds a few hundred packets: a burst
// that arrives while WireGuard's reader waits for a core is dropped, TCP in the
// tunnel takes the losses for congestion and the transfer collapses.
const bufferUDP = 4 << 20

// pedidoUDP is the size asked for; tests ask for less to stand for a
// system that grants less.
var pedidoUDP = bufferUDP

const (
	solUDP     = 17  // SOL_UDP
	udpSegment = 103 // UDP_SEGMENT: send one buffer as datagrams of a given size
	udpGRO     = 104 // UDP_GRO: receive datagrams of one flow together

	maxLote      = 64    // datagrams in one GSO message (the kernel's limit)
	maxDatagrama = 65507 // a whole GSO message is one UDP datagram in size
	filaEnvio    = 512
	pacotePool   = 2048 // pooled buffers take packets up to this size
)

type envio struct {
	buf  *[]byte
	n    int
	para netip.AddrPort
}

type socketUDP struct {
	c      *net.UDPConn
	raw    syscall.RawConn
	rcvbuf int
	gso    atomic.Bool

	fila    chan envio
	fechado chan struct{}
	fim     sync.Once
}

var poolPacotes = sync.Pool{New: func() any { b := make([]byte, pacotePool); return &b }}

func abrirSocket(rede string, ap netip.AddrPort) (*socketUDP, error) {
	c, err := net.ListenUDP(rede, net.UDPAddrFromAddrPort(ap))
	if err != nil {
		return nil, err
	}
	raw, err := c.SyscallConn()
	if err != nil {
		c.Close()
		return nil, err
	}
	s := &socketUDP{c: c, raw: raw, fila: make(chan envio, filaEnvio), fechado: make(chan struct{})}
	_ = raw.Control(func(fd uintptr) {
		s.rcvbuf = dimensionar(int(fd))
		// Both are only tried: a kernel without them sends and receives one by one.
		s.gso.Store(unix.SetsockoptInt(int(fd), solUDP, udpSegment, 0) == nil)
		_ = unix.SetsockoptInt(int(fd), solUDP, udpGRO, 1)
	})
	go s.escritor()
	return s, nil
}

func (s *socketUDP) porta() uint16 { return uint16(s.c.LocalAddr().(*net.UDPAddr).Port) }

// dimensionar asks for pedidoUDP each way. The kernel caps the request at
// net.core.rmem_max/wmem_max; a privileged process may go past the cap, an
// unprivileged one keeps what it got. Gives the receive buffer granted.
func dimensionar(fd int) int {
	_ = unix.SetsockoptInt(fd, unix.SOL_SOCKET, unix.SO_RCVBUF, pedidoUDP)
	_ = unix.SetsockoptInt(fd, unix.SOL_SOCKET, unix.SO_SNDBUF, pedidoUDP)
	n, _ := unix.GetsockoptInt(fd, unix.SOL_SOCKET, unix.SO_RCVBUF)
	if n/2 < pedidoUDP && forcarBuffers(fd, pedidoUDP) {
		n, _ = unix.GetsockoptInt(fd, unix.SOL_SOCKET, unix.SO_RCVBUF)
	}
	// Linux reports twice what it accounts as payload.
	return n / 2
}

func (s *socketUDP) fechar() error {
	s.fim.Do(func() { close(s.fechado) })
	return s.c.Close()
}

// enviar queues a copy of the packet for the writer; it waits only while the
// queue is full (back-pressure, as a full socket buffer would give).
func (s *socketUDP) enviar(b []byte, para netip.AddrPort) error {
	var buf *[]byte
	if len(b) <= pacotePool {
		buf = poolPacotes.Get().(*[]byte)
	} else {
		grande := make([]byte, len(b))
		buf = &grande
	}
	n := copy(*buf, b)
	select {
	case s.fila <- envio{buf, n, para}:
		return nil
	case <-s.fechado:
		devolver(buf)
		return net.ErrClosed
	}
}

func devolver(buf *[]byte) {
	if cap(*buf) == pacotePool {
		poolPacotes.Put(buf)
	}
}

func (s *socketUDP) escritor() {
	lote := make([]envio, 0, maxLote)
	junto := make([]byte, 0, maxDatagrama)
	oob := make([]byte, unix.CmsgSpace(2))
	for {
		select {
		case e := <-s.fila:
			lote = append(lote[:0], e)
		case <-s.fechado:
			return
		}
	mais:
		for len(lote) < maxLote {
			select {
			case e := <-s.fila:
				lote = append(lote, e)
			default:
				break mais
			}
		}
		for i := 0; i < len(lote); {
			j := s.grupo(lote, i)
			s.enviarGrupo(lote[i:j], junto, oob)
			i = j
		}
		for _, e := range lote {
			devolver(e.buf)
		}
	}
}

// grupo gives the end of the run of packets from i that can go as one GSO
// message: the same peer, the same size, except that the last may be shorter.
func (s *socketUDP) grupo(lote []envio, i int) int {
	if !s.gso.Load() {
		return i + 1
	}
	tamanho, total := lote[i].n, lote[i].n
	j := i + 1
	for ; j < len(lote) && lote[j].para == lote[i].para && lote[j].n <= tamanho && total+lote[j].n <= maxDatagrama; j++ {
		total += lote[j].n
		if lote[j].n < tamanho {
			return j + 1
		}
	}
	return j
}

func (s *socketUDP) enviarGrupo(g []envio, junto, oob []byte) {
	sa := sockaddr(g[0].para)
	if len(g) > 1 {
		junto = junto[:0]
		for _, e := range g {
			junto = append(junto, (*e.buf)[:e.n]...)
		}
		h := (*unix.Cmsghdr)(unsafe.Pointer(&oob[0]))
		h.Level, h.Type = solUDP, udpSegment
		h.SetLen(unix.CmsgLen(2))
		*(*uint16)(unsafe.Pointer(&oob[unix.CmsgLen(0)])) = uint16(g[0].n)
		err := s.escrever(junto, oob, sa)
		if !recusaGSO(err) {
			return // sent, or lost as any datagram may be
		}
		// The kernel or the route cannot segment: one by one from now on.
		s.gso.Store(false)
	}
	for _, e := range g {
		_ = s.escrever((*e.buf)[:e.n], nil, sa)
	}
}

func recusaGSO(err error) bool {
	return errors.Is(err, unix.EIO) || errors.Is(err, unix.EINVAL) || errors.Is(err, unix.EOPNOTSUPP) ||
		errors.Is(err, unix.ENOPROTOOPT)
}

func (s *socketUDP) escrever(b, oob []byte, sa unix.Sockaddr) error {
	var erro error
	err := s.raw.Write(func(fd uintptr) bool {
		_, erro = unix.SendmsgN(int(fd), b, oob, sa, 0)
		return erro != unix.EAGAIN
	})
	if err != nil {
		return err
	}
	return erro
}

// receptor gives WireGuard one datagram per call, out of what the kernel
// handed over together.
func (s *socketUDP) receptor() conn.ReceiveFunc {
	buf := make([]byte, 1<<16)
	oob := make([]byte, unix.CmsgSpace(4))
	var resto []byte
	var tamanho int
	var de pontoUDP
	return func(b []byte) (int, conn.Endpoint, error) {
		if len(resto) == 0 {
			var n, oobn int
			var sa unix.Sockaddr
			var erro error
			err := s.raw.Read(func(fd uintptr) bool {
				n, oobn, _, sa, erro = unix.Recvmsg(int(fd), buf, oob, 0)
				return erro != unix.EAGAIN
			})
			if err == nil {
				err = erro
			}
			if err != nil {
				return 0, nil, err
			}
			resto, tamanho = buf[:n], n
			if g := tamanhoGRO(oob[:oobn]); g > 0 {
				tamanho = g
			}
			de = pontoUDP(addrPort(sa))
		}
		m := tamanho
		if m > len(resto) {
			m = len(resto)
		}
		n := copy(b, resto[:m])
		resto = resto[m:]
		return n, de, nil
	}
}

func tamanhoGRO(oob []byte) int {
	msgs, err := unix.ParseSocketControlMessage(oob)
	if err != nil {
		return 0
	}
	for _, m := range msgs {
		if m.Header.Level == solUDP && m.Header.Type == udpGRO && len(m.Data) >= 2 {
			if len(m.Data) >= 4 {
				return int(*(*int32)(unsafe.Pointer(&m.Data[0])))
			}
			return int(*(*uint16)(unsafe.Pointer(&m.Data[0])))
		}
	}
	return 0
}
