#pragma once
// JSON written and edited as text: fast enough for listings of hundreds of
// thousands of entries, and keeping keys in the order they are written (panels'
// answers are served with their own key order and escapes intact).

#include <QByteArray>
#include <QJsonObject>
#include <QString>

#include <functional>

namespace velora::sim {

class EscritorJson {
public:
    EscritorJson& objeto();
    EscritorJson& lista();
    EscritorJson& fim();                 // closes the innermost object or list
    EscritorJson& chave(const char* k);  // plain ASCII, written as it is
    EscritorJson& chave(const QString& k);
    EscritorJson& texto(const QString& v);
    EscritorJson& inteiro(qint64 v);
    EscritorJson& real(double v);
    EscritorJson& booleano(bool v);
    EscritorJson& nulo();
    EscritorJson& bruto(const QByteArray& json);  // a value already written as JSON

    // Shorthands for one member.
    EscritorJson& texto(const char* k, const QString& v) { return chave(k).texto(v); }
    EscritorJson& inteiro(const char* k, qint64 v) { return chave(k).inteiro(v); }

    [[nodiscard]] const QByteArray& json() const { return saida_; }
    void reservar(qsizetype n) { saida_.reserve(n); }

private:
    void antesDeValor();
    QByteArray saida_;
    QByteArray abertos_;    // '{' or '[' per open container
    bool primeiro_ = true;  // nothing written yet in the innermost container
    bool depoisDeChave_ = false;
};

void escreverTextoJson(QByteArray& saida, const QString& v);

// Where the entries that get a playable address sit in an answer.
enum class NivelEntradas {
    Listagem,   // objects that are elements of the top-level list
    Episodios,  // objects in the lists under the top-level object's "episodes"
};

// Adds "vl_url" (the text endereco gives for the entry, skipped when empty) as
// the last member of each entry at that level that has none, leaving every
// other byte of the answer as it was. Gives the answer unchanged when it is not
// well-formed JSON.
[[nodiscard]] QByteArray acrescentarVlUrl(const QByteArray& corpo, NivelEntradas nivel,
                                          const std::function<QString(const QJsonObject&)>& endereco);

}  // namespace velora::sim
