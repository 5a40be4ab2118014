/*
 * Produces JSON text straight into byte buffers, in two ways. The writer appends each value or key
 * after one shared check, which uses two flags to decide whether a comma is due, while a stack of
 * open containers tells which bracket closes next. The other way is a single scan over existing
 * JSON that copies the untouched stretches and splices one member in before the closing brace of
 * chosen objects. Quoted text in both goes through the same escaping function.
 */
#include "json_texto.h"

#include <QJsonDocument>
#include <QList>

#include <cmath>

namespace velora::sim {

void escreverTextoJson(QByteArray& saida, const QString& v) {
    static const char hex[] = "0123456789abcdef";
    const QByteArray u = v.toUtf8();
    saida.append('"');
    for (const char c : u) {
        switch (c) {
        case '"': saida.append("\\\""); break;
        case '\\': saida.append("\\\\"); break;
        case '\n': saida.append("\\n"); break;
        case '\r': saida.append("\\r"); break;
        case '\t': saida.append("\\t"); break;
        default:
            // The cast matters where char is signed: the bytes of a multi-byte UTF-8 character are
            // 0x80 or above and would compare as negative, so they would be escaped as control
            // characters.
            if (static_cast<unsigned char>(c) < 0x20) {
                saida.append("\\u00");
                saida.append(hex[(c >> 4) & 0xf]);
                saida.append(hex[c & 0xf]);
            } else {
                saida.append(c);
            }
        }
    }
    saida.append('"');
}

// A value straight after its key takes no comma, because the key already took it: in {"a":1,"b":2}
// the comma is written when chave("b") runs.
void EscritorJson::antesDeValor() {
    if (depoisDeChave_) {
        depoisDeChave_ = false;
        return;
    }
    if (!primeiro_) saida_.append(',');
    primeiro_ = false;
}

EscritorJson& EscritorJson::objeto() {
    antesDeValor();
    saida_.append('{');
    abertos_.append('{');
    primeiro_ = true;
    return *this;
}

EscritorJson& EscritorJson::lista() {
    antesDeValor();
    saida_.append('[');
    abertos_.append('[');
    primeiro_ = true;
    return *this;
}

// Needs an open container, as back() has nothing to read otherwise. The closed container counts as
// a value of its parent, so the next sibling gets a comma.
EscritorJson& EscritorJson::fim() {
    saida_.append(abertos_.back() == '{' ? '}' : ']');
    abertos_.chop(1);
    primeiro_ = false;
    return *this;
}

EscritorJson& EscritorJson::chave(const char* k) {
    antesDeValor();
    saida_.append('"').append(k).append("\":");
    depoisDeChave_ = true;
    return *this;
}

EscritorJson& EscritorJson::chave(const QString& k) {
    antesDeValor();
    escreverTextoJson(saida_, k);
    saida_.append(':');
    depoisDeChave_ = true;
    return *this;
}

EscritorJson& EscritorJson::texto(const QString& v) {
    antesDeValor();
    escreverTextoJson(saida_, v);
    return *this;
}

EscritorJson& EscritorJson::inteiro(qint64 v) {
    antesDeValor();
    saida_.append(QByteArray::number(v));
    return *this;
}

EscritorJson& EscritorJson::real(double v) {
    antesDeValor();
    // JSON has no form for NaN or infinity. Fifteen significant digits print 0.1 as 0.1, without
    // binary rounding noise.
    if (std::isfinite(v)) saida_.append(QByteArray::number(v, 'g', 15));
    else saida_.append("null");
    return *this;
}

EscritorJson& EscritorJson::booleano(bool v) {
    antesDeValor();
    saida_.append(v ? "true" : "false");
    return *this;
}

EscritorJson& EscritorJson::nulo() {
    antesDeValor();
    saida_.append("null");
    return *this;
}

EscritorJson& EscritorJson::bruto(const QByteArray& json) {
    antesDeValor();
    saida_.append(json);
    return *this;
}

QByteArray acrescentarVlUrl(const QByteArray& corpo, NivelEntradas nivel,
                            const std::function<QString(const QJsonObject&)>& endereco) {
    // The scan has no checks of its own: this parse is what guarantees closed strings and a
    // matching opener for each takeLast().
    if (QJsonDocument::fromJson(corpo).isNull()) return corpo;

    struct Aberto {
        char tipo;         // '{' or '['
        QByteArray chave;  // the key it is the value of, in its parent object
        qsizetype inicio;  // offset of its opening brace
        bool entrada;      // an entry that gets the address
    };
    QList<Aberto> pilha;
    QByteArray ultimoTexto;  // the last string closed, so the key of a value that follows
    QByteArray saida;
    saida.reserve(corpo.size() + corpo.size() / 8);
    qsizetype copiado = 0;

    // Asked before the new brace is pushed, so the stack holds only its ancestors. The key is
    // compared as raw text, quotes included.
    const auto eEntrada = [&]() {
        if (nivel == NivelEntradas::Listagem) return pilha.size() == 1 && pilha[0].tipo == '[';
        return pilha.size() == 3 && pilha[0].tipo == '{' && pilha[1].tipo == '{' && pilha[1].chave == "\"episodes\"" &&
               pilha[2].tipo == '[';
    };

    for (qsizetype i = 0; i < corpo.size(); ++i) {
        const char c = corpo[i];
        if (c == '"') {
            const qsizetype inicio = i;
            // Skips the character after a backslash, so an escaped quote does not end the string
            // and brackets inside strings are not counted.
            for (++i; i < corpo.size() && corpo[i] != '"'; ++i)
                if (corpo[i] == '\\') ++i;
            ultimoTexto = corpo.mid(inicio, i - inicio + 1);
        } else if (c == '{' || c == '[') {
            const bool entrada = c == '{' && eEntrada();
            pilha.append({c, pilha.isEmpty() || pilha.back().tipo != '{' ? QByteArray() : ultimoTexto, i, entrada});
        } else if (c == '}' || c == ']') {
            const Aberto a = pilha.takeLast();
            if (!a.entrada) continue;
            const QJsonObject o = QJsonDocument::fromJson(corpo.mid(a.inicio, i - a.inicio + 1)).object();
            const QString url = o.contains(QStringLiteral("vl_url")) ? QString() : endereco(o);
            if (url.isEmpty()) continue;
            // Before the closing brace, after any blanks that end the last member.
            qsizetype fimMembro = i;
            while (fimMembro > a.inicio + 1 && QChar::isSpace(uchar(corpo[fimMembro - 1]))) --fimMembro;
            // For {"a":1 } the copy stops after the 1, so the blank stays between the new member
            // and the brace.
            saida.append(corpo.constData() + copiado, fimMembro - copiado);
            saida.append(o.isEmpty() ? "\"vl_url\":" : ",\"vl_url\":");
            escreverTextoJson(saida, url);
            copiado = fimMembro;
        }
    }
    saida.append(corpo.constData() + copiado, corpo.size() - copiado);
    return saida;
}

}  // namespace velora::sim
