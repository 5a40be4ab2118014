#pragma once
// Keeps the TLS sessions a network manager holds to a few dozen.
//
// Qt's OpenSSL backend turns on OpenSSL's own client-side session store in
// every context it makes, and a manager keeps one context for each host it
// holds a connection to: for the whole run, when its requests come more often
// than the server lets an idle connection live. Every new connection then
// adds the server's session tickets to that store (OpenSSL servers send two),
// each with the server's certificate chain parsed, and nothing takes them out
// before they expire (the server says when: two hours by OpenSSL's default)
// or before 20 480 are held. Qt resumes only with the one session it keeps
// itself, so the store just grows: about half a megabyte a minute with a
// heartbeat that finds its connection closed each time.
//
// Qt gives no way into that context, but letting go of the manager's
// connections frees it, store and all. So once the manager has made
// kApertos handshakes, it lets go of them the next time it has no request
// open; the next request makes a fresh connection, as it mostly would have.
#include <QObject>

class QNetworkAccessManager;

namespace velora {

class LimiteSessoesTls : public QObject {
    Q_OBJECT

public:
    // Some two hundred kilobytes of sessions at most (about six a handshake,
    // measured against an OpenSSL server).
    static constexpr int kApertos = 32;

    // Watches `gestor` and lives as its child; lets go of its connections by
    // clearing its connection cache.
    explicit LimiteSessoesTls(QNetworkAccessManager* gestor, int apertos = kApertos);

    // Handshakes since the connections were last let go, and how often they were.
    [[nodiscard]] int apertos() const { return m_apertos; }
    [[nodiscard]] int largadas() const { return m_largadas; }

private:
    void talvezLargar();

    QNetworkAccessManager* m_gestor;
    const int m_limite;
    int m_apertos = 0;
    int m_largadas = 0;
};

}  // namespace velora
