/*
 * Turns raw request text into decoded parameters and header lookups, and builds the common
 * answers; parameter lookups go through parametros(), which decodes the whole query again on each
 * call.
 */
#include "pedido.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace velora::sim {

QString decodificarComponente(QByteArrayView bruto) {
    QByteArray b = bruto.toByteArray();
    // Plus signs become spaces before percent-decoding, so an encoded plus survives: "a%2Bb+c"
    // gives "a+b c".
    b.replace('+', ' ');
    return QString::fromUtf8(QByteArray::fromPercentEncoding(b));
}

QString Pedido::cabecalho(const QString& nome) const {
    for (const auto& [n, v] : cabecalhos)
        if (n.compare(nome, Qt::CaseInsensitive) == 0) return v;
    return {};
}

QList<QPair<QString, QString>> Pedido::parametros() const {
    QList<QPair<QString, QString>> lista;
    const QByteArray q = query.toUtf8();
    // Splitting comes before decoding, so an encoded "%26" or "%3D" stays inside its value. The
    // first "=" separates: "a=b=c" gives "a" and "b=c", and a bare "flag" gives an empty value.
    for (const QByteArray& par : q.split('&')) {
        if (par.isEmpty()) continue;
        const qsizetype igual = par.indexOf('=');
        if (igual < 0) lista.append({decodificarComponente(par), QString()});
        else
            lista.append({decodificarComponente(QByteArrayView(par).first(igual)),
                          decodificarComponente(QByteArrayView(par).sliced(igual + 1))});
    }
    return lista;
}

// An absent parameter and one without a value both give empty text; temParametro() tells them
// apart.
QString Pedido::parametro(const QString& nome) const {
    for (const auto& [n, v] : parametros())
        if (n == nome) return v;
    return {};
}

bool Pedido::temParametro(const QString& nome) const {
    for (const auto& [n, v] : parametros())
        if (n == nome) return true;
    return false;
}

Resposta Resposta::json(int status, const QByteArray& corpo) {
    Resposta r;
    r.status = status;
    r.corpo = corpo;
    return r;
}

Resposta Resposta::redirecao(const QString& para, int status) {
    Resposta r;
    r.status = status;
    r.tipo = "text/plain";
    r.cabecalhos.append({QByteArray("Location"), para.toUtf8()});
    return r;
}

Resposta Resposta::erro(int status, const QString& mensagem) {
    return json(status, QJsonDocument(QJsonObject{{"error", mensagem}}).toJson(QJsonDocument::Compact));
}

}  // namespace velora::sim
