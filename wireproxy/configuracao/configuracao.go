// Package configuracao reads the tunnel's configuration file: a WireGuard
// configuration ([Interface] and [Peer], as the allocation service hands it
// out) followed by the [http] section the app appends, naming the loopback
// address where the HTTP proxy listens.
//
// The file comes from outside (the service writes most of it), so everything
// in it is checked here and reported with its line: a malformed file stops
// the program with one clear message, while keys this program does not use
// (wg-quick's Table, PostUp, ...) only earn a warning.
package configuracao

import (
	"bytes"
	"encoding/base64"
	"fmt"
	"io"
	"net"
	"net/netip"
	"os"
	"path/filepath"
	"strconv"
	"strings"
)

// Chave is a Curve25519 key (private, public or preshared), as WireGuard uses it.
type Chave [32]byte

// MTU bounds: below 576 IPv4 itself breaks; above 65000 a full packet plus
// WireGuard's header, padding and tag no longer fits one UDP datagram.
const (
	MTUPadrao  = 1420
	mtuMinimo  = 576
	mtuMaximo  = 65000
	tamanhoMax = 1 << 20 // a configuration is a few hundred bytes; anything this big is not one
)

type Interface struct {
	ChavePrivada Chave
	Enderecos    []netip.Prefix
	DNS          []netip.Addr // empty: names are refused, only addresses are dialled
	MTU          int
	PortaEscuta  int // 0: any free port
}

type Par struct {
	ChavePublica    Chave
	ChavePartilhada Chave
	TemPartilhada   bool
	Endpoint        string // "host:port" as written; the host may be a name
	IPsPermitidos   []netip.Prefix
	ManterVivoSegs  int // 0: off
}

type Configuracao struct {
	Interface Interface
	Pares     []Par
	HTTP      netip.AddrPort // where the proxy listens (loopback only)
}

// Erro is a configuration that cannot be used; Linha is 0 when the fault is
// not on one line (a missing section or key).
type Erro struct {
	Ficheiro string
	Linha    int
	Texto    string
}

func (e *Erro) Error() string {
	if e.Linha > 0 {
		return fmt.Sprintf("%s:%d: %s", e.Ficheiro, e.Linha, e.Texto)
	}
	return fmt.Sprintf("%s: %s", e.Ficheiro, e.Texto)
}

// Ler reads and checks the file at caminho, which must be absolute (the app
// always passes one; a relative path would depend on where we were started).
// The warnings are for keys and sections that were ignored.
func Ler(caminho string) (*Configuracao, []string, error) {
	if !filepath.IsAbs(caminho) {
		return nil, nil, &Erro{Ficheiro: caminho, Texto: "o caminho da configuração tem de ser absoluto"}
	}
	f, err := os.Open(caminho)
	if err != nil {
		return nil, nil, &Erro{Ficheiro: caminho, Texto: "não foi possível ler: " + semCaminho(err)}
	}
	defer f.Close()
	dados, err := io.ReadAll(io.LimitReader(f, tamanhoMax+1))
	if err != nil {
		return nil, nil, &Erro{Ficheiro: caminho, Texto: "não foi possível ler: " + semCaminho(err)}
	}
	if len(dados) > tamanhoMax {
		return nil, nil, &Erro{Ficheiro: caminho, Texto: "ficheiro demasiado grande para uma configuração"}
	}
	return Analisar(dados, caminho)
}

func semCaminho(err error) string {
	if pe, ok := err.(*os.PathError); ok {
		return pe.Err.Error()
	}
	return err.Error()
}

type secao int

const (
	nenhuma secao = iota
	secInterface
	secPar
	secHTTP
	secDesconhecida
)

type leitor struct {
	ficheiro string
	avisos   []string
	cfg      Configuracao
	atual    secao
	linha    int

	temInterface, temHTTP, temChavePrivada, temMTU bool
	paresComChave                                  []bool
}

// Analisar checks the text of a configuration; ficheiro names it in messages.
func Analisar(texto []byte, ficheiro string) (*Configuracao, []string, error) {
	l := &leitor{ficheiro: ficheiro}
	l.cfg.Interface.MTU = MTUPadrao
	texto = bytes.TrimPrefix(texto, []byte("\xef\xbb\xbf"))
	for i, bruta := range strings.Split(string(texto), "\n") {
		l.linha = i + 1
		if err := l.linhaDe(bruta); err != nil {
			return nil, l.avisos, err
		}
	}
	l.linha = 0
	if err := l.completa(); err != nil {
		return nil, l.avisos, err
	}
	return &l.cfg, l.avisos, nil
}

