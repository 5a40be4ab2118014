#!/usr/bin/env python3
"""Writes the seed corpus of the fuzz targets (fuzz/corpus/<target>/): real
answers of the simulator, asked for as the app asks (signed hello and login,
session headers, the key alone), cut to a few elements each, and small files,
images and channel messages in the shapes the app reads and writes.

    fuzz/semear.py BUILD/bin/velora-sim

Hand-kept inputs (findings and shapes the simulator never gives) live beside
the generated ones under names that start with "achado-" or "forma-"; this
script rewrites only its own "sim-" and "gerado-" files."""
import hashlib, hmac, json, os, re, ssl, struct, subprocess, sys, tempfile, time
import urllib.parse, urllib.request, zlib

RAIZ = os.path.dirname(os.path.abspath(__file__))
CORPUS = os.path.join(RAIZ, "corpus")
CHAVE = "5f1c9a0e7b2d4c6e8f0a1b3c5d7e9f1a2b4c6d8e0f1a3b5c"   # the demo preset's
SEGREDO = "c3e7a91d2f4b6805e1d3c5a7f9b2d4e6a8c0e2f4b6d8a1c3"
SN = "MAC-0F0F-1234-ABCD"


def escrever(alvo, nome, dados):
    pasta = os.path.join(CORPUS, alvo)
    os.makedirs(pasta, exist_ok=True)
    if isinstance(dados, str):
        dados = dados.encode()
    with open(os.path.join(pasta, nome), "wb") as f:
        f.write(dados)


def compacto(v):
    return json.dumps(v, ensure_ascii=False, separators=(",", ":"))


def cortar(v, n=3):
    """The same shape, with every list cut to n elements."""
    if isinstance(v, list):
        return [cortar(x, n) for x in v[:n]]
    if isinstance(v, dict):
        return {k: cortar(x, n) for k, x in v.items()}
    return v


