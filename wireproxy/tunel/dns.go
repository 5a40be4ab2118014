package tunel

import (
	"context"
	"crypto/rand"
	"encoding/binary"
	"errors"
	"fmt"
	"io"
	"net/netip"
	"strings"
	"time"

	"golang.org/x/net/dns/dnsmessage"
	"gvisor.dev/gvisor/pkg/tcpip"
	"gvisor.dev/gvisor/pkg/tcpip/adapters/gonet"
)

// Names are resolved by asking the configuration's DNS servers through the
// tunnel, by this small client: Go's own resolver would read /etc/hosts and
// the system's search domains, answering or leaking outside the tunnel.

const (
	prazoPerguntaDNS = 2 * time.Second
	cacheDNSMax      = 256
	ttlMinimo        = 5 * time.Second
	ttlMaximo        = 5 * time.Minute
)

// ErrNomeDesconhecido: the DNS server says the name does not exist.
var ErrNomeDesconhecido = errors.New("nome desconhecido no DNS do túnel")

var errSemEnderecos = errors.New("o DNS do túnel não deu endereços para este nome")

type entradaDNS struct {
	enderecos []netip.Addr
	expira    time.Time
}

// Resolver gives the addresses of nome as the tunnel's DNS sees them (IPv4
// first), from a small cache while their time to live lasts.
func (t *Tunel) Resolver(ctx context.Context, nome string) ([]netip.Addr, error) {
	if len(t.dns) == 0 {
		return nil, ErrNomeSemDNS
	}
	fqdn := strings.ToLower(strings.TrimSuffix(nome, ".")) + "."
	t.cacheMu.Lock()
	if e, ok := t.cache[fqdn]; ok && time.Now().Before(e.expira) {
		t.cacheMu.Unlock()
		return e.enderecos, nil
	}
	t.cacheMu.Unlock()
	n, err := dnsmessage.NewName(fqdn)
	if err != nil || len(fqdn) < 2 {
		return nil, fmt.Errorf("nome inválido %q", nome)
	}
	var tipos []dnsmessage.Type
	if t.v4 {
		tipos = append(tipos, dnsmessage.TypeA)
	}
	if t.v6 {
		tipos = append(tipos, dnsmessage.TypeAAAA)
	}
	ultimo := errors.New("sem servidor DNS")
	for _, servidor := range t.dns {
		for tentativa := 0; tentativa < 2; tentativa++ {
			enderecos, ttl, err := t.perguntar(ctx, servidor, n, tipos)
			if err == nil {
				t.guardar(fqdn, enderecos, ttl)
				return enderecos, nil
			}
			if errors.Is(err, ErrNomeDesconhecido) {
				return nil, fmt.Errorf("%s: %w", nome, err)
			}
			ultimo = err
			if ctx.Err() != nil {
				return nil, fmt.Errorf("%s: DNS do túnel: %w", nome, ctx.Err())
			}
		}
	}
	return nil, fmt.Errorf("%s: DNS do túnel: %w", nome, ultimo)
}

func (t *Tunel) guardar(fqdn string, enderecos []netip.Addr, ttl time.Duration) {
	if ttl < ttlMinimo {
		ttl = ttlMinimo
	}
	if ttl > ttlMaximo {
		ttl = ttlMaximo
	}
	t.cacheMu.Lock()
	defer t.cacheMu.Unlock()
	if len(t.cache) >= cacheDNSMax {
		t.cache = map[string]entradaDNS{}
	}
	t.cache[fqdn] = entradaDNS{enderecos: enderecos, expira: time.Now().Add(ttl)}
}

// perguntar asks one server for every type over UDP (over TCP for an answer
// that did not fit) and gathers the addresses, A before AAAA.
func (t *Tunel) perguntar(ctx context.Context, servidor netip.Addr, nome dnsmessage.Name,
	tipos []dnsmessage.Type) ([]netip.Addr, time.Duration, error) {
	proto, ok := t.protocolo(servidor)
	if !ok {
		return nil, 0, fmt.Errorf("servidor DNS %s inalcançável: o túnel não tem endereço dessa família", servidor)
	}
	destino := tcpip.FullAddress{NIC: NIC, Addr: tcpip.Address(servidor.AsSlice()), Port: 53}
	c, err := gonet.DialUDP(t.Pilha, nil, &destino, proto)
	if err != nil {
		return nil, 0, fmt.Errorf("servidor DNS %s: %v", servidor, err)
	}
	defer c.Close()
	prazo := time.Now().Add(t.PrazoDNS)
	if d, ok := ctx.Deadline(); ok && d.Before(prazo) {
		prazo = d
	}
	_ = c.SetDeadline(prazo)
	// A cancelled context ends the wait at once.
	fim := make(chan struct{})
	defer close(fim)
	go func() {
		select {
		case <-ctx.Done():
			_ = c.SetDeadline(time.Now())
		case <-fim:
		}
	}()

	pendentes := map[uint16]dnsmessage.Type{}
	for _, tipo := range tipos {
		id, pergunta, err := novaPergunta(nome, tipo)
		if err != nil {
			return nil, 0, err
		}
		if _, err := c.Write(pergunta); err != nil {
			return nil, 0, fmt.Errorf("servidor DNS %s: %v", servidor, err)
		}
		pendentes[id] = tipo
	}
	respostas := map[dnsmessage.Type]*dnsmessage.Message{}
	buf := make([]byte, 4096)
	for len(pendentes) > 0 {
		n, err := c.Read(buf)
		if err != nil {
			return nil, 0, fmt.Errorf("servidor DNS %s não respondeu: %v", servidor, err)
		}
		var m dnsmessage.Message
		if m.Unpack(buf[:n]) != nil || !m.Header.Response {
			continue
		}
		tipo, ok := pendentes[m.Header.ID]
		if !ok || len(m.Questions) != 1 || m.Questions[0].Type != tipo ||
			!strings.EqualFold(m.Questions[0].Name.String(), nome.String()) {
			continue
		}
		delete(pendentes, m.Header.ID)
		if m.Header.Truncated {
			if m, err = t.perguntarTCP(ctx, destino, proto, nome, tipo); err != nil {
				return nil, 0, err
			}
		}
		respostas[tipo] = &m
	}
	return lerRespostas(respostas, tipos)
}

