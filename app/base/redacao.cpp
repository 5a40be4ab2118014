#include "redacao.h"

#include <QRegularExpression>

namespace velora::redacao {
namespace {
using RE = QRegularExpression;

const RE& credenciaisDeCaminho() {
    static const RE re(QStringLiteral(R"((/(?:live|movie|series)/)[^/\s"\x27<>]+/[^/\s"\x27<>]+(?=/))"),
                       RE::CaseInsensitiveOption);
    return re;
}

// Labels whose values are credentials. A label may stand in quotes (JSON, a
// quoted header) and so may its value: then the quotes stay and all they hold
// goes, blanks included.
const QString kRotulo = QStringLiteral(R"((?:user(?:name)?|pass(?:word|wd|phrase)?|token))");
const QString kRotuloAuth = QStringLiteral(R"((?:authorization|auth))");
const QString kSeparador = QStringLiteral(R"(["\x27]?\s*[:=]\s*)");
// The authorization scheme written before the credential itself ("Basic" is
// a word, the Base64 after it is the secret).
const QString kEsquemaAuth = QStringLiteral(R"((?:(?:bearer|basic|digest|negotiate|ntlm|token)\s+)?)");
// A quoted value: its opening quote (group 2) ends the label's part, then
// what it holds, backslash escapes included, then the closing quote (group 3).
const QString kAspa = QStringLiteral(R"((["\x27]))");
const QString kDentroDasAspas = QStringLiteral(R"()(?:\\.|(?!\2)[^\\])*(\2))");
// An unquoted value: up to a blank or a separator of parameters.
const QString kSolto = QStringLiteral(R"()[^\s,;&"\x27][^\s,;&]*)");

RE padrao(const QString& p) { return RE(p, RE::CaseInsensitiveOption); }
}  // namespace

QString texto(const QString& t) {
    static const RE url = padrao(QStringLiteral(R"(\b(?:https?|rtmp|rtsp|ftp)://[^\s"\x27<>]+)"));
    // The user and password of an address of any other scheme (udp, srt, mms,
    // ones not known yet); the rest of the address still helps to read the event.
    static const RE utilizadorDeEndereco = padrao(QStringLiteral(R"(\b([a-z][a-z0-9+.\-]*://)[^\s/?#"\x27<>]+@)"));
    static const RE authCitado =
        padrao(QLatin1Char('(') + kRotuloAuth + kSeparador + kAspa + kEsquemaAuth + kDentroDasAspas);
    static const RE auth = padrao(QLatin1Char('(') + kRotuloAuth + kSeparador + kEsquemaAuth + kSolto);
    static const RE credCitada = padrao(QLatin1Char('(') + kRotulo + kSeparador + kAspa + kDentroDasAspas);
    static const RE cred = padrao(QLatin1Char('(') + kRotulo + kSeparador + kSolto);
    QString r = t;
    r.replace(url, QStringLiteral("<url>"));
    r.replace(utilizadorDeEndereco, QStringLiteral("\\1<hidden>@"));
    r.replace(authCitado, QStringLiteral("\\1<hidden>\\3"));
    r.replace(auth, QStringLiteral("\\1<hidden>"));
    r.replace(credCitada, QStringLiteral("\\1<hidden>\\3"));
    r.replace(cred, QStringLiteral("\\1<hidden>"));
    r.replace(credenciaisDeCaminho(), QStringLiteral("\\1<hidden>/<hidden>"));
    return r;
}

QString caminho(const QString& endereco) {
    QString r = endereco;
    r.replace(credenciaisDeCaminho(), QStringLiteral("\\1<hidden>/<hidden>"));
    return r;
}

}  // namespace velora::redacao