func (l *leitor) erro(formato string, args ...any) error {
	return &Erro{Ficheiro: l.ficheiro, Linha: l.linha, Texto: fmt.Sprintf(formato, args...)}
}

func (l *leitor) aviso(formato string, args ...any) {
	l.avisos = append(l.avisos, fmt.Sprintf("%s:%d: %s", l.ficheiro, l.linha, fmt.Sprintf(formato, args...)))
}

func (l *leitor) linhaDe(bruta string) error {
	// As wg-quick reads it: everything after '#' is a comment.
	if i := strings.IndexByte(bruta, '#'); i >= 0 {
		bruta = bruta[:i]
	}
	s := strings.TrimSpace(bruta)
	if s == "" || s[0] == ';' {
		return nil
	}
	if s[0] == '[' {
		if s[len(s)-1] != ']' {
			return l.erro("cabeçalho de secção mal formado: %q", s)
		}
		return l.abrirSecao(strings.TrimSpace(s[1 : len(s)-1]))
	}
	igual := strings.IndexByte(s, '=')
	if igual < 0 {
		return l.erro("linha mal formada (esperava \"Chave = valor\"): %q", s)
	}
	chave := strings.TrimSpace(s[:igual])
	valor := strings.TrimSpace(s[igual+1:])
	if chave == "" {
		return l.erro("linha sem nome de chave: %q", s)
	}
	switch l.atual {
	case nenhuma:
		return l.erro("chave %q fora de qualquer secção", chave)
	case secDesconhecida:
		return nil // the section's warning covers its keys
	case secInterface:
		return l.chaveInterface(chave, valor)
	case secPar:
		return l.chavePar(chave, valor)
	default:
		return l.chaveHTTP(chave, valor)
	}
}

func (l *leitor) abrirSecao(nome string) error {
	switch strings.ToLower(nome) {
	case "interface":
		if l.temInterface {
			return l.erro("secção [Interface] repetida")
		}
		l.temInterface = true
		l.atual = secInterface
	case "peer":
		l.cfg.Pares = append(l.cfg.Pares, Par{})
		l.paresComChave = append(l.paresComChave, false)
		l.atual = secPar
	case "http":
		if l.temHTTP {
			return l.erro("secção [http] repetida")
		}
		l.temHTTP = true
		l.atual = secHTTP
	default:
		l.aviso("secção [%s] desconhecida, ignorada", nome)
		l.atual = secDesconhecida
	}
	return nil
}

func (l *leitor) chaveInterface(chave, valor string) error {
	i := &l.cfg.Interface
	var err error
	switch strings.ToLower(chave) {
	case "privatekey":
		i.ChavePrivada, err = l.chaveBase64(chave, valor)
		l.temChavePrivada = err == nil
	case "address":
		for _, parte := range lista(valor) {
			p, e := prefixo(parte)
			if e != nil {
				return l.erro("Address inválido %q", parte)
			}
			i.Enderecos = append(i.Enderecos, p)
		}
	case "dns":
		for _, parte := range lista(valor) {
			a, e := netip.ParseAddr(parte)
			if e != nil {
				// wg-quick takes names here as search domains; a proxy has no use for them.
				l.aviso("DNS %q não é um endereço, ignorado", parte)
				continue
			}
			i.DNS = append(i.DNS, a.Unmap())
		}
	case "mtu":
		i.MTU, err = l.inteiro(chave, valor, mtuMinimo, mtuMaximo)
	case "listenport":
		i.PortaEscuta, err = l.inteiro(chave, valor, 0, 65535)
	default:
		l.aviso("chave %q desconhecida em [Interface], ignorada", chave)
	}
	return err
}

