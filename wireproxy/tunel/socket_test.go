package tunel

import (
	"bytes"
	"fmt"
	"net/netip"
	"testing"
	"time"
)

// Datagrams sent and received in batches (GSO and GRO where the kernel has
// them) arrive whole, in order and from the right address, whatever mix of
// sizes: runs of one size, a shorter one closing a run, sizes above the pooled
// buffers, a run longer than one GSO message.
func TestLotesDeDatagramas(t *testing.T) {
	a, err := abrirSocket("udp4", netip.MustParseAddrPort("127.0.0.1:0"))
	if err != nil {
		t.Fatal(err)
	}
	defer a.fechar()
	b, err := abrirSocket("udp4", netip.MustParseAddrPort("127.0.0.1:0"))
	if err != nil {
		t.Fatal(err)
	}
	defer b.fechar()

	var tamanhos []int
	for i := 0; i < 100; i++ {
		tamanhos = append(tamanhos, 1452)
	}
	tamanhos = append(tamanhos, 100, 1452, 1452, 60000, 60000, 3000, 1)
	for i := 0; i < 30; i++ {
		tamanhos = append(tamanhos, 1452-i%2)
	}
	pacote := func(i int) []byte {
		p := bytes.Repeat([]byte{byte(i)}, tamanhos[i])
		copy(p, fmt.Sprintf("%d;", i))
		return p
	}
	para := netip.AddrPortFrom(netip.MustParseAddr("127.0.0.1"), b.porta())
	for i := range tamanhos {
		if err := a.enviar(pacote(i), para); err != nil {
			t.Fatal(err)
		}
	}
	_ = b.c.SetReadDeadline(time.Now().Add(10 * time.Second))
	receber := b.receptor()
	buf := make([]byte, 1<<16)
	for i := range tamanhos {
		n, de, err := receber(buf)
		if err != nil {
			t.Fatalf("datagrama %d: %v", i, err)
		}
		if !bytes.Equal(buf[:n], pacote(i)) {
			t.Fatalf("datagrama %d: %d bytes começados por %q, esperava %d", i, n, buf[:min(n, 8)], tamanhos[i])
		}
		if de.DstToString() != fmt.Sprintf("127.0.0.1:%d", a.porta()) {
			t.Fatalf("datagrama %d veio de %s", i, de.DstToString())
		}
	}
}

func min(a, b int) int {
	if a < b {
		return a
	}
	return b
}