func (t *Tunel) perguntarTCP(ctx context.Context, destino tcpip.FullAddress, proto tcpip.NetworkProtocolNumber,
	nome dnsmessage.Name, tipo dnsmessage.Type) (dnsmessage.Message, error) {
	var m dnsmessage.Message
	ctx, cancel := context.WithTimeout(ctx, t.PrazoDNS)
	defer cancel()
	c, err := gonet.DialContextTCP(ctx, t.Pilha, destino, proto)
	if err != nil {
		return m, fmt.Errorf("DNS por TCP: %v", err)
	}
	defer c.Close()
	prazo, _ := ctx.Deadline()
	_ = c.SetDeadline(prazo)
	id, pergunta, err := novaPergunta(nome, tipo)
	if err != nil {
		return m, err
	}
	pedido := make([]byte, 2, 2+len(pergunta))
	binary.BigEndian.PutUint16(pedido, uint16(len(pergunta)))
	if _, err := c.Write(append(pedido, pergunta...)); err != nil {
		return m, fmt.Errorf("DNS por TCP: %v", err)
	}
	var tamanho [2]byte
	if _, err := io.ReadFull(c, tamanho[:]); err != nil {
		return m, fmt.Errorf("DNS por TCP: %v", err)
	}
	resposta := make([]byte, binary.BigEndian.Uint16(tamanho[:]))
	if _, err := io.ReadFull(c, resposta); err != nil {
		return m, fmt.Errorf("DNS por TCP: %v", err)
	}
	if err := m.Unpack(resposta); err != nil || m.Header.ID != id || !m.Header.Response {
		return m, errors.New("DNS por TCP: resposta inválida")
	}
	return m, nil
}

func novaPergunta(nome dnsmessage.Name, tipo dnsmessage.Type) (uint16, []byte, error) {
	var b [2]byte
	if _, err := rand.Read(b[:]); err != nil {
		return 0, nil, err
	}
	id := binary.BigEndian.Uint16(b[:])
	m := dnsmessage.Message{
		Header:    dnsmessage.Header{ID: id, RecursionDesired: true},
		Questions: []dnsmessage.Question{{Name: nome, Type: tipo, Class: dnsmessage.ClassINET}},
	}
	pacote, err := m.Pack()
	return id, pacote, err
}

// lerRespostas takes the addresses out of the answers (the records of the
// asked type, which a recursive server puts after any CNAME chain) and the
// shortest time to live among them.
func lerRespostas(respostas map[dnsmessage.Type]*dnsmessage.Message, tipos []dnsmessage.Type) ([]netip.Addr, time.Duration, error) {
	var enderecos []netip.Addr
	ttl := ttlMaximo
	for _, tipo := range tipos {
		m := respostas[tipo]
		switch m.Header.RCode {
		case dnsmessage.RCodeSuccess:
		case dnsmessage.RCodeNameError:
			return nil, 0, ErrNomeDesconhecido
		default:
			return nil, 0, fmt.Errorf("o servidor DNS respondeu %v", m.Header.RCode)
		}
		for _, r := range m.Answers {
			var a netip.Addr
			switch corpo := r.Body.(type) {
			case *dnsmessage.AResource:
				a = netip.AddrFrom4(corpo.A)
			case *dnsmessage.AAAAResource:
				a = netip.AddrFrom16(corpo.AAAA).Unmap()
			default:
				continue
			}
			enderecos = append(enderecos, a)
			if d := time.Duration(r.Header.TTL) * time.Second; d < ttl {
				ttl = d
			}
		}
	}
	if len(enderecos) == 0 {
		return nil, 0, errSemEnderecos
	}
	return enderecos, ttl, nil
}
