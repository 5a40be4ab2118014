package configuracao

import (
	"encoding/base64"
	"net/netip"
	"os"
	"path/filepath"
	"reflect"
	"strings"
	"testing"
)

var (
	privada    = base64.StdEncoding.EncodeToString(make([]byte, 32))
	publica    = base64.StdEncoding.EncodeToString([]byte("abcdefghijklmnopqrstuvwxyz012345"))
	partilhada = base64.StdEncoding.EncodeToString([]byte("ABCDEFGHIJKLMNOPQRSTUVWXYZ012345"))
)

// boa is what the app writes: the service's text unchanged, two line feeds and
// the [http] section.
func boa() string {
	return "[Interface]\r\n" +
		"PrivateKey = " + privada + "\r\n" +
		"Address = 10.77.0.2/32, fd00::2\r\n" +
		"DNS = 10.77.0.1\r\n" +
		"MTU = 1380\r\n" +
		"\r\n" +
		"# the service's peer\r\n" +
		"[Peer]\r\n" +
		"PublicKey = " + publica + "\r\n" +
		"PresharedKey = " + partilhada + "   # inline comment\r\n" +
		"Endpoint = vpn.example.net:51820\r\n" +
		"AllowedIPs = 0.0.0.0/0,::/0\r\n" +
		"PersistentKeepalive = 25\r\n" +
		"\n\n[http]\nBindAddress = 127.0.0.1:25344\n"
}

func TestConfiguracaoBoa(t *testing.T) {
	cfg, avisos, err := Analisar([]byte("\xef\xbb\xbf"+boa()), "vpn.conf")
	if err != nil || len(avisos) > 0 {
		t.Fatalf("%v %v", err, avisos)
	}
	i := cfg.Interface
	if i.ChavePrivada != (Chave{}) || i.MTU != 1380 || i.PortaEscuta != 0 ||
		!reflect.DeepEqual(i.Enderecos, []netip.Prefix{netip.MustParsePrefix("10.77.0.2/32"), netip.MustParsePrefix("fd00::2/128")}) ||
		!reflect.DeepEqual(i.DNS, []netip.Addr{netip.MustParseAddr("10.77.0.1")}) {
		t.Fatalf("interface %+v", i)
	}
	if len(cfg.Pares) != 1 {
		t.Fatalf("%d pares", len(cfg.Pares))
	}
	p := cfg.Pares[0]
	if string(p.ChavePublica[:]) != "abcdefghijklmnopqrstuvwxyz012345" || !p.TemPartilhada ||
		string(p.ChavePartilhada[:]) != "ABCDEFGHIJKLMNOPQRSTUVWXYZ012345" || p.Endpoint != "vpn.example.net:51820" ||
		p.ManterVivoSegs != 25 || len(p.IPsPermitidos) != 2 || p.IPsPermitidos[1] != netip.MustParsePrefix("::/0") {
		t.Fatalf("par %+v", p)
	}
	if cfg.HTTP != netip.MustParseAddrPort("127.0.0.1:25344") {
		t.Fatalf("http %v", cfg.HTTP)
	}

	// Defaults: no MTU, no keep-alive, no preshared key; names of sections
	// and keys in any case; two peers.
	minima := "[interface]\nprivatekey=" + privada + "\naddress=10.0.0.2\n[PEER]\npublickey=" + publica +
		"\n[Peer]\nPublicKey = " + publica + "\nPersistentKeepalive = off\n[HTTP]\nbindaddress = [::1]:0\n"
	cfg, _, err = Analisar([]byte(minima), "vpn.conf")
	if err != nil {
		t.Fatal(err)
	}
	if cfg.Interface.MTU != MTUPadrao || cfg.Interface.Enderecos[0] != netip.MustParsePrefix("10.0.0.2/32") ||
		len(cfg.Pares) != 2 || cfg.Pares[0].TemPartilhada || cfg.Pares[1].ManterVivoSegs != 0 ||
		cfg.HTTP != netip.MustParseAddrPort("[::1]:0") || len(cfg.Interface.DNS) != 0 {
		t.Fatalf("%+v", cfg)
	}
}

