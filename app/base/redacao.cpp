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
}  // namespace

QString texto(const QString& t) {
    static const RE url(QStringLiteral(R"(\b(?:https?|rtmp|rtsp|ftp)://[^\s"\x27<>]+)"), RE::CaseInsensitiveOption);
    static const RE auth(QStringLiteral(R"(((?:authorization|auth)\s*[:=]\s*(?:bearer\s+)?)[^\s,;&]+)"),
                         RE::CaseInsensitiveOption);
    static const RE cred(QStringLiteral(R"(((?:user(?:name)?|pass(?:word)?|token)\s*[:=]\s*)[^\s,;&]+)"),
                         RE::CaseInsensitiveOption);
    QString r = t;
    r.replace(url, QStringLiteral("<url>"));
    r.replace(auth, QStringLiteral("\\1<hidden>"));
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
