/*
 * Keeps accounts, devices and tokens in three linked maps behind one mutex: a token leads to a
 * serial number, the serial number to a device, and the device to its account. Registration, hello
 * and login issue tokens, and later requests turn a token back into a session through
 * sessaoDoToken(). Heartbeats then decide which device holds the account. Public methods take the
 * lock themselves and the mutex is not recursive, so a method holding it may call only the helpers
 * that expect it held. Changes to saved data end with gravar(), which rewrites the whole state
 * file.
 */
#include "servico.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRandomGenerator>
#include <QSaveFile>

namespace velora::sim {

namespace {
constexpr int kTokensPorDispositivo = 8;
const QString kFicheiro = QStringLiteral("registo.json");
}  // namespace

Servico::Servico(QString pastaEstado) : pasta_(std::move(pastaEstado)) {
    // Loading needs no lock, since no other thread can have the object yet.
    if (!pasta_.isEmpty()) carregar();
}

void Servico::definirRelogio(std::function<qint64()> relogio) {
    std::lock_guard l(m_);
    relogio_ = std::move(relogio);
}

qint64 Servico::agora() const {
    std::lock_guard l(m_);
    return agoraSemLock();
}

// A replaced clock runs with the mutex held, so it must not call a locking method of this object,
// which would deadlock.
qint64 Servico::agoraSemLock() const { return relogio_ ? relogio_() : QDateTime::currentSecsSinceEpoch(); }

void Servico::adicionarConta(const QString& utilizador, const QString& password, const QString& nome) {
    std::lock_guard l(m_);
    // An existing account gets the new password and name but keeps its resume positions and
    // current session.
    Conta& c = contas_[utilizador];
    c.password = password;
    c.nome = nome;
    gravar();
}

bool Servico::temConta(const QString& utilizador) const {
    std::lock_guard l(m_);
    return contas_.contains(utilizador);
}

QString Servico::registarDispositivo(const QString& sn, const QString& utilizador) {
    std::lock_guard l(m_);
    Dispositivo& d = dispositivos_[sn];
    // Tokens lead to the account through the device, so a token issued under the old account would
    // open the new one after a move; they are revoked first. Registering again to the same account
    // keeps the earlier tokens.
    if (d.conta != utilizador) {
        for (const QString& t : std::as_const(d.tokens)) tokens_.remove(t);
        d.tokens.clear();
        d.conta = utilizador;
    }
    const QString token = emitirToken(sn);
    gravar();
    return token;
}

void Servico::esquecerDispositivo(const QString& sn) {
    std::lock_guard l(m_);
    const auto it = dispositivos_.find(sn);
    if (it == dispositivos_.end()) return;
    // The tokens go before the device, because erasing it loses the list of which entries in
    // tokens_ were its own.
    for (const QString& t : std::as_const(it->tokens)) tokens_.remove(t);
    dispositivos_.erase(it);
    gravar();
}

bool Servico::conhece(const QString& sn) const {
    std::lock_guard l(m_);
    return dispositivos_.contains(sn);
}

QString Servico::contaDe(const QString& sn) const {
    std::lock_guard l(m_);
    return dispositivos_.value(sn).conta;
}

void Servico::definirMarca(const QString& utilizador, const QJsonValue& marca) {
    std::lock_guard l(m_);
    // Creates the account when it is unknown. The brand, like the VPN object and the profile, is
    // not written by gravar() and returns to its default on the next run.
    contas_[utilizador].marca = marca;
}

void Servico::definirVpn(const QString& utilizador, bool ativa, const QString& voucher, const QString& modo) {
    std::lock_guard l(m_);
    contas_[utilizador].vpn = QJsonObject{{"active", ativa}, {"voucher", voucher}, {"mode", modo}};
}

void Servico::definirPerfil(const QString& utilizador, const QString& perfilId) {
    std::lock_guard l(m_);
    contas_[utilizador].perfil = perfilId;
}

QString Servico::segundoDispositivo(const QString& utilizador) {
    const QString sn = QStringLiteral("MAC-5EC0-0000-0002");
    // This call takes the lock itself, so it must come before the lock below. The serial number is
    // fixed: using it for another account moves the same device there.
    registarDispositivo(sn, utilizador);
    std::lock_guard l(m_);
    Conta& c = contas_[utilizador];
    // The session is taken without asking who holds it. No beats follow, so a heartbeat from the
    // first device 30 seconds later meets a conflict, while one after 136 seconds gets the session
    // back.
    c.ativo = sn;
    c.batida = agoraSemLock();
    return sn;
}

QString Servico::dispositivoAtivo(const QString& utilizador) const {
    std::lock_guard l(m_);
    const auto it = contas_.find(utilizador);
    // The limit is inclusive: a beat 135 seconds old still holds the session, one of 136 does not.
    // heartbeat() uses the same boundary, and the two must agree.
    if (it == contas_.end() || it->ativo.isEmpty() || agoraSemLock() - it->batida > kSessaoExpiraS) return {};
    return it->ativo;
}

QList<QJsonObject> Servico::eventos() const {
    std::lock_guard l(m_);
    return eventos_;
}

void Servico::limparEventos() {
    std::lock_guard l(m_);
    eventos_.clear();
}

std::optional<QPair<qint64, qint64>> Servico::retoma(const QString& utilizador, const QString& chave) const {
    std::lock_guard l(m_);
    const auto c = contas_.find(utilizador);
    if (c == contas_.end()) return std::nullopt;
    const auto r = c->retomas.find(chave);
    if (r == c->retomas.end()) return std::nullopt;
    return *r;
}

std::optional<Servico::Sessao> Servico::sessaoDoToken(const QString& token) const {
    std::lock_guard l(m_);
    const auto it = tokens_.find(token);
    if (token.isEmpty() || it == tokens_.end()) return std::nullopt;
    // The account is read from the device at each lookup, not stored with the token. Holding a
    // valid token does not mean holding the account's active session.
    return Sessao{*it, dispositivos_.value(*it).conta};
}

std::optional<QJsonObject> Servico::hello(const QString& sn) {
    std::lock_guard l(m_);
    const auto d = dispositivos_.find(sn);
    if (d == dispositivos_.end() || !contas_.contains(d->conta)) return std::nullopt;
    // The reference stays valid through emitirToken(), which changes the device and token maps but
    // not contas_.
    const Conta& c = contas_[d->conta];
    QJsonObject o{{"token", emitirToken(sn)}, {"name", c.nome}, {"vpn", c.vpn}};
    if (!c.marca.isUndefined()) o.insert(QStringLiteral("brand"), c.marca);
    gravar();
    return o;
}

std::optional<QJsonObject> Servico::login(const QString& sn, const QString& utilizador, const QString& password) {
    QString nome;
    {
        // The lock covers just the credential check and the copy of the name; it must be released
        // before registarDispositivo() locks again. An unknown account, a wrong password and an
        // empty serial number give the same result.
        std::lock_guard l(m_);
        const auto c = contas_.find(utilizador);
        if (c == contas_.end() || c->password != password || sn.isEmpty()) return std::nullopt;
        nome = c->nome;
    }
    const QString token = registarDispositivo(sn, utilizador);
    return QJsonObject{{"token", token}, {"name", nome}};
}

bool Servico::heartbeat(const Sessao& s, bool takeover) {
    std::lock_guard l(m_);
    const auto c = contas_.find(s.conta);
    if (c == contas_.end()) return false;
    const qint64 t = agoraSemLock();
    const bool outroAtivo = !c->ativo.isEmpty() && c->ativo != s.sn && t - c->batida <= kSessaoExpiraS;
    // A refused beat changes nothing, so the holder's expiry still counts from its own last beat.
    // With takeover, or when the session is free, expired or already this device's, the caller
    // becomes the holder.
    if (outroAtivo && !takeover) return true;
    c->ativo = s.sn;
    c->batida = t;
    return false;
}

void Servico::libertar(const Sessao& s) {
    std::lock_guard l(m_);
    const auto c = contas_.find(s.conta);
    // Only the holder can release: a device that lost the session to a takeover must not free it
    // for the new one.
    if (c != contas_.end() && c->ativo == s.sn) c->ativo.clear();
}

void Servico::registarEvento(const Sessao& s, const QJsonObject& envelope) {
    std::lock_guard l(m_);
    // The serial number and account come from the session, not the envelope, so a client cannot
    // set them. An envelope without "data" gives an event without that key.
    eventos_.append(QJsonObject{{"sn", s.sn},
                                {"account", s.conta},
                                {"type", envelope.value(QStringLiteral("type"))},
                                {"data", envelope.value(QStringLiteral("data"))}});
}

QString Servico::perfil(const QString& utilizador) const {
    std::lock_guard l(m_);
    // An unknown account yields a default-constructed Conta, so the answer is "default" rather
    // than empty text.
    return contas_.value(utilizador).perfil;
}

void Servico::guardarRetoma(const QString& utilizador, const QString& chave, qint64 posicaoMs, qint64 duracaoMs) {
    std::lock_guard l(m_);
    const auto c = contas_.find(utilizador);
    if (c == contas_.end()) return;
    c->retomas.insert(chave, {posicaoMs, duracaoMs});
    gravar();
}

// Adds the token to both the device's list and tokens_, which must stay in step. Six 32-bit values
// make 24 bytes, or 48 hex digits. With eight tokens already held, a ninth drops the oldest from
// both places; the loop also trims a longer list read from disk. Callers save afterwards.
QString Servico::emitirToken(const QString& sn) {
    quint32 bytes[6];
    QRandomGenerator::system()->fillRange(bytes);
    const QString token = QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(bytes), sizeof bytes).toHex());
    Dispositivo& d = dispositivos_[sn];
    d.tokens.append(token);
    tokens_.insert(token, sn);
    while (d.tokens.size() > kTokensPorDispositivo) tokens_.remove(d.tokens.takeFirst());
    return token;
}

