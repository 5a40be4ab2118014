#pragma once
// The service behind the simulated gateway: accounts, devices and their session
// tokens, the one active device per account, events, profiles and resume
// positions. Thread-safe: the server calls it from its own threads while a test
// seeds and reads it from the test thread.
//
// With a state folder, accounts, devices, tokens and resume positions are kept
// in "<folder>/registo.json" (written whole through a temporary file and a
// rename) and read back by the next simulator on the same folder.

#include <QHash>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <mutex>
#include <optional>

namespace velora::sim {

class Servico {
public:
    // A device whose last beat is older than this no longer holds its account's session.
    static constexpr qint64 kSessaoExpiraS = 135;

    explicit Servico(QString pastaEstado = {});

    // The service's clock, seconds since 1970-01-01 UTC; the system clock unless replaced.
    void definirRelogio(std::function<qint64()> relogio);
    [[nodiscard]] qint64 agora() const;

    // Seeding by tests and the demo.
    void adicionarConta(const QString& utilizador, const QString& password, const QString& nome);
    [[nodiscard]] bool temConta(const QString& utilizador) const;
    // Registers the device to the account (moving it from any other) and gives a fresh session token.
    QString registarDispositivo(const QString& sn, const QString& utilizador);
    void esquecerDispositivo(const QString& sn);
    [[nodiscard]] bool conhece(const QString& sn) const;
    [[nodiscard]] QString contaDe(const QString& sn) const;  // empty when unknown
    // The "brand" value of the account's hello; an undefined value leaves it out.
    void definirMarca(const QString& utilizador, const QJsonValue& marca);
    // The "vpn" object of the account's hello.
    void definirVpn(const QString& utilizador, bool ativa, const QString& voucher = {},
                    const QString& modo = QStringLiteral("auto"));
    void definirPerfil(const QString& utilizador, const QString& perfilId);

    // A second device of the account that takes the session now, as if the
    // account were opened on another computer. Gives its serial number.
    QString segundoDispositivo(const QString& utilizador);

    // Who holds the account's session (empty when nobody does or it expired).
    [[nodiscard]] QString dispositivoAtivo(const QString& utilizador) const;
    [[nodiscard]] QList<QJsonObject> eventos() const;  // {"sn", "account", "type", "data"} in arrival order
    void limparEventos();
    // Position and duration (milliseconds) saved under the key ("<profile>:<item>").
    [[nodiscard]] std::optional<QPair<qint64, qint64>> retoma(const QString& utilizador, const QString& chave) const;

    // What the endpoints do.
    struct Sessao {
        QString sn;
        QString conta;
    };
    [[nodiscard]] std::optional<Sessao> sessaoDoToken(const QString& token) const;
    // The hello answer for a known device (a fresh token), or none for an unknown one.
    [[nodiscard]] std::optional<QJsonObject> hello(const QString& sn);
    // The login answer, or none when the credentials are wrong.
    [[nodiscard]] std::optional<QJsonObject> login(const QString& sn, const QString& utilizador,
                                                   const QString& password);
    // True when another device of the account holds the session (and takeover is false).
    [[nodiscard]] bool heartbeat(const Sessao& s, bool takeover);
    void libertar(const Sessao& s);
    void registarEvento(const Sessao& s, const QJsonObject& envelope);
    [[nodiscard]] QString perfil(const QString& utilizador) const;
    void guardarRetoma(const QString& utilizador, const QString& chave, qint64 posicaoMs, qint64 duracaoMs);

private:
    struct Conta {
        QString password;
        QString nome;
        QJsonValue marca = QJsonValue::Undefined;
        QJsonObject vpn{{"active", false}, {"voucher", ""}, {"mode", "auto"}};
        QString perfil = QStringLiteral("default");
        QString ativo;                                  // device holding the session
        qint64 batida = 0;                              // its last beat
        QHash<QString, QPair<qint64, qint64>> retomas;  // key -> (position, duration)
    };
    struct Dispositivo {
        QString conta;
        QStringList tokens;  // newest last; older ones stay valid for a while
    };

    QString emitirToken(const QString& sn);  // needs the lock
    void carregar();
    void gravar() const;  // needs the lock
    [[nodiscard]] qint64 agoraSemLock() const;

    mutable std::mutex m_;
    QString pasta_;
    std::function<qint64()> relogio_;
    QHash<QString, Conta> contas_;
    QHash<QString, Dispositivo> dispositivos_;
    QHash<QString, QString> tokens_;  // token -> serial number
    QList<QJsonObject> eventos_;
};

}  // namespace velora::sim