// Keys and sections we do not use are skipped with a warning naming the line.
func TestChavesDesconhecidasAvisam(t *testing.T) {
	texto := strings.Replace(boa(), "MTU = 1380\r\n", "MTU = 1380\r\nTable = off\r\nPostUp = iptables -A\r\nDNS = corp.example\r\n", 1) +
		"Timeout = 5\n[Socks5]\nBindAddress = 127.0.0.1:1080\n"
	cfg, avisos, err := Analisar([]byte(texto), "vpn.conf")
	if err != nil {
		t.Fatal(err)
	}
	esperados := []string{
		`vpn.conf:6: chave "Table" desconhecida em [Interface], ignorada`,
		`vpn.conf:7: chave "PostUp" desconhecida em [Interface], ignorada`,
		`vpn.conf:8: DNS "corp.example" não é um endereço, ignorado`,
		`vpn.conf:21: chave "Timeout" desconhecida em [http], ignorada`,
		`vpn.conf:22: secção [Socks5] desconhecida, ignorada`,
	}
	if !reflect.DeepEqual(avisos, esperados) {
		t.Fatalf("avisos:\n%s", strings.Join(avisos, "\n"))
	}
	// The [Socks5] BindAddress did not replace the proxy's.
	if cfg.HTTP.Port() != 25344 {
		t.Fatalf("BindAddress %v", cfg.HTTP)
	}
}

