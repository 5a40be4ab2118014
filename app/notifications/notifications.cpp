#include "notifications.h"

#include "gateway/gateway.h"
#include "gateway/json_leniente.h"
#include "shell/app_paths.h"
#include "shell/ficheiro_atomico.h"
#include "shell/mac_platform.h"

#include <QDateTime>
#include <algorithm>
#include <limits>

namespace velora {
namespace {

// A member that is a whole number (1.7e9 is; 1.5 and "1700000000" are not).
std::optional<qint64> inteiro(const QJsonObject& o, QLatin1String chave) {
    const QJsonValue v = o.value(chave);
    if (!v.isDouble()) return std::nullopt;
    constexpr qint64 kSentinela = std::numeric_limits<qint64>::min();
    const qint64 n = v.toInteger(kSentinela);
    if (n == kSentinela) return std::nullopt;
    return n;
}

// A listing that fails counts as empty.
QCoro::Task<QList<XtItem>> listagemOuNada(QString kind) {
    try {
        co_return co_await Gateway::items(kind, QStringLiteral("*"));
    } catch (const std::exception&) {
        co_return QList<XtItem>{};
    }
}

}  // namespace

QString ContentNotifications::file() { return AppPaths::file(QStringLiteral("notif.json")); }

qint64 ContentNotifications::now() { return relogio ? relogio() : QDateTime::currentSecsSinceEpoch(); }

QCoro::Task<> ContentNotifications::init() {
    if (const auto bytes = ficheiro::ler(file())) {
        if (const auto v = json::ler(*bytes); v && v->isObject()) {
            const QJsonObject o = v->toObject();
            if (const auto s = inteiro(o, QLatin1String("lastSeen"))) lastSeen = *s;
            if (const auto a = inteiro(o, QLatin1String("lastAnnounced"))) lastAnnounced = *a;
        }
    }
    // A stored 0 counts as missing.
    if (lastSeen == 0) {
        lastSeen = now() - kSemanaS;
        save();
    }
    if (lastAnnounced == 0) {
        lastAnnounced = lastSeen;
        save();
    }
    co_return;
}

QCoro::Task<> ContentNotifications::refresh() {
    try {
        // Both listings at once (tasks start when called); each failure is empty.
        auto filmes = listagemOuNada(QStringLiteral("movie"));
        auto series = listagemOuNada(QStringLiteral("series"));
        QList<XtItem> todos = co_await std::move(filmes);
        todos.append(co_await std::move(series));

        const qint64 desde = lastSeen;
        QList<XtItem> novos;
        for (XtItem& it : todos)
            if (it.added != 0 && it.added > desde) novos.append(std::move(it));
        const qsizetype n = std::min<qsizetype>(novos.size(), kMaximo);
        std::partial_sort(novos.begin(), novos.begin() + n, novos.end(),
                          [](const XtItem& a, const XtItem& b) { return a.added > b.added; });
        novos.resize(n);
        fresh = std::move(novos);
        carregado = true;
    } catch (const std::exception&) {
        // fresh and carregado stay as they were
    }
}

int ContentNotifications::count() { return int(fresh.size()); }

QList<XtItem> ContentNotifications::items() { return fresh; }

void ContentNotifications::markSeen() {
    lastSeen = now();
    fresh.clear();
    save();
}

QList<XtItem> ContentNotifications::porAnunciar() {
    QList<XtItem> r;
    for (const XtItem& it : fresh)
        if (it.added > lastAnnounced) r.append(it);
    return r;
}

void ContentNotifications::markAnnounced() {
    qint64 maisNovo = lastAnnounced;
    for (const XtItem& it : fresh) maisNovo = std::max(maisNovo, it.added);
    if (maisNovo == lastAnnounced) return;
    lastAnnounced = maisNovo;
    save();
}

QCoro::Task<> ContentNotifications::toastMac(int n, QString corpo) {
    if (n <= 0) co_return;
    // (Plain ifs, no conditional expressions: g++ 12 frees their temporaries
    // too early in coroutines, which corrupted the heap here.)
    QString titulo = QStringLiteral("Chegou 1 novidade");
    if (n != 1) titulo = QStringLiteral("Chegaram %1 novidades").arg(n);
    if (corpo.isEmpty()) corpo = QStringLiteral("Filmes e series novos no catalogo.");
    co_await MacPlatform::notify(titulo, corpo);
}

void ContentNotifications::save() {
    ficheiro::gravar(file(), json::objetoOrdenado({{QStringLiteral("lastSeen"), lastSeen},
                                                   {QStringLiteral("lastAnnounced"), lastAnnounced}}));
}

void ContentNotifications::reiniciarParaTestes() {
    lastSeen = 0;
    lastAnnounced = 0;
    fresh.clear();
    carregado = false;
    relogio = nullptr;
}

}  // namespace velora
