// Programme guide: the programme on air per channel (cached while on air),
// the day guide, and the replay address of a past programme.
#include "gateway.h"
#include "base/json_leniente.h"
#include "pedido.h"
#include "base/reinicio.h"

#include <QRegularExpression>
#include <QStringDecoder>

namespace velora {
namespace {

// Channel id -> programme on air, while it is on air.
CacheAgora epgCache;

// Tests run many flows in one process: the guide is forgotten between them.
[[maybe_unused]] const bool registado = Reinicio::registar([] { epgCache.clear(); });

}  // namespace

std::optional<NowNext> Gateway::nowNextGuardado(const QString& streamId) { return epgCache.procurar(streamId); }

const CacheAgora& Gateway::guiaGuardado() { return epgCache; }

std::optional<QList<EpgEntry>> Gateway::lerGuia(const QJsonValue& corpo, bool diaInteiro) {
    QList<EpgEntry> r;
    const QJsonValue lista = corpo.toObject().value(QLatin1String("epg_listings"));
    if (!corpo.isObject() || !lista.isArray()) return r;
    for (const QJsonValue& e : lista.toArray()) {
        if (!e.isObject()) return std::nullopt;
        r.append(lerEpg(e.toObject(), diaInteiro));
    }
    return r;
}

QString Gateway::hhmm(const QString& texto) {
    static const QRegularExpression re(QStringLiteral(R"((\d{2}):(\d{2}))"));
    const auto m = re.match(texto);
    return m.hasMatch() ? m.captured(1) + u':' + m.captured(2) : QString();
}

QString Gateway::dec(const QString& texto) {
    // Titles and descriptions come Base64-encoded; anything that does not decode
    // to valid UTF-8 is shown as it was sent.
    for (const QChar c : texto)
        if (c.unicode() > 0x7F) return texto;  // Base64 is ASCII
    // Whole groups of four only: Qt would also take "T" (to nothing) or
    // "Jornal" (to four stray bytes), and a short plain title must stay as it is.
    if (texto.size() % 4 != 0) return texto;
    const auto b64 = QByteArray::fromBase64Encoding(texto.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!b64) return texto;
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString decodificado = utf8.decode(*b64);
    if (utf8.hasError()) return texto;
    return decodificado.trimmed();
}

EpgEntry Gateway::lerEpg(const QJsonObject& o, bool diaInteiro) {
    EpgEntry e;
    e.start = hhmm(json::texto(o.value(QLatin1String("start"))));
    if (diaInteiro) {
        const auto fim = json::primeiro(o, {"end", "stop"});
        e.end = fim ? hhmm(json::texto(*fim)) : QString();
    } else {
        e.end = hhmm(json::texto(o.value(QLatin1String("end"))));
    }
    e.title = dec(json::textoOu(o, QStringLiteral("title")));
    e.description = dec(json::textoOu(o, QStringLiteral("description")));
    e.nowPlaying = json::texto(o.value(QLatin1String("now_playing"))) == QLatin1String("1");
    if (diaInteiro) {
        e.startRaw = json::textoOu(o, QStringLiteral("start"));
        e.startTs = json::inteiroDeTexto(o.value(QLatin1String("start_timestamp")));
        const auto paragem = json::primeiro(o, {"stop_timestamp", "end_timestamp"});
        e.stopTs = paragem ? json::inteiroDeTexto(*paragem) : 0;
    }
    return e;
}

QCoro::Task<NowNext> Gateway::nowNext(QString streamId) {
    if (const auto guardado = epgCache.procurar(streamId)) co_return *guardado;
    NowNext nn;
    const auto corpo = co_await pedido::getJson(
        "/api/v1/xt?action=get_short_epg&stream_id=" + componente(streamId) + "&limit=2", Operacao::NowNext);
    if (corpo) {
        if (const auto entradas = lerGuia(*corpo, false); entradas && !entradas->isEmpty()) nn.now = entradas->first();
    }
    // A failure is kept too: the channel is not asked again during the process.
    epgCache.guardar(streamId, nn);
    co_return nn;
}

QCoro::Task<QList<EpgEntry>> Gateway::dayEpg(QString streamId) {
    const auto corpo = co_await pedido::getJson(
        "/api/v1/xt?action=get_simple_data_table&stream_id=" + componente(streamId), Operacao::DayEpg);
    QList<EpgEntry> entradas;
    if (corpo) entradas = lerGuia(*corpo, true).value_or(entradas);
    co_return entradas;
}

QCoro::Task<std::optional<QString>> Gateway::catchupUrl(QString streamId, EpgEntry entrada) {
    const QString inicio = entrada.catchupStart();
    const qint64 duracao =
        entrada.startTs > 0 && entrada.startTs < entrada.stopTs ? (entrada.stopTs - entrada.startTs) / 60 : 0;
    if (inicio.isEmpty() || duracao <= 0) co_return std::nullopt;
    const auto r = co_await pedido::get("/api/v1/stream?type=timeshift&id=" + componente(streamId) +
                                            "&start=" + componente(inicio) + "&duration=" + QByteArray::number(duracao),
                                        Operacao::CatchupUrl);
    if (!r.ok() || r->status != 200) co_return std::nullopt;
    co_return lerReplay(r->corpoUtf8);
}

std::optional<QString> Gateway::lerReplay(const QByteArray& corpo) {
    const auto valor = json::ler(corpo);
    if (!valor || !valor->isObject()) return std::nullopt;
    const QString url = json::texto(valor->toObject().value(QLatin1String("url")));
    if (url.isEmpty()) return std::nullopt;
    return url;
}

}  // namespace velora
