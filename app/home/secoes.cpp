/*
 * Keeps the sections' labels and icons in a constant table and converts it to a list of maps for
 * QML.
 */
#include "secoes.h"

namespace velora {
namespace {

struct Definicao {
    const char* rotulo;
    const char* icone;  // Material Icons ligature
};
// Rows follow the order of Secoes::Secao; a section added there without a row here would get null
// texts.
constexpr Definicao kSecoes[Secoes::Quantas] = {
    {"Direto", "live_tv"},       {"Guia", "calendar_month"},   {"Filmes", "movie"},
    {"Séries", "video_library"}, {"Resultados", "scoreboard"}, {"Rádio", "radio"},
};

}  // namespace

Secoes* Secoes::create(QQmlEngine*, QJSEngine*) { return new Secoes; }

QVariantList Secoes::lista() {
    QVariantList r;
    for (const auto& s : kSecoes) {
        r.append(QVariantMap{{QStringLiteral("rotulo"), QString::fromUtf8(s.rotulo)},
                             {QStringLiteral("icone"), QString::fromUtf8(s.icone)}});
    }
    return r;
}

}  // namespace velora
