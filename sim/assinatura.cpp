/*
 * Signs a request's time and target, and checks the signature a request carries. The check rejects
 * malformed and stale times first, then signs again with the parsed time and compares the two hex
 * texts.
 */
#include "assinatura.h"

#include <QMessageAuthenticationCode>

#include <openssl/crypto.h>

namespace velora::sim {

QByteArray assinatura(const QByteArray& segredo, qint64 ts, const QString& alvo) {
    const QByteArray mensagem = QByteArray::number(ts) + '.' + alvo.toUtf8();
    return QMessageAuthenticationCode::hash(mensagem, segredo, QCryptographicHash::Sha256).toHex();
}

QString verificarAssinatura(const Pedido& p, const QByteArray& segredo, qint64 agora, qint64 toleranciaS) {
    const QString textoTs = p.cabecalho(QStringLiteral("X-VL-Ts"));
    const QByteArray sig = p.cabecalho(QStringLiteral("X-VL-Sig")).toLatin1();
    if (textoTs.isEmpty() || sig.isEmpty()) return QStringLiteral("missing signature");
    // Plain decimal digits only: no sign, no blanks, nothing the integer parser would forgive.
    for (QChar c : textoTs)
        if (!c.isDigit() || c.unicode() > 0x7f) return QStringLiteral("bad timestamp");
    bool ok = false;
    const qint64 ts = textoTs.toLongLong(&ok);
    // The signed text is rebuilt from the number, so "007" would be checked as "7"; refusing
    // leading zeros leaves one spelling per time, and a lone "0" still passes.
    if (!ok || (textoTs.size() > 1 && textoTs.front() == u'0')) return QStringLiteral("bad timestamp");
    if (ts > agora + toleranciaS || ts < agora - toleranciaS) return QStringLiteral("stale timestamp");
    const QByteArray esperada = assinatura(segredo, ts, p.alvo());
    // Sizes are compared first because CRYPTO_memcmp reads sig.size() bytes from both buffers.
    if (sig.size() != esperada.size() || CRYPTO_memcmp(sig.constData(), esperada.constData(), sig.size()) != 0)
        return QStringLiteral("bad signature");
    return {};
}

}  // namespace velora::sim