void Servico::carregar() {
    QFile f(QDir(pasta_).filePath(kFicheiro));
    if (!f.open(QIODevice::ReadOnly)) return;
    // Unreadable JSON gives an empty object, so both loops do nothing and the service starts
    // empty, as it does when the file is absent.
    const QJsonObject raiz = QJsonDocument::fromJson(f.readAll()).object();
    for (const QJsonValue& v : raiz.value(QStringLiteral("accounts")).toArray()) {
        const QJsonObject o = v.toObject();
        const QString utilizador = o.value(QStringLiteral("user")).toString();
        if (utilizador.isEmpty()) continue;
        Conta& c = contas_[utilizador];
        c.password = o.value(QStringLiteral("password")).toString();
        c.nome = o.value(QStringLiteral("name")).toString();
        const QJsonObject retomas = o.value(QStringLiteral("resume")).toObject();
        for (auto it = retomas.begin(); it != retomas.end(); ++it) {
            const QJsonObject r = it.value().toObject();
            c.retomas.insert(it.key(), {r.value(QStringLiteral("positionMs")).toInteger(),
                                        r.value(QStringLiteral("durationMs")).toInteger()});
        }
    }
    for (const QJsonValue& v : raiz.value(QStringLiteral("devices")).toArray()) {
        const QJsonObject o = v.toObject();
        const QString sn = o.value(QStringLiteral("sn")).toString();
        if (sn.isEmpty()) continue;
        Dispositivo& d = dispositivos_[sn];
        d.conta = o.value(QStringLiteral("account")).toString();
        for (const QJsonValue& t : o.value(QStringLiteral("tokens")).toArray()) {
            // The saved order is kept, so the newest stays last and emitirToken() still drops the
            // oldest first. tokens_ is not saved itself; it is rebuilt here from the devices'
            // lists.
            d.tokens.append(t.toString());
            tokens_.insert(t.toString(), sn);
        }
    }
}

void Servico::gravar() const {
    if (pasta_.isEmpty()) return;
    QJsonArray contas, dispositivos;
    for (auto it = contas_.cbegin(); it != contas_.cend(); ++it) {
        QJsonObject retomas;
        for (auto r = it->retomas.cbegin(); r != it->retomas.cend(); ++r)
            retomas.insert(r.key(), QJsonObject{{"positionMs", r->first}, {"durationMs", r->second}});
        contas.append(
            QJsonObject{{"user", it.key()}, {"password", it->password}, {"name", it->nome}, {"resume", retomas}});
    }
    for (auto it = dispositivos_.cbegin(); it != dispositivos_.cend(); ++it)
        dispositivos.append(
            QJsonObject{{"sn", it.key()}, {"account", it->conta}, {"tokens", QJsonArray::fromStringList(it->tokens)}});
    QDir().mkpath(pasta_);
    QSaveFile f(QDir(pasta_).filePath(kFicheiro));
    // A failed open is silent: the change stays in memory and the previous file is left as it was.
    if (!f.open(QIODevice::WriteOnly)) return;
    f.write(QJsonDocument(QJsonObject{{"accounts", contas}, {"devices", dispositivos}}).toJson());
    f.commit();
}

}  // namespace velora::sim
