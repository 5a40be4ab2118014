// Film and series details, and a series' seasons and episodes.
#include "gateway.h"
#include "base/json_leniente.h"
#include "pedido.h"

#include <QMap>
#include <QRegularExpression>
#include <QtNumeric>
#include <algorithm>
#include <cmath>

namespace velora {
QCoro::Task<VodInfo> Gateway::vodInfo(QString id) {
    const auto corpo =
        co_await pedido::getJson("/api/v1/xt?action=get_vod_info&vod_id=" + componente(id), Operacao::VodInfo);
    // (Plain ifs: g++ 12 mishandles temporaries of conditionals in coroutines.)
    if (!corpo) co_return VodInfo::empty();
    co_return VodInfo::deFilme(*corpo).value_or(VodInfo::empty());
}

QCoro::Task<VodInfo> Gateway::seriesInfo(QString id) {
    const auto corpo = co_await pedido::getJson("/api/v1/xt?action=get_series_info&series_id=" + componente(id),
                                                Operacao::SeriesInfo);
    if (!corpo) co_return VodInfo::empty();
    co_return VodInfo::deSerie(*corpo).value_or(VodInfo::empty());
}

QCoro::Task<Resultado<QList<XtTemporada>>> Gateway::temporadas(QString seriesId) {
    const auto r =
        co_await pedido::get("/api/v1/xt?action=get_series_info&series_id=" + componente(seriesId), Operacao::Temporadas);
    if (!r.ok()) {
        Falha f = r.falha();
        co_return f;
    }
    const auto corpo = json::ler(r->corpoUtf8);
    if (!corpo || !corpo->isObject()) {
        Falha f = Falha::formato(QStringLiteral("resposta que não é um objeto JSON"));
        co_return f;
    }
    QList<XtTemporada> temporadas = lerTemporadas(corpo->toObject());
    co_return temporadas;
}

QList<XtTemporada> Gateway::lerTemporadas(const QJsonObject& corpo) {
    const QJsonValue episodios = corpo.value(QLatin1String("episodes"));
    if (!episodios.isObject()) return {};
    // Keys that parse to the same number share a season; a key that is not a
    // number is the specials season (0).
    QMap<qint64, QList<XtEpisode>> porNumero;
    const QJsonObject porChave = episodios.toObject();
    for (auto it = porChave.begin(); it != porChave.end(); ++it) {
        if (!it.value().isArray()) continue;
        const qint64 numero = json::inteiroDeTexto(it.key());
        for (const QJsonValue& e : it.value().toArray())
            if (e.isObject()) porNumero[numero].append(XtEpisode::fromJson(e.toObject()));
    }
    QList<XtTemporada> temporadas;
    for (auto it = porNumero.begin(); it != porNumero.end(); ++it) {
        if (it.value().isEmpty()) continue;  // a season exists once it has an episode
        XtTemporada t{it.key(), it.value()};
        std::stable_sort(t.episodes.begin(), t.episodes.end(),
                         [](const XtEpisode& a, const XtEpisode& b) { return a.episodeNum < b.episodeNum; });
        temporadas.append(std::move(t));
    }
    // QMap keeps them ascending; the specials go last when there is more than one.
    if (temporadas.size() > 1) {
        const auto especiais = std::find_if(temporadas.begin(), temporadas.end(),
                                            [](const XtTemporada& t) { return t.number == 0; });
        if (especiais != temporadas.end()) {
            XtTemporada t = std::move(*especiais);
            temporadas.erase(especiais);
            temporadas.append(std::move(t));
        }
    }
    return temporadas;
}

QStringList Gateway::subLangs(const QJsonValue& subtitles) {
    QStringList r;
    if (!subtitles.isArray()) return r;
    for (const QJsonValue& e : subtitles.toArray()) {
        const QString lingua = (e.isObject() ? json::textoOu(e.toObject(), QStringLiteral("language"))
                                             : json::texto(e))
                                   .trimmed();
        if (!lingua.isEmpty() && !r.contains(lingua)) r.append(lingua);
    }
    return r;
}

QString Gateway::firstOf(const QJsonValue& v) {
    if (v.isArray()) {
        const QJsonArray a = v.toArray();
        return a.isEmpty() ? QString() : json::texto(a.first()).trimmed();
    }
    if (v.isString()) return v.toString().trimmed();
    return {};
}

QString Gateway::duracao(const QJsonObject& info) {
    const qint64 segundos = json::inteiroDeTexto(info.value(QLatin1String("duration_secs")));
    if (segundos > 0) return QStringLiteral("%1 min").arg(std::llround(double(segundos) / 60.0));
    const QStringList partes = json::texto(info.value(QLatin1String("duration"))).trimmed().split(u':');
    if (partes.size() != 3) return {};
    qint64 minutos = 0;
    // Absurd values that overflow give no duration rather than a wrapped one.
    if (qMulOverflow(partes[0].toLongLong(), qint64(60), &minutos) ||
        qAddOverflow(minutos, partes[1].toLongLong(), &minutos))
        return {};
    return minutos > 0 ? QStringLiteral("%1 min").arg(minutos) : QString();
}

QString Gateway::tituloEp(const QJsonValue& titulo, qint64 numero) {
    // A leading series name and season-and-episode code, with the separator
    // after it, is cut off: "Série X S01E05 - O Regresso" gives "O Regresso".
    static const QRegularExpression codigo(QStringLiteral(R"(^.*?\bS\d{1,4}\s*E\d{1,4}\b\s*[-–:]?\s*)"),
                                           QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression generico(QStringLiteral(R"(^Episode\s*\d*$)"),
                                             QRegularExpression::CaseInsensitiveOption);
    QString t = json::texto(titulo).trimmed();
    if (const auto m = codigo.match(t); m.hasMatch()) t = t.mid(m.capturedEnd()).trimmed();
    if (!t.isEmpty() && !generico.match(t).hasMatch()) return t;
    return QStringLiteral("Episódio %1").arg(numero);
}

}  // namespace velora