class Sim:
    def __init__(self, programa, *opcoes):
        self.estado = tempfile.mkdtemp(prefix="velora-semear-")
        self.p = subprocess.Popen([programa, "--demo", "--port", "0", "--state-dir", self.estado, *opcoes],
                                  stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
        for linha in self.p.stdout:
            m = re.search(r"a servir (https://127\.0\.0\.1:\d+)", linha)
            if m:
                self.base = m.group(1)
                break
        else:
            sys.exit("o simulador não arrancou")
        self.ctx = ssl.create_default_context(cafile=os.path.join(self.estado, "ca.pem"))
        self.token = None

    def pedir(self, caminho, cabecalhos="sessao", metodo="GET", corpo=None):
        h = {}
        if cabecalhos in ("sessao", "chave", "assinada"):
            h["X-Api-Key"] = CHAVE
        if cabecalhos == "sessao":
            h["Authorization"] = "Bearer " + (self.token or "")
        if cabecalhos == "assinada":
            ts = str(int(time.time()))
            h["X-VL-Ts"] = ts
            h["X-VL-Sig"] = hmac.new(SEGREDO.encode(), (ts + "." + caminho).encode(), hashlib.sha256).hexdigest()
        if corpo is not None:
            h["Content-Type"] = "application/json; charset=utf-8"
        r = urllib.request.Request(self.base + caminho, data=corpo, headers=h, method=metodo)
        try:
            with urllib.request.urlopen(r, context=self.ctx) as resposta:
                return resposta.read()
        except urllib.error.HTTPError as e:
            return e.read()

    def parar(self):
        self.p.terminate()
        self.p.wait()


def q(v):
    return urllib.parse.quote(v, safe="")


def respostas(programa):
    s = Sim(programa, "--vpn", "demo=always:tunel", "--brand", "demo=" + os.path.join(RAIZ, "..", "sim", "marcas", "aurora.json"))
    try:
        escrever("conta", "sim-hello-404", s.pedir(f"/api/v1/pc/hello?device_id={SN}&platform=macos", "assinada"))
        login = s.pedir(f"/api/v1/pc/login?device_id={SN}&username=demo&password=velora&platform=macos", "assinada")
        escrever("conta", "sim-login", login)
        s.token = json.loads(login)["token"]
        escrever("conta", "sim-login-errado", s.pedir(f"/api/v1/pc/login?device_id={SN}&username=demo&password=x&platform=macos", "assinada"))
        hello = s.pedir(f"/api/v1/pc/hello?device_id={SN}&platform=macos", "assinada")
        escrever("conta", "sim-hello", hello)
        escrever("marca", "sim-brand-do-hello", compacto(json.loads(hello).get("brand")))
        escrever("conta", "sim-heartbeat", s.pedir("/api/v1/heartbeat", corpo=b'{"takeover":false}', metodo="POST"))

        listagens = [("get_live_categories", 1), ("get_live_streams", 0), ("get_vod_categories", 1),
                     ("get_vod_streams", 2), ("get_series_categories", 1), ("get_series", 4)]
        vivos = filmes = series = None
        for acao, modo in listagens:
            corpo = json.loads(s.pedir(f"/api/v1/xt?action={acao}"))
            if acao == "get_live_streams": vivos = corpo
            if acao == "get_vod_streams": filmes = corpo
            if acao == "get_series": series = corpo
            texto = compacto(cortar(corpo, 4)).encode()
            # The shape and kind byte, then the piece size (whole, and in 7-byte pieces).
            escrever("listagem", f"sim-{acao}", bytes([modo, 0]) + texto)
            escrever("listagem", f"sim-{acao}-partes", bytes([modo, 7]) + texto)

        canal = str(vivos[0]["stream_id"])
        arquivado = next(str(c["stream_id"]) for c in vivos if str(c.get("tv_archive")) == "1")
        escrever("guia", "sim-short-epg", compacto(cortar(json.loads(s.pedir(f"/api/v1/xt?action=get_short_epg&stream_id={canal}&limit=2")))))
        dia = json.loads(s.pedir(f"/api/v1/xt?action=get_simple_data_table&stream_id={arquivado}"))
        escrever("guia", "sim-simple-data-table", compacto(cortar(dia, 4)))
        e = dia["epg_listings"][0]
        escrever("guia", "sim-timeshift", s.pedir(f"/api/v1/stream?type=timeshift&id={arquivado}&start={q(e['start'][:10] + ':' + e['start'][11:13] + '-' + e['start'][14:16])}&duration=30"))
        for i in (0, 8, 9):  # plain, emptied and alternative keys (the simulator's awkward films)
            escrever("detalhes", f"sim-vod-info-{i}", compacto(cortar(json.loads(s.pedir(f"/api/v1/xt?action=get_vod_info&vod_id={filmes[i]['stream_id']}")))))
        for i in (0, 3, 7, 9):  # specials first, extras, split season, specials only
            escrever("detalhes", f"sim-series-info-{i}", compacto(cortar(json.loads(s.pedir(f"/api/v1/xt?action=get_series_info&series_id={series[i]['series_id']}")), 2)))

        escrever("retoma", "sim-config", s.pedir("/api/v1/config"))
        s.pedir("/api/v1/resume", metodo="POST", corpo=compacto({"id": "default:20001", "positionMs": 123456, "durationMs": 7200000}).encode())
        escrever("retoma", "sim-resume", s.pedir("/api/v1/resume?id=" + q("default:20001")))
        escrever("retoma", "sim-resume-nada", s.pedir("/api/v1/resume?id=" + q("default:1")))
        escrever("desporto", "sim-sports", compacto(cortar(json.loads(s.pedir(f"/api/v1/sports?sn={SN}", "chave")), 6)))
        escrever("alocacao", "sim-alloc", s.pedir(f"/api/v1/vpn/alloc?device_id={SN}&voucher=tunel", "nenhum"))
    finally:
        s.parar()
    for cenario in ("estranho", "nao-lista"):
        s = Sim(programa, "--sports", cenario)
        try:
            escrever("desporto", f"sim-sports-{cenario}", compacto(cortar(json.loads(s.pedir(f"/api/v1/sports?sn={SN}", "chave")), 8)))
        finally:
            s.parar()


def ficheiros():
    """The support folder's files as the stores write them, and near misses."""
    escrever("favoritos", "gerado-favs", compacto([
        {"kind": "live", "id": "1001", "name": "RTP 1", "icon": "https://img.example/1.png", "url": "https://tv.example/1.ts"},
        {"kind": "movie", "id": "20001", "name": "Verão 🎬", "icon": "", "url": "https://tv.example/f.mp4", "extra": "x"}]))
    escrever("favoritos", "gerado-favs-antigo", '[{"id":7,"kind":"series","name":null,"added":1700000000},3,{"kind":"live"}]')
    escrever("som", "gerado-som", '{"vol":75.0}')
    escrever("som", "gerado-som-expoente", '{"vol":1e2,"vol2":-0.0}')
    escrever("ultimo_canal", "gerado-ultimo-canal", '{"id":"1001"}')
    escrever("ultimo_canal", "gerado-ultimo-canal-numero", '{"id":1001}')
    escrever("novidades", "gerado-notif", '{"lastSeen":1700000000,"lastAnnounced":1699990000}')
    escrever("novidades", "gerado-notif-estranho", '{"lastSeen":1.7e9,"lastAnnounced":"1699990000"}')
    escrever("marca", "gerado-brand", compacto({"name": "Aurora TV", "accent": "#3A7BFF", "logo": "https://marca.example/logo.png",
                                                "logo_ok": "https://marca.example/logo.png", "support": "apoio@aurora.example"}))
    # The update check's answers, as the simulator's offers give them.
    escrever("atualizacao", "gerado-sem-oferta", '{"update":false}')
    escrever("atualizacao", "gerado-oferta", compacto({
        "update": True, "version": "0.0.12", "url": "https://127.0.0.1:8443/transferencias/Velora-0.0.12.zip",
        "notes": "Correções e melhorias.", "sha256": "9f2c" * 16}))
    escrever("atualizacao", "gerado-oferta-nulos", '{"update":true,"version":null,"url":12,"notes":null,"sha256":null}')
    escrever("atualizacao", "gerado-oferta-texto", '{"update":"true","version":"0.0.12"}')
    for f in sorted(os.listdir(os.path.join(RAIZ, "..", "sim", "marcas"))):
        with open(os.path.join(RAIZ, "..", "sim", "marcas", f), "rb") as g:
            escrever("marca", "sim-marca-" + f, g.read())


def canal():
    """Platform channel messages in the codec's wire format (QDataStream, big endian)."""
    def texto(t):
        b = t.encode()
        return struct.pack(">I", len(b)) + b
    def valor(v):
        if v is None: return b"\x00"
        if v is True: return b"\x01"
        if v is False: return b"\x02"
        if isinstance(v, int): return b"\x03" + struct.pack(">q", v)
        if isinstance(v, str): return b"\x04" + texto(v)
        return b"\x05" + struct.pack(">I", len(v)) + b"".join(texto(k) + valor(x) for k, x in v.items())
    # The first byte chooses what is read: 0 a value, 1 a call, 2 a reply, 3 values built and sent back.
    escrever("canal", "gerado-chamada-notificacao", b"\x01" + texto("showNotification") + valor({"title": "Chegou 1 novidade", "body": "Filme"}))
    escrever("canal", "gerado-chamada-terminate", b"\x01" + texto("terminate") + valor(None))
    escrever("canal", "gerado-resposta-acento", b"\x02\x00" + valor({"r": 58, "g": 123, "b": 255, "ok": True}))
    escrever("canal", "gerado-resposta-erro", b"\x02\x01" + texto("UNAVAILABLE") + valor("sem portal") + valor({"codigo": -1}))
    escrever("canal", "gerado-resposta-vazia", b"\x02")
    escrever("canal", "gerado-valor-fundo", b"\x00" + valor({"a": {"b": {"c": {"d": None, "n": -1}}}}))
    # Lengths that lie: a text and a map that claim more than there is.
    escrever("canal", "gerado-texto-mentiroso", b"\x00\x04" + struct.pack(">I", 0x7FFFFFF0) + b"abc")
    escrever("canal", "gerado-mapa-mentiroso", b"\x00\x05" + struct.pack(">I", 0xFFFFFFFF) + texto("k") + b"\x01")
    escrever("canal", "gerado-valores", b"\x03" + b"\x05\x03kx\x02\x04abc\x05\x01\x00")


def imagens():
    """Small images of every format the decoder is given, and headers that lie about their size."""
    pasta = tempfile.mkdtemp(prefix="velora-imagens-")
    for ext in ("png", "jpg", "gif", "bmp", "webp", "ico", "tiff", "ppm"):
        destino = os.path.join(pasta, "i." + ext)
        subprocess.run(["convert", "-size", "12x8", "gradient:red-blue", destino], check=True)
        with open(destino, "rb") as f:
            # Two bytes of width first: 6 (scaled down) for half, the natural size for the rest.
            escrever("imagens", f"gerado-{ext}", (b"\x00\x06" if ext in ("png", "jpg") else b"\x00\x00") + f.read())

    def bloco(tipo, dados):
        return struct.pack(">I", len(dados)) + tipo + dados + struct.pack(">I", zlib.crc32(tipo + dados) & 0xFFFFFFFF)
    for nome, (w, h) in {"png-gigante": (100000, 100000), "png-estreita": (1, 30000000)}.items():
        png = b"\x89PNG\r\n\x1a\n" + bloco(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 2, 0, 0, 0)) + \
              bloco(b"IDAT", zlib.compress(b"\x00" * 64)) + bloco(b"IEND", b"")
        escrever("imagens", "gerado-" + nome, b"\x00\x40" + png)
    gif = b"GIF89a" + struct.pack("<HH", 65535, 65535) + b"\x00\x00\x00;"
    escrever("imagens", "gerado-gif-gigante", b"\x00\x00" + gif)


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    for pasta, _, nomes in os.walk(CORPUS):
        for n in nomes:
            if n.startswith(("sim-", "gerado-")):
                os.remove(os.path.join(pasta, n))
    respostas(sys.argv[1])
    ficheiros()
    canal()
    imagens()