func TestConfiguracoesRecusadas(t *testing.T) {
	sem := func(linha string) string { return strings.Replace(boa(), linha, "", 1) }
	trocar := func(de, para string) string { return strings.Replace(boa(), de, para, 1) }
	casos := []struct {
		nome, texto, erro string
	}{
		{"linha sem igual", trocar("MTU = 1380", "MTU 1380"), `vpn.conf:5: linha mal formada`},
		{"chave fora de secção", "PrivateKey = " + privada + "\n" + boa(), `vpn.conf:1: chave "PrivateKey" fora de qualquer secção`},
		{"cabeçalho por fechar", trocar("[Peer]", "[Peer"), `vpn.conf:8: cabeçalho de secção mal formado`},
		{"chave sem nome", trocar("MTU = 1380", "= 1380"), `vpn.conf:5: linha sem nome de chave`},
		{"Interface repetida", boa() + "[Interface]\n", `vpn.conf:18: secção [Interface] repetida`},
		{"http repetida", boa() + "[http]\n", `vpn.conf:18: secção [http] repetida`},

		{"sem Interface", boa()[strings.Index(boa(), "[Peer]"):], `vpn.conf: falta a secção [Interface]`},
		{"sem Peer", strings.Replace(boa(), "[Peer]", "[Outra]", 1), `vpn.conf: falta a secção [Peer]`},
		{"sem http", boa()[:strings.Index(boa(), "[http]")], `vpn.conf: falta BindAddress na secção [http]`},
		{"http sem BindAddress", sem("BindAddress = 127.0.0.1:25344\n"), `vpn.conf: falta BindAddress na secção [http]`},
		{"sem PrivateKey", sem("PrivateKey = " + privada + "\r\n"), `vpn.conf: falta PrivateKey em [Interface]`},
		{"sem Address", sem("Address = 10.77.0.2/32, fd00::2\r\n"), `vpn.conf: falta Address em [Interface]`},
		{"par sem PublicKey", sem("PublicKey = " + publica + "\r\n"), `vpn.conf: falta PublicKey no [Peer] n.º 1`},

		{"PrivateKey não base64", trocar(privada, "não-é-base64"), `vpn.conf:2: PrivateKey inválida`},
		{"PrivateKey curta", trocar(privada, base64.StdEncoding.EncodeToString(make([]byte, 31))), `vpn.conf:2: PrivateKey inválida`},
		{"PublicKey longa", trocar(publica, base64.StdEncoding.EncodeToString(make([]byte, 33))), `vpn.conf:9: PublicKey inválida`},
		{"PresharedKey vazia", trocar(partilhada, ""), `vpn.conf:10: PresharedKey inválida`},

		{"Address inválido", trocar("fd00::2", "fd00::zz"), `vpn.conf:3: Address inválido "fd00::zz"`},
		{"MTU pequeno", trocar("MTU = 1380", "MTU = 100"), `vpn.conf:5: MTU inválido "100"`},
		{"MTU texto", trocar("MTU = 1380", "MTU = grande"), `vpn.conf:5: MTU inválido`},
		{"ListenPort fora", trocar("MTU = 1380", "ListenPort = 70000"), `vpn.conf:5: ListenPort inválido "70000"`},
		{"Endpoint sem porta", trocar("vpn.example.net:51820", "vpn.example.net"), `vpn.conf:11: Endpoint inválido`},
		{"Endpoint porta 0", trocar("vpn.example.net:51820", "vpn.example.net:0"), `vpn.conf:11: Endpoint com porta inválida`},
		{"AllowedIPs inválido", trocar("0.0.0.0/0", "10.0.0/8"), `vpn.conf:12: AllowedIPs inválido "10.0.0/8"`},
		{"Keepalive negativo", trocar("PersistentKeepalive = 25", "PersistentKeepalive = -1"), `vpn.conf:13: PersistentKeepalive inválido`},
		{"BindAddress de fora", trocar("127.0.0.1:25344", "0.0.0.0:25344"), `vpn.conf:17: BindAddress "0.0.0.0:25344" não é de loopback`},
		{"BindAddress nome", trocar("127.0.0.1:25344", "localhost:25344"), `vpn.conf:17: BindAddress inválido`},
		{"BindAddress sem porta", trocar("127.0.0.1:25344", "127.0.0.1"), `vpn.conf:17: BindAddress inválido`},
		{"vazio", "", `vpn.conf: falta a secção [Interface]`},
	}
	for _, c := range casos {
		t.Run(c.nome, func(t *testing.T) {
			cfg, _, err := Analisar([]byte(c.texto), "vpn.conf")
			if err == nil || !strings.HasPrefix(err.Error(), c.erro) || cfg != nil {
				t.Fatalf("erro %v, esperava %q", err, c.erro)
			}
		})
	}
}

func TestLerFicheiro(t *testing.T) {
	pasta := t.TempDir()
	caminho := filepath.Join(pasta, "vpn.conf")
	if err := os.WriteFile(caminho, []byte(boa()), 0o600); err != nil {
		t.Fatal(err)
	}
	if _, _, err := Ler(caminho); err != nil {
		t.Fatal(err)
	}
	casos := []struct{ caminho, erro string }{
		{"vpn.conf", "vpn.conf: o caminho da configuração tem de ser absoluto"},
		{"./" + caminho, "o caminho da configuração tem de ser absoluto"},
		{filepath.Join(pasta, "falta.conf"), "não foi possível ler: no such file or directory"},
		{pasta, "não foi possível ler: is a directory"},
	}
	for _, c := range casos {
		if _, _, err := Ler(c.caminho); err == nil || !strings.Contains(err.Error(), c.erro) {
			t.Errorf("Ler(%q): %v, esperava %q", c.caminho, err, c.erro)
		}
	}
	grande := filepath.Join(pasta, "grande.conf")
	if err := os.WriteFile(grande, []byte(strings.Repeat("# "+strings.Repeat("x", 1000)+"\n", 1100)), 0o600); err != nil {
		t.Fatal(err)
	}
	if _, _, err := Ler(grande); err == nil || !strings.Contains(err.Error(), "demasiado grande") {
		t.Errorf("ficheiro de 1 MB: %v", err)
	}
}
