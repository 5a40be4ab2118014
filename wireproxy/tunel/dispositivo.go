package tunel

import (
	"os"
	"sync"

	"golang.zx2c4.com/wireguard/tun"
	"gvisor.dev/gvisor/pkg/bufferv2"
	"gvisor.dev/gvisor/pkg/tcpip/header"
	"gvisor.dev/gvisor/pkg/tcpip/link/channel"
	"gvisor.dev/gvisor/pkg/tcpip/stack"
)

// dispositivo is the tun.Device WireGuard reads and writes, with a userspace
// TCP/IP stack on its other side instead of a kernel interface: no TUN device
// and no privileges. What the stack sends, WireGuard reads (and encrypts);
// what WireGuard decrypts, it writes into the stack.
type dispositivo struct {
	ep      *channel.Endpoint
	mtu     int
	saida   chan *bufferv2.View // packets the stack sent, waiting for WireGuard
	eventos chan tun.Event
	fechado chan struct{}
	fechar  sync.Once
}

// filaLigacao is how many packets the link endpoint may hold. Each write is
// moved on at once to the device's own queue (WriteNotify), so this one never
// fills: a full link queue drops the packet and TCP takes the loss for
// congestion.
const filaLigacao = 1024

// bytesEmEspera bounds the device's own queue of packets waiting for
// WireGuard. Handed over one at a time (an unbuffered channel), every packet
// would hold the stack's sender until WireGuard's reader had been scheduled;
// a queue lets it run ahead, and waiting only when the queue is full keeps
// the back-pressure.
const bytesEmEspera = 1 << 20

func capacidadeFila(mtu int) int {
	n := bytesEmEspera / mtu
	if n < 16 {
		return 16
	}
	if n > 512 {
		return 512
	}
	return n
}

func novoDispositivo(mtu int) *dispositivo {
	d := &dispositivo{
		ep:      channel.New(filaLigacao, uint32(mtu), ""),
		mtu:     mtu,
		saida:   make(chan *bufferv2.View, capacidadeFila(mtu)),
		eventos: make(chan tun.Event, 4),
		fechado: make(chan struct{}),
	}
	d.ep.AddNotify(d)
	d.eventos <- tun.EventUp
	return d
}

// WriteNotify runs on the stack's goroutine that has just queued a packet;
// waiting here while the device's queue is full is the back-pressure that
// keeps TCP in the tunnel from overrunning WireGuard's queues.
func (d *dispositivo) WriteNotify() {
	pkt := d.ep.Read()
	if pkt.IsNil() {
		return
	}
	v := pkt.ToView()
	pkt.DecRef()
	select {
	case d.saida <- v:
	case <-d.fechado:
		v.Release()
	}
}

func (d *dispositivo) Read(buf []byte, desvio int) (int, error) {
	select {
	case v := <-d.saida:
		n, _ := v.Read(buf[desvio:])
		v.Release()
		return n, nil
	case <-d.fechado:
		return 0, os.ErrClosed
	}
}

func (d *dispositivo) Write(buf []byte, desvio int) (int, error) {
	pacote := buf[desvio:]
	if len(pacote) == 0 {
		return 0, nil
	}
	var proto = header.IPv4ProtocolNumber
	switch pacote[0] >> 4 {
	case 4:
	case 6:
		proto = header.IPv6ProtocolNumber
	default:
		return len(buf), nil // not IP: nothing the stack could take
	}
	select {
	case <-d.fechado:
		return 0, os.ErrClosed
	default:
	}
	pkt := stack.NewPacketBuffer(stack.PacketBufferOptions{Payload: bufferv2.MakeWithData(pacote)})
	// WireGuard has authenticated the packet (ChaCha20-Poly1305): it is what
	// the peer sent, so the stack need not add up its checksums again.
	pkt.RXChecksumValidated = true
	d.ep.InjectInbound(proto, pkt)
	pkt.DecRef()
	return len(buf), nil
}

func (d *dispositivo) File() *os.File         { return nil }
func (d *dispositivo) Flush() error           { return nil }
func (d *dispositivo) MTU() (int, error)      { return d.mtu, nil }
func (d *dispositivo) Name() (string, error)  { return "velora", nil }
func (d *dispositivo) Events() chan tun.Event { return d.eventos }

func (d *dispositivo) Close() error {
	d.fechar.Do(func() {
		close(d.fechado)
		d.ep.Close()
		close(d.eventos)
	})
	return nil
}
