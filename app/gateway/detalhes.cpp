// Film and series details, and a series' seasons and episodes.
#include "gateway.h"
#include "base/json_leniente.h"
#include "pedido.h"

#include <QMap>
#include <algorithm>

namespace velora {
QCoro::Task<VodInfo> Gateway::vodInfo(QString id) {
    const auto corpo =
        co_await pedido::getJson("/api/v1/xt?action=get_vod_info&vod_id=" + componente(id), Operacao::VodInfo);
    // (Plain ifs: g++ 12 mishandles temporaries of conditionals in coroutines.)
    if (!corpo) co_return VodInfo::empty();
    co_return VodInfo::deFilme(*corpo).value_or(VodInfo::empty());
}

QCoro::Task<VodInfo> Gateway::seriesInfo(QString id) {
    const auto corpo =
        co_await pedido::getJson("/api/v1/xt?action=get_series_info&series_id=" + componente(id), Operacao::SeriesInfo);
    if (!corpo) co_return VodInfo::empty();
    co_return VodInfo::deSerie(*corpo).value_or(VodInfo::empty());
}

QCoro::Task<Resultado<QList<XtTemporada>>> Gateway::temporadas(QString seriesId) {
    const auto r = co_await pedido::get("/api/v1/xt?action=get_series_info&series_id=" + componente(seriesId),
                                        Operacao::Temporadas);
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
        const auto especiais =
            std::find_if(temporadas.begin(), temporadas.end(), [](const XtTemporada& t) { return t.number == 0; });
        if (especiais != temporadas.end()) {
            XtTemporada t = std::move(*especiais);
            temporadas.erase(especiais);
            temporadas.append(std::move(t));
        }
    }
    return temporadas;
}

// The readers of the details' fields belong to the values they fill.
QStringList Gateway::subLangs(const QJsonValue& subtitles) { return VodInfo::subLangs(subtitles); }
QString Gateway::firstOf(const QJsonValue& v) { return VodInfo::firstOf(v); }
QString Gateway::duracao(const QJsonObject& info) { return XtEpisode::duracao(info); }
QString Gateway::tituloEp(const QJsonValue& titulo, qint64 numero) { return XtEpisode::tituloEp(titulo, numero); }

}  // namespace velora
