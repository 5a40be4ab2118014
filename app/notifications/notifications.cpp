#include "notifications.h"

#include "gateway/gateway.h"
#include "base/json_leniente.h"
#include "base/app_paths.h"
#include "base/ficheiro_atomico.h"
#include "base/mac_platform.h"
#include "base/reinicio.h"
#include "base/relogio.h"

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
    auto r = co_await Gateway::items(kind, QStringLiteral("*"));
    QList<XtItem> itens;
    if (r.ok()) itens = std::move(r).valor();
    co_return itens;
}

}  // namespace

struct ContentNotificationsReinicio {
    static void reiniciar() {
        ContentNotifications::s_lastSeen = 0;
        ContentNotifications::s_lastAnnounced = 0;
        ContentNotifications::s_carregado = false;
        ContentNotifications::definirFresh({});
    }
};

namespace {
[[maybe_unused]] const bool registado = Reinicio::registar(&ContentNotificationsReinicio::reiniciar);
}  // namespace

ContentNotifications* ContentNotifications::instancia() {
    static auto* c = new ContentNotifications;
    return c;
}

ContentNotifications* ContentNotifications::create(QQmlEngine*, QJSEngine*) {
    QQmlEngine::setObjectOwnership(instancia(), QQmlEngine::CppOwnership);
    return instancia();
}

void ContentNotifications::definirFresh(QList<XtItem> itens) {
    const bool igual = itens.isEmpty() && s_fresh.isEmpty();
    s_fresh = std::move(itens);
    if (!igual) emit instancia()->changed();
}

QString ContentNotifications::file() { return AppPaths::file(QStringLiteral("notif.json")); }

qint64 ContentNotifications::now() { return Relogio::agora(); }

QCoro::Task<> ContentNotifications::init() {
    if (const auto bytes = ficheiro::ler(file())) {
        const Marcas marcas = ler(*bytes);
        if (marcas.lastSeen) s_lastSeen = *marcas.lastSeen;
        if (marcas.lastAnnounced) s_lastAnnounced = *marcas.lastAnnounced;
    }
    // A mark well ahead of the clock (written while the clock was wrong, or by
    // hand) would keep everything from being new or announced until that day
    // comes: it is brought back to now. Marks a little ahead are left alone;
    // the service's clock may run ahead of ours and an announced item must not
    // be announced again.
    const qint64 limite = now() + kFolgaS;
    if (s_lastSeen > limite) {
        s_lastSeen = now();
        save();
    }
    if (s_lastAnnounced > limite) {
        s_lastAnnounced = now();
        save();
    }
    // A stored 0 counts as missing.
    if (s_lastSeen == 0) {
        s_lastSeen = now() - kSemanaS;
        save();
    }
    if (s_lastAnnounced == 0) {
        s_lastAnnounced = s_lastSeen;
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

        const qint64 desde = s_lastSeen;
        // A date far in the future is a fault of the service: such an item would
        // stay new after every look and drag the announcement mark with it.
        const qint64 limite = now() + kFolgaS;
        QList<XtItem> novos;
        for (XtItem& it : todos)
            if (it.added != 0 && it.added > desde && it.added <= limite) novos.append(std::move(it));
        const qsizetype n = std::min<qsizetype>(novos.size(), kMaximo);
        std::partial_sort(novos.begin(), novos.begin() + n, novos.end(),
                          [](const XtItem& a, const XtItem& b) { return a.added > b.added; });
        novos.resize(n);
        definirFresh(std::move(novos));
        s_carregado = true;
    } catch (const std::exception&) {
        // the new items and the loaded mark stay as they were
    }
}

int ContentNotifications::count() { return int(s_fresh.size()); }

QList<XtItem> ContentNotifications::items() { return s_fresh; }

void ContentNotifications::markSeen() {
    s_lastSeen = now();
    save();
    definirFresh({});
}

QList<XtItem> ContentNotifications::porAnunciar() {
    QList<XtItem> r;
    for (const XtItem& it : s_fresh)
        if (it.added > s_lastAnnounced) r.append(it);
    return r;
}

void ContentNotifications::markAnnounced() {
    qint64 maisNovo = s_lastAnnounced;
    for (const XtItem& it : s_fresh) maisNovo = std::max(maisNovo, it.added);
    if (maisNovo == s_lastAnnounced) return;
    s_lastAnnounced = maisNovo;
    save();
}

QString ContentNotifications::titulo(int n) {
    if (n == 1) return QStringLiteral("Chegou 1 novidade");
    return QStringLiteral("Chegaram %1 novidades").arg(n);
}

QCoro::Task<> ContentNotifications::toastMac(int n, QString corpo) {
    if (n <= 0) co_return;
    // (Plain statements, no conditional expressions: g++ 12 frees their
    // temporaries too early in coroutines, which corrupted the heap here.)
    QString t = titulo(n);
    if (corpo.isEmpty()) corpo = QStringLiteral("Filmes e series novos no catalogo.");
    co_await MacPlatform::notify(t, corpo);
}

void ContentNotifications::save() { ficheiro::gravar(file(), codificar(s_lastSeen, s_lastAnnounced)); }

ContentNotifications::Marcas ContentNotifications::ler(const QByteArray& bytes) {
    Marcas marcas;
    if (const auto v = json::ler(bytes); v && v->isObject()) {
        const QJsonObject o = v->toObject();
        marcas.lastSeen = inteiro(o, QLatin1String("lastSeen"));
        marcas.lastAnnounced = inteiro(o, QLatin1String("lastAnnounced"));
    }
    return marcas;
}

QByteArray ContentNotifications::codificar(qint64 lastSeen, qint64 lastAnnounced) {
    return json::objetoOrdenado(
        {{QStringLiteral("lastSeen"), lastSeen}, {QStringLiteral("lastAnnounced"), lastAnnounced}});
}

}  // namespace velora