func (l *leitor) chavePar(chave, valor string) error {
	p := &l.cfg.Pares[len(l.cfg.Pares)-1]
	var err error
	switch strings.ToLower(chave) {
	case "publickey":
		p.ChavePublica, err = l.chaveBase64(chave, valor)
		l.paresComChave[len(l.paresComChave)-1] = err == nil
	case "presharedkey":
		p.ChavePartilhada, err = l.chaveBase64(chave, valor)
		p.TemPartilhada = err == nil
	case "endpoint":
		host, porta, e := net.SplitHostPort(valor)
		if e != nil || host == "" {
			return l.erro("Endpoint inválido %q (esperava anfitrião:porta)", valor)
		}
		if n, e := strconv.Atoi(porta); e != nil || n < 1 || n > 65535 {
			return l.erro("Endpoint com porta inválida %q", valor)
		}
		p.Endpoint = valor
	case "allowedips":
		for _, parte := range lista(valor) {
			pr, e := prefixo(parte)
			if e != nil {
				return l.erro("AllowedIPs inválido %q", parte)
			}
			p.IPsPermitidos = append(p.IPsPermitidos, pr)
		}
	case "persistentkeepalive":
		if strings.EqualFold(valor, "off") {
			p.ManterVivoSegs = 0
		} else {
			p.ManterVivoSegs, err = l.inteiro(chave, valor, 0, 65535)
		}
	default:
		l.aviso("chave %q desconhecida em [Peer], ignorada", chave)
	}
	return err
}

func (l *leitor) chaveHTTP(chave, valor string) error {
	if !strings.EqualFold(chave, "bindaddress") {
		l.aviso("chave %q desconhecida em [http], ignorada", chave)
		return nil
	}
	ap, err := netip.ParseAddrPort(valor)
	if err != nil {
		return l.erro("BindAddress inválido %q (esperava endereço:porta)", valor)
	}
	if !ap.Addr().Unmap().IsLoopback() {
		return l.erro("BindAddress %q não é de loopback: o proxy só serve esta máquina", valor)
	}
	l.cfg.HTTP = netip.AddrPortFrom(ap.Addr().Unmap(), ap.Port())
	return nil
}

func (l *leitor) chaveBase64(chave, valor string) (Chave, error) {
	var k Chave
	b, err := base64.StdEncoding.DecodeString(valor)
	if err != nil || len(b) != len(k) {
		return k, l.erro("%s inválida: não é uma chave de 32 bytes em base64", chave)
	}
	copy(k[:], b)
	return k, nil
}

func (l *leitor) inteiro(chave, valor string, min, max int) (int, error) {
	n, err := strconv.Atoi(valor)
	if err != nil || n < min || n > max {
		return 0, l.erro("%s inválido %q (esperava um inteiro de %d a %d)", chave, valor, min, max)
	}
	return n, nil
}

func (l *leitor) completa() error {
	falta := func(texto string) error { return &Erro{Ficheiro: l.ficheiro, Texto: texto} }
	switch {
	case !l.temInterface:
		return falta("falta a secção [Interface]")
	case !l.temChavePrivada:
		return falta("falta PrivateKey em [Interface]")
	case len(l.cfg.Interface.Enderecos) == 0:
		return falta("falta Address em [Interface]")
	case len(l.cfg.Pares) == 0:
		return falta("falta a secção [Peer]")
	case !l.temHTTP || !l.cfg.HTTP.IsValid():
		return falta("falta BindAddress na secção [http]")
	}
	for i, tem := range l.paresComChave {
		if !tem {
			return falta(fmt.Sprintf("falta PublicKey no [Peer] n.º %d", i+1))
		}
	}
	return nil
}

func lista(valor string) []string {
	var r []string
	for _, parte := range strings.Split(valor, ",") {
		if parte = strings.TrimSpace(parte); parte != "" {
			r = append(r, parte)
		}
	}
	return r
}

// prefixo reads "10.0.0.2/32" or a bare address (the whole address).
func prefixo(s string) (netip.Prefix, error) {
	if strings.Contains(s, "/") {
		p, err := netip.ParsePrefix(s)
		if err != nil || !p.Addr().Is4In6() {
			return p, err
		}
		if p.Bits() < 96 {
			return netip.Prefix{}, fmt.Errorf("prefixo IPv4 mapeado demasiado largo")
		}
		return netip.PrefixFrom(p.Addr().Unmap(), p.Bits()-96), nil
	}
	a, err := netip.ParseAddr(s)
	if err != nil {
		return netip.Prefix{}, err
	}
	a = a.Unmap()
	return netip.PrefixFrom(a, a.BitLen()), nil
}
