/*
 * Builds a player's audio or subtitle menu from what the player reports at the moment of the call;
 * nothing is kept between calls. The two fixed choices go ahead of the stream's tracks, then each
 * becomes a named entry, marked when its id equals the current one. nomeAtual() searches that same
 * menu, so a button's label and its menu agree.
 */
#include "faixas_leitor.h"

#include "leitor.h"

namespace velora::faixas {
namespace {

QString semFaixaDe(bool audio) { return audio ? QStringLiteral("Sem áudio") : QStringLiteral("Sem legendas"); }

// Same keys as entradasMenu() reads from a track. The texts can stay empty because nome()
// recognises these ids before looking at them.
QVariantMap escolha(const QString& id) {
    return {{QStringLiteral("id"), id}, {QStringLiteral("titulo"), QString()}, {QStringLiteral("lingua"), QString()}};
}

// The engine's order: the automatic choice, no track, then the stream's.
QVariantList completas(const Leitor& leitor, bool audio) {
    // With these two always present, menu() never shows the "Sem faixas" entry.
    QVariantList l{escolha(kAuto), escolha(kNenhuma)};
    l += audio ? leitor.faixasAudio() : leitor.faixasLegendas();
    return l;
}

}  // namespace

QString nome(const QString& id, const QString& titulo, const QString& lingua, const QString& semFaixa) {
    if (id == kNenhuma) return semFaixa;
    if (id == kAuto) return QStringLiteral("Automático");
    // Blank text counts as missing: " English " with "en" gives "English (en)", "en" alone gives
    // "en", and neither with id "3" gives "Faixa 3".
    const QString t = titulo.trimmed();
    const QString l = lingua.trimmed();
    if (!t.isEmpty() && !l.isEmpty()) return t + QStringLiteral(" (") + l + QLatin1Char(')');
    if (!t.isEmpty()) return t;
    if (!l.isEmpty()) return l;
    return QStringLiteral("Faixa ") + id;
}

QVariantList entradasMenu(const QVariantList& lista, const QString& atual, const QString& semFaixa) {
    QVariantList r;
    if (lista.isEmpty()) {
        r << QVariantMap{{QStringLiteral("id"), QString()},
                         {QStringLiteral("nome"), QStringLiteral("Sem faixas")},
                         {QStringLiteral("atual"), false},
                         {QStringLiteral("ativo"), false}};
        return r;
    }
    for (const QVariant& v : lista) {
        const QVariantMap f = v.toMap();
        const QString id = f.value(QStringLiteral("id")).toString();
        r << QVariantMap{{QStringLiteral("id"), id},
                         {QStringLiteral("nome"), nome(id, f.value(QStringLiteral("titulo")).toString(),
                                                       f.value(QStringLiteral("lingua")).toString(), semFaixa)},
                         {QStringLiteral("atual"), id == atual},
                         {QStringLiteral("ativo"), true}};
    }
    return r;
}

QVariantList menu(const Leitor& leitor, bool audio) {
    const QString atual = audio ? leitor.faixaAudio() : leitor.faixaLegendas();
    return entradasMenu(completas(leitor, audio), atual, semFaixaDe(audio));
}

QString nomeAtual(const Leitor& leitor, bool audio) {
    for (const QVariant& e : menu(leitor, audio))
        if (e.toMap().value(QStringLiteral("atual")).toBool())
            return e.toMap().value(QStringLiteral("nome")).toString();
    // Reached when the current id matches no entry.
    return {};
}

}  // namespace velora::faixas
