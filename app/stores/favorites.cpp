/*
 * Keeps the favourites in one class-level list of ordered key and value texts. Reading the file
 * fills it once; after that, each toggle alters the list, rewrites the whole file and then
 * notifies through the single instance. An entry is identified by kind and id together, found by a
 * linear search. Keys outside the five known ones are carried through reading and writing, so a
 * rewrite does not lose them.
 */
#include "favorites.h"

#include "base/json_leniente.h"
#include "base/app_paths.h"
#include "base/ficheiro_atomico.h"
#include "base/reinicio.h"

#include <QJsonArray>
#include <QJsonObject>

namespace velora {
namespace {

const QStringList kChaves = {QStringLiteral("kind"), QStringLiteral("id"), QStringLiteral("name"),
                             QStringLiteral("icon"), QStringLiteral("url")};

QString valor(const Favorites::Entrada& e, QStringView chave) {
    for (const auto& [k, v] : e)
        if (k == chave) return v;
    return {};
}

// Tells an absent key from one stored with empty text, which valor alone cannot do.
bool temValor(const Favorites::Entrada& e, QStringView chave) {
    for (const auto& par : e)
        if (par.first == chave) return true;
    return false;
}

// Every value of a stored entry is taken as text; unlike elsewhere, null is
// the text "null" here.
QString comoTexto(const QJsonValue& v) { return v.isNull() ? QStringLiteral("null") : json::texto(v); }

// (Outside the coroutine: g++ 12 cannot take braced lists inside one.)
Favorites::Entrada entradaDe(const XtItem& item) {
    return {{QStringLiteral("kind"), item.kind},
            {QStringLiteral("id"), item.id},
            {QStringLiteral("name"), item.name},
            {QStringLiteral("icon"), item.icon().value_or(QString())},
            {QStringLiteral("url"), item.url()}};
}

}  // namespace

// Declared outside the unnamed namespace because the friend declaration in the header names
// velora::FavoritesReinicio; inside it, this would be another type without access to the private
// reiniciar.
struct FavoritesReinicio {
    static void reiniciar() { Favorites::reiniciar(); }
};

namespace {
[[maybe_unused]] const bool registado = Reinicio::registar(&FavoritesReinicio::reiniciar);
}  // namespace

Favorites* Favorites::instancia() {
    static auto* f = new Favorites;
    return f;
}

Favorites* Favorites::create(QQmlEngine*, QJSEngine*) {
    // The instance outlives any engine, so QML must not take ownership and delete it.
    QQmlEngine::setObjectOwnership(instancia(), QQmlEngine::CppOwnership);
    return instancia();
}

void Favorites::avisar(const QString& kind, const QString& id) {
    Favorites* f = instancia();
    // The version goes up before the signals, so a binding woken by mudou already reads the new
    // number.
    ++f->m_versao;
    emit f->alterado(kind, id);
    emit f->mudou();
}

QString Favorites::ficheiro() { return AppPaths::file(QStringLiteral("favs.json")); }

QCoro::Task<> Favorites::load() {
    if (s_carregado) co_return;
    // Set before reading, so a missing or unreadable file is not tried again until reiniciar
    // clears the flag.
    s_carregado = true;
    const auto bytes = ficheiro::ler(ficheiro(), kMaximoFicheiro);
    if (!bytes) co_return;
    s_items = ler(*bytes);
    // Empty kind and id mean that the list as a whole changed, not one item.
    if (!s_items.isEmpty()) avisar(QString(), QString());
}

QList<Favorites::Entrada> Favorites::ler(const QByteArray& bytes) {
    QList<Entrada> itens;
    const auto v = json::ler(bytes);
    if (!v || !v->isArray()) return itens;
    for (const QJsonValue& e : v->toArray()) {
        if (!e.isObject()) continue;
        const QJsonObject o = e.toObject();
        // Our keys first, in their order, then any others (a repeated key
        // keeps its last value, as Qt reads it).
        Entrada entrada;
        for (const QString& k : kChaves)
            if (o.contains(k)) entrada.append({k, comoTexto(o.value(k))});
        // QJsonObject iterates in key order, so the extra keys come out sorted, whatever their
        // order in the file.
        for (auto it = o.begin(); it != o.end(); ++it)
            if (!kChaves.contains(it.key())) entrada.append({it.key(), comoTexto(it.value())});
        itens.append(entrada);
    }
    return itens;
}

// Our five keys first, in their order, then anything else the entry holds.
QByteArray Favorites::codificar(const QList<Entrada>& itens) {
    QByteArray out("[");
    for (qsizetype i = 0; i < itens.size(); ++i) {
        if (i) out += ',';
        QList<QPair<QString, QJsonValue>> membros;
        // A known key the entry lacks is left out, not written as empty text, so an entry read
        // without "icon" is written without it. Values go out as JSON strings: an extra key read
        // as the number 3 returns as "3".
        for (const QString& k : kChaves)
            if (temValor(itens[i], k)) membros.append({k, valor(itens[i], k)});
        for (const auto& [k, v] : itens[i])
            if (!kChaves.contains(k)) membros.append({k, v});
        out += json::objetoOrdenado(membros);
    }
    out += ']';
    return out;
}

void Favorites::toggle(const QVariantMap& item) {
    const XtItem it = XtItem::deQml(item);
    // Without both parts the entry could not be told from others, so the call changes nothing and
    // notifies nobody.
    if (it.kind.isEmpty() || it.id.isEmpty()) return;
    // The coroutine has no co_await, so the change, the save and the signals are all done when
    // this call returns.
    toggle(it);
}

bool Favorites::isFav(const QString& kind, const QString& id) {
    for (const Entrada& e : s_items)
        if (valor(e, u"kind") == kind && valor(e, u"id") == id) return true;
    return false;
}

QCoro::Task<> Favorites::toggle(XtItem item) {
    for (qsizetype i = 0; i < s_items.size(); ++i) {
        if (valor(s_items[i], u"kind") == item.kind && valor(s_items[i], u"id") == item.id) {
            // Listeners are told last, so what they read from the list, and the attempt to save
            // it, already reflect the removal. Returning at once also keeps the item from being
            // appended again below.
            s_items.removeAt(i);
            save();
            avisar(item.kind, item.id);
            co_return;
        }
    }
    s_items.append(entradaDe(item));
    save();
    avisar(item.kind, item.id);
}

QList<XtItem> Favorites::byKind(const QString& kind) {
    QList<XtItem> r;
    for (const Entrada& e : s_items) {
        // Skipping other kinds keeps the order in which the favourites were added.
        if (valor(e, u"kind") != kind) continue;
        XtItem it;
        it.kind = kind;
        it.id = valor(e, u"id");
        it.name = valor(e, u"name");
        it.setEnderecos(valor(e, u"icon").toUtf8(), valor(e, u"url").toUtf8());
        r.append(std::move(it));
    }
    return r;
}

void Favorites::save() { ficheiro::gravar(ficheiro(), codificar(s_items)); }

// Returns the store to its state before the first load, without signals and without touching the
// file, so the next load reads from disk again.
void Favorites::reiniciar() {
    s_items.clear();
    s_carregado = false;
    instancia()->m_versao = 0;
}

}  // namespace velora
