#include "brand.h"

#include "fx.h"
#include "tema.h"

#include "base/app_paths.h"
#include "base/ficheiro_atomico.h"
#include "base/http.h"
#include "base/json_leniente.h"
#include "base/mac_platform.h"
#include "base/reinicio.h"
#include "images/cache_imagens.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonObject>
#include <QTextBoundaryFinder>
#include <QUrl>

namespace velora {
namespace {

[[maybe_unused]] const bool registado = Reinicio::registar(&Brand::reiniciar);

// The first `n` characters as the reader sees them (a letter with its accents,
// an emoji), never half of one.
QString grafemas(const QString& texto, int n) {
    QTextBoundaryFinder f(QTextBoundaryFinder::Grapheme, texto);
    qsizetype fim = 0;
    for (int i = 0; i < n; ++i) {
        const qsizetype proximo = f.toNextBoundary();
        if (proximo < 0) return texto;
        fim = proximo;
    }
    return texto.left(fim);
}

// A text cut to `maximo` characters with an ellipsis: the service's texts are
// titles and window titles, and one of thousands of characters would push the
// whole top bar off the window.
std::optional<QString> cortado(std::optional<QString> t, int maximo) {
    if (!t) return t;
    const QString inicio = grafemas(*t, maximo);
    if (inicio.size() < t->size()) return inicio.trimmed() + QStringLiteral("…");
    return t;
}

// The stored logo as the image cache names it.
QString enderecoLogo() { return QUrl::fromLocalFile(Brand::ficheiroLogo()).toString(); }

QJsonValue ouNulo(const std::optional<QString>& t) { return t ? QJsonValue(*t) : QJsonValue(QJsonValue::Null); }

}  // namespace

QString Brand::ficheiro() { return AppPaths::file(QStringLiteral("brand.json")); }
QString Brand::ficheiroLogo() { return AppPaths::file(QStringLiteral("brand_logo.img")); }

std::optional<QString> Brand::texto(const QJsonValue& v) {
    // A list or an object is no name, address or contact: its JSON text would be.
    if (v.isNull() || v.isUndefined() || v.isArray() || v.isObject()) return std::nullopt;
    const QString t = json::texto(v).trimmed();
    if (t.isEmpty()) return std::nullopt;
    return t;
}

std::optional<QColor> Brand::cor(const QJsonValue& v) {
    const auto t = texto(v);
    if (!t) return std::nullopt;
    QString s = *t;
    s.remove(u'#');
    s = s.trimmed();
    if (s.size() == 6) s.prepend(QStringLiteral("FF"));
    if (s.size() != 8) return std::nullopt;
    // Hexadecimal digits only: toUInt would also take a sign or "0x".
    for (const QChar c : s)
        if (!c.isDigit() && !(c.toLower() >= u'a' && c.toLower() <= u'f')) return std::nullopt;
    bool ok = false;
    const uint argb = s.toUInt(&ok, 16);
    if (!ok || qAlpha(argb) < 0x20) return std::nullopt;
    return QColor::fromRgba(argb);
}

QString Brand::hex(const QColor& c) {
    const QColor r = c.toRgb();
    const auto canal = [](float v) { return QStringLiteral("%1").arg(qRound(v * 255.0f), 2, 16, QLatin1Char('0')); };
    return (QStringLiteral("#") + canal(r.redF()) + canal(r.greenF()) + canal(r.blueF())).toUpper();
}

bool Brand::pareceImagem(const QByteArray& b) {
    if (b.size() < 12) return false;
    const auto u = [&b](int i) { return quint8(b.at(i)); };
    if (u(0) == 137 && u(1) == 80 && u(2) == 78 && u(3) == 71) return true;  // PNG
    if (u(0) == 255 && u(1) == 216 && u(2) == 255) return true;              // JPEG
    if (b.startsWith("GIF8")) return true;
    if (b.startsWith("BM")) return true;
    return b.startsWith("RIFF") && b.mid(8, 4) == "WEBP";
}

void Brand::aplicarMapa(const QJsonObject& o) {
    nome = texto(o.value(QStringLiteral("name")));
    acento = cor(o.value(QStringLiteral("accent")));
    logo = texto(o.value(QStringLiteral("logo")));
    suporte = texto(o.value(QStringLiteral("support")));
}

void Brand::pintar() {
    if (acento) Fx::aplicarAcento(*acento);
    else Fx::reporAcentoDoSistema();
}

QByteArray Brand::conteudo() {
    const QJsonValue cor = acento ? QJsonValue(hex(*acento)) : QJsonValue(QJsonValue::Null);
    return json::objetoOrdenado({{QStringLiteral("name"), ouNulo(nome)},
                                 {QStringLiteral("accent"), cor},
                                 {QStringLiteral("logo"), ouNulo(logo)},
                                 {QStringLiteral("logo_ok"), ouNulo(logoOk)},
                                 {QStringLiteral("support"), ouNulo(suporte)}});
}

void Brand::guardar() { ficheiro::gravar(ficheiro(), conteudo()); }

bool Brand::aplicarFicheiro(const QByteArray& bytes) {
    const auto valor = json::ler(bytes);
    if (!valor || !valor->isObject()) return false;
    const QJsonObject o = valor->toObject();
    aplicarMapa(o);
    logoOk = texto(o.value(QStringLiteral("logo_ok")));
    return true;
}

void Brand::carregar() {
    const auto bytes = ficheiro::ler(ficheiro());
    if (!bytes || !aplicarFicheiro(*bytes)) return;
    const QFileInfo f(ficheiroLogo());
    if (!f.exists() || f.size() == 0) {
        logoOk.reset();
        logoFicheiro.reset();
    } else {
        logoFicheiro = ficheiroLogo();
        CacheImagens::permitirLocal(enderecoLogo());
    }
    pintar();
    Tema::avisarMarca();
}

QCoro::Task<bool> Brand::tratarLogo() {
    if (logo) {
        // Only a web address: an address from the service must not make the
        // app read a local file (file:, qrc:) and keep a copy of it.
        const QString endereco = *logo;
        const QUrl url(endereco);
        const QString esquema = url.scheme().toLower();
        if (!url.isValid() || (esquema != QLatin1String("https") && esquema != QLatin1String("http")) ||
            url.host().isEmpty())
            co_return false;
        http::Pedido p;
        p.url = url;
        p.prazo = prazoLogo;
        // A body past the bound ends the download there: a 50 MB "logo" never sits in memory.
        p.limite = kLogoMaximo;
        p.seguirRedirecionamentos = true;  // an image host's; it carries no credentials
        const auto r = co_await http::pedir(p);
        if (!r.ok() || r->status != 200) co_return false;
        const QByteArray& corpo = r->corpo;
        if (corpo.size() < kLogoMinimo || corpo.size() > kLogoMaximo || !pareceImagem(corpo)) co_return false;
        if (!ficheiro::gravar(ficheiroLogo(), corpo)) co_return false;
        logoFicheiro = ficheiroLogo();
        CacheImagens::permitirLocal(enderecoLogo());
        logoOk = endereco;
        // Written first, forgotten after: an emblem that reloads at once reads the new file.
        CacheImagens::esquecer(enderecoLogo());
        co_return true;
    }
    logoOk.reset();
    if (!QFile::exists(ficheiroLogo())) co_return false;
    QFile::remove(ficheiroLogo());
    logoFicheiro.reset();
    CacheImagens::esquecer(enderecoLogo());
    co_return true;
}

QCoro::Task<> Brand::doServidor(std::optional<QJsonValue> valor) {
    if (!valor || !valor->isObject()) co_return;
    const std::optional<QString> nomeAntes = nome;
    const std::optional<QString> suporteAntes = suporte;
    const std::optional<QColor> acentoAntes = acento;
    aplicarMapa(valor->toObject());
    bool logoMudou = false;
    if (logo != logoOk) logoMudou = co_await tratarLogo();
    guardar();
    if (nome == nomeAntes && suporte == suporteAntes && acento == acentoAntes && !logoMudou) co_return;
    pintar();
    Tema::marcaAlterada();
    if (nome != nomeAntes) MacTitulo::definir(nomeNoEcra());
}

QString Brand::nomeNoEcra() { return cortado(nomeOuProduto(), kNomeMaximo).value_or(QString()); }

QString Brand::suporteNoEcra() { return cortado(suporte, kSuporteMaximo).value_or(QString()); }

QString Brand::inicial() {
    const QString t = nomeOuProduto().trimmed();
    if (t.isEmpty()) return QStringLiteral("V");
    return grafemas(t, 1).toUpper();
}

void Brand::reiniciar() {
    nome.reset();
    acento.reset();
    logo.reset();
    logoOk.reset();
    suporte.reset();
    logoFicheiro.reset();
    versao = 0;
    prazoLogo = std::chrono::milliseconds(20000);
    Tema::avisarMarca();
}

}  // namespace velora
