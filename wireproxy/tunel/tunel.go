package tunel

import (
	"context"
	"encoding/hex"
	"errors"
	"fmt"
	"log"
	"net"
	"net/netip"
	"strconv"
	"strings"
	"sync"
	"time"

	"gvisor.dev/gvisor/pkg/tcpip"
	"gvisor.dev/gvisor/pkg/tcpip/adapters/gonet"

	"velora/wireproxy/configuracao"
)

// Time-outs of the client end. The stack itself retries a connect for
// minutes; every dial here has its own end.
const (
	PrazoLigacaoPadrao = 10 * time.Second
	prazoEndpoint      = 5 * time.Second
)

// ErrNomeSemDNS: a name was asked for and the configuration has no DNS.
// Resolving it with the system's resolver would tell the local network where
// the tunnel's traffic goes, so names are refused and addresses accepted.
var ErrNomeSemDNS = errors.New("a configuração não tem DNS: só são aceites endereços, não nomes")

// Tunel is the client end: connections through it leave at the peer.
type Tunel struct {
	*Ponta
	dns []netip.Addr

	// PrazoLigacao bounds each dial (name resolution included).
	PrazoLigacao time.Duration
	// PrazoDNS bounds each DNS question to one server; a second try follows.
	PrazoDNS time.Duration

	cacheMu sync.Mutex
	cache   map[string]entradaDNS
}

// Abrir brings the tunnel of the configuration up. The peers' endpoints are
// resolved here, outside the tunnel, as they must be.
func Abrir(cfg *configuracao.Configuracao, registo *log.Logger) (*Tunel, error) {
	ctx, cancel := context.WithTimeout(context.Background(), prazoEndpoint)
	defer cancel()
	pontos := make([]netip.AddrPort, len(cfg.Pares))
	for i, par := range cfg.Pares {
		if par.Endpoint == "" {
			continue
		}
		ap, err := resolverEndpoint(ctx, par.Endpoint)
		if err != nil {
			return nil, err
		}
		pontos[i] = ap
	}
	p, err := AbrirPonta(OpcoesPonta{MTU: cfg.Interface.MTU, Enderecos: cfg.Interface.Enderecos, Registo: registo},
		TextoUAPI(cfg, pontos))
	if err != nil {
		return nil, err
	}
	return &Tunel{
		Ponta:        p,
		dns:          cfg.Interface.DNS,
		PrazoLigacao: PrazoLigacaoPadrao,
		PrazoDNS:     prazoPerguntaDNS,
		cache:        map[string]entradaDNS{},
	}, nil
}

func resolverEndpoint(ctx context.Context, endpoint string) (netip.AddrPort, error) {
	host, portaTxt, err := net.SplitHostPort(endpoint)
	if err != nil {
		return netip.AddrPort{}, fmt.Errorf("Endpoint %q: %w", endpoint, err)
	}
	porta, err := strconv.ParseUint(portaTxt, 10, 16)
	if err != nil {
		return netip.AddrPort{}, fmt.Errorf("Endpoint %q: porta inválida", endpoint)
	}
	if a, err := netip.ParseAddr(host); err == nil {
		return netip.AddrPortFrom(a.Unmap(), uint16(porta)), nil
	}
	ips, err := net.DefaultResolver.LookupNetIP(ctx, "ip", host)
	if err != nil || len(ips) == 0 {
		return netip.AddrPort{}, fmt.Errorf("Endpoint %q: não foi possível resolver %q: %v", endpoint, host, err)
	}
	escolhido := ips[0]
	for _, ip := range ips {
		if ip.Unmap().Is4() {
			escolhido = ip
			break
		}
	}
	return netip.AddrPortFrom(escolhido.Unmap(), uint16(porta)), nil
}

// TextoUAPI is the configuration in wireguard-go's UAPI form; pontos holds
// each peer's resolved endpoint (invalid: none).
func TextoUAPI(cfg *configuracao.Configuracao, pontos []netip.AddrPort) string {
	var b strings.Builder
	fmt.Fprintf(&b, "private_key=%s\n", hex.EncodeToString(cfg.Interface.ChavePrivada[:]))
	if cfg.Interface.PortaEscuta != 0 {
		fmt.Fprintf(&b, "listen_port=%d\n", cfg.Interface.PortaEscuta)
	}
	b.WriteString("replace_peers=true\n")
	for i, par := range cfg.Pares {
		fmt.Fprintf(&b, "public_key=%s\n", hex.EncodeToString(par.ChavePublica[:]))
		if par.TemPartilhada {
			fmt.Fprintf(&b, "preshared_key=%s\n", hex.EncodeToString(par.ChavePartilhada[:]))
		}
		if i < len(pontos) && pontos[i].IsValid() {
			fmt.Fprintf(&b, "endpoint=%s\n", pontos[i])
		}
		fmt.Fprintf(&b, "persistent_keepalive_interval=%d\n", par.ManterVivoSegs)
		b.WriteString("replace_allowed_ips=true\n")
		for _, ip := range par.IPsPermitidos {
			fmt.Fprintf(&b, "allowed_ip=%s\n", ip.Masked())
		}
	}
	return b.String()
}

// Marcar opens a TCP connection through the tunnel to "host:port". A name is
// resolved only through the tunnel's DNS; without one, names are refused.
func (t *Tunel) Marcar(ctx context.Context, rede, endereco string) (net.Conn, error) {
	if rede != "tcp" && rede != "tcp4" && rede != "tcp6" {
		return nil, fmt.Errorf("rede %q não suportada pelo túnel", rede)
	}
	host, portaTxt, err := net.SplitHostPort(endereco)
	if err != nil {
		return nil, err
	}
	porta, err := strconv.ParseUint(portaTxt, 10, 16)
	if err != nil {
		return nil, fmt.Errorf("porta inválida em %q", endereco)
	}
	ctx, cancel := context.WithTimeout(ctx, t.PrazoLigacao)
	defer cancel()
	var alvos []netip.Addr
	if a, err := netip.ParseAddr(host); err == nil {
		alvos = []netip.Addr{a.WithZone("").Unmap()}
	} else if len(t.dns) == 0 {
		return nil, fmt.Errorf("%s: %w", host, ErrNomeSemDNS)
	} else if alvos, err = t.Resolver(ctx, host); err != nil {
		return nil, err
	}
	erro := fmt.Errorf("%s: nenhum endereço utilizável no túnel", host)
	for _, a := range alvos {
		proto, ok := t.protocolo(a)
		if !ok {
			continue
		}
		destino := tcpip.FullAddress{NIC: NIC, Addr: tcpip.Address(a.AsSlice()), Port: uint16(porta)}
		c, err := gonet.DialContextTCP(ctx, t.Pilha, destino, proto)
		if err == nil {
			return c, nil
		}
		erro = fmt.Errorf("ligação a %s pelo túnel: %w", netip.AddrPortFrom(a, uint16(porta)), err)
		if ctx.Err() != nil {
			break
		}
	}
	return nil, erro
}
