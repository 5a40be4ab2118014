// Catalogue listings: items of a category, categories of a kind, and the radio
// stations picked out of the live categories by name.
#include "gateway.h"
#include "listagem.h"
#include "pedido.h"
#include "base/reinicio.h"
#include "base/em_fundo.h"

#include <QCoroFuture>
#ifdef __GLIBC__
#include <malloc.h>
#endif
#include <QRegularExpression>
#include <QHash>
#include <QSet>

namespace velora {
namespace {

// The last whole listing ("*") of each kind. A new one equal to it is handed
// out as this same list, so the sections and the search page that hold the
// whole catalogue share one copy instead of holding one each.
QHash<QString, QList<XtItem>> listagensInteiras;

// Tests run many flows in one process: the listings are forgotten between them.
[[maybe_unused]] const bool registado = Reinicio::registar([] { listagensInteiras.clear(); });

// One listing through the catalogue proxy, read as it arrives (see listagem.h).
// The same URL, headers and time-out as Gateway::xt, and the same failures.
QCoro::Task<Resultado<ResultadoListagem>> listar(QString action, Gateway::Params params, LeitorListagem::Forma forma,
                                                 QString kind, Cancelamento cancelamento = {}) {
    // Only a body in a charset other than UTF-8 is kept whole and counts
    // against the operation's bound; a UTF-8 one is bounded by the reader's
    // element bounds.
    http::Pedido p = pedido::montar(Gateway::caminhoXt(action, params), Gateway::Operacao::Xt);

    LeituraEmFundo leitura(forma, std::move(kind));
    // Given up: the exchange is aborted and the worker drops what it holds.
    p.cancelamento = cancelamento;
    cancelamento.aoCancelar(leitura.cancelador());
    std::function<void(QByteArray)> parte = [&leitura](QByteArray b) { leitura.acrescentar(std::move(b)); };
    std::function<bool()> cheia = [&leitura] { return leitura.cheia(); };
    std::function<bool()> recusada = [&leitura] { return leitura.recusada(); };
    const auto r = co_await http::pedirEmPartes(p, std::move(parte), std::move(cheia), std::move(recusada));
    // The reader's refusal is the cause when it stopped the fetching.
    if (cancelamento.pedido()) {
        Falha f = Falha::rede(QStringLiteral("listagem cancelada"));
        co_return f;
    }
    if (!r.ok() && leitura.recusada()) {
        const ResultadoListagem lido = co_await leitura.terminar();
        Falha f = Falha::formato(lido.erro);
        co_return f;
    }
    if (!r.ok()) {
        Falha f = r.falha();
        co_return f;
    }
    if (r->status != 200) {
        Falha f = Gateway::falhaXt(r->status);
        co_return f;
    }
    ResultadoListagem lido = co_await leitura.terminar();
    if (!lido.ok()) {
        Falha f = Falha::formato(lido.erro);
        co_return f;
    }
    co_return lido;
}

}  // namespace

QString Gateway::acaoItems(const QString& kind) {
    if (kind == QLatin1String("live")) return QStringLiteral("get_live_streams");
    if (kind == QLatin1String("movie")) return QStringLiteral("get_vod_streams");
    return QStringLiteral("get_series");
}

QString Gateway::acaoCategorias(const QString& kind) {
    if (kind == QLatin1String("live")) return QStringLiteral("get_live_categories");
    if (kind == QLatin1String("movie")) return QStringLiteral("get_vod_categories");
    return QStringLiteral("get_series_categories");
}

bool Gateway::eCategoriaRadio(const QString& nome) {
    // "fm" only as a word of its own: FM Clássica is radio, FMX Sports is not.
    static const QRegularExpression re(QStringLiteral(R"(r[áa]dio|radio|\bfm\b)"),
                                       QRegularExpression::CaseInsensitiveOption);
    return re.match(nome).hasMatch();
}

QCoro::Task<Resultado<QList<XtItem>>> Gateway::items(QString kind, QString categoryId, Cancelamento cancelamento) {
    Params params;
    if (categoryId != QLatin1String("*")) params.append({QStringLiteral("category_id"), categoryId});
    auto r = co_await listar(acaoItems(kind), params, LeitorListagem::Forma::Itens, kind, std::move(cancelamento));
    if (!r.ok()) {
        Falha f = r.falha();
        co_return f;
    }
    QList<XtItem> itens = std::move(r->itens);
    if (categoryId != QLatin1String("*")) co_return itens;
    // The same whole listing again (the search page opening over the grids,
    // a chip back on "Todos"): hand out the copy already held. Comparing
    // 150 000 items takes milliseconds, so it runs on a worker.
    const QList<XtItem> anterior = listagensInteiras.value(kind);
    if (!anterior.isEmpty() && anterior.size() == itens.size()) {
        auto comparacao = emFundo([anterior, itens] { return anterior == itens; });
        const bool iguais = co_await comparacao;
        if (iguais) {
            // The new copy (tens of megabytes for 150 000 films) goes on the
            // worker, and the freed memory back to the system: otherwise the
            // process keeps it, as if the listing were held twice after all.
            emFundo([lixo = std::move(itens)]() mutable {
                lixo = QList<XtItem>();
#ifdef __GLIBC__
                malloc_trim(0);
#endif
            });
            QList<XtItem> partilhada = anterior;
            co_return partilhada;
        }
    }
    listagensInteiras.insert(kind, itens);
    co_return itens;
}

QCoro::Task<Resultado<QList<XtCat>>> Gateway::categories(QString kind) {
    Params semParametros;
    auto r = co_await listar(acaoCategorias(kind), std::move(semParametros), LeitorListagem::Forma::Categorias, kind);
    if (!r.ok()) {
        Falha f = r.falha();
        co_return f;
    }
    QList<XtCat> cats;
    cats.reserve(r->categorias.size() + 1);
    cats.append(XtCat::todos());
    cats.append(r->categorias);
    co_return cats;
}

QCoro::Task<Resultado<QList<XtItem>>> Gateway::radio() {
    const auto cats = co_await categories(QStringLiteral("live"));
    if (!cats.ok()) {  // without the categories there is nothing to ask
        Falha f = cats.falha();
        co_return f;
    }
    QList<XtCat> deRadio;
    for (const XtCat& c : cats.valor()) {
        if (!c.eTodos() && eCategoriaRadio(c.name)) deRadio.append(c);
        if (deRadio.size() == 25) break;  // bounds the time the sequence of requests takes
    }
    QList<XtItem> estacoes;
    QSet<QString> vistas;
    for (const XtCat& c : deRadio) {
        // One request at a time; a failing category costs only its own stations.
        auto daCategoria = co_await items(QStringLiteral("live"), c.id);
        if (!daCategoria.ok()) continue;
        for (XtItem& it : daCategoria.valor()) {
            if (vistas.contains(it.id)) continue;  // the same station under two categories
            vistas.insert(it.id);
            estacoes.append(std::move(it));
        }
    }
    co_return estacoes;
}

}  // namespace velora
