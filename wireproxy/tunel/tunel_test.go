package tunel_test

import (
	"crypto/sha256"
	"io"
	"net/http"
	"net/http/httptest"
	"strings"
	"testing"
	"time"

	"gvisor.dev/gvisor/pkg/tcpip"
	"gvisor.dev/gvisor/pkg/tcpip/transport/tcp"

	"velora/wireproxy/internal/ensaio"
	"velora/wireproxy/tunel"
)

// A system that grants small UDP buffers (net.core.rmem_max) gets a receive
// window that fits them, and a bulk transfer still arrives whole.
func TestBufferUDPPequeno(t *testing.T) {
	defer tunel.PedirBufferUDP(64 << 10)()
	par := ensaio.NovoPar(t, ensaio.Opcoes{})
	var janela tcpip.TCPReceiveBufferSizeRangeOption
	if err := par.Tunel.Pilha.TransportProtocolOption(tcp.ProtocolNumber, &janela); err != nil || janela.Max > 128<<10 {
		t.Fatalf("janela máxima %d (%v)", janela.Max, err)
	}

	corpo := strings.Repeat("0123456789abcdef", 1<<20) // 16 MiB
	origem := httptest.NewServer(http.HandlerFunc(func(w http.ResponseWriter, r *http.Request) {
		_, _ = io.WriteString(w, corpo)
	}))
	defer origem.Close()
	cliente := &http.Client{Transport: &http.Transport{DialContext: par.Tunel.Marcar}, Timeout: 60 * time.Second}
	defer cliente.CloseIdleConnections()
	r, err := cliente.Get(origem.URL)
	if err != nil {
		t.Fatal(err)
	}
	defer r.Body.Close()
	h := sha256.New()
	n, err := io.Copy(h, r.Body)
	esperado := sha256.Sum256([]byte(corpo))
	if err != nil || n != int64(len(corpo)) || string(h.Sum(nil)) != string(esperado[:]) {
		t.Fatalf("%d de %d bytes, resumo igual: %v (%v)", n, len(corpo), string(h.Sum(nil)) == string(esperado[:]), err)
	}
}
