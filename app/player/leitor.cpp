/*
 * Drives one mpv handle through asynchronous requests and turns its events into Qt signals and
 * coroutine results. Each awaitable request gets an id and a shared state in m_pedidos; the
 * engine's wake-up queues drenar, tratar sorts the events, and responder matches a reply to its id
 * and resumes the waiting coroutine. Property changes take a separate path through
 * propriedadeMudou, which updates the mirrored members. The setters only send a write, so a member
 * changes once the engine reports the new value.
 */
#include "leitor.h"
#include "base/reinicio.h"
#include "base/espera_sinal.h"

#include "base/registo.h"

#include <QCoreApplication>
#include <QPointer>

namespace velora {

namespace {
// Registered during static initialisation; the callback puts back the same 3000 ms that the header
// gives as the initial value.
[[maybe_unused]] const bool seamsRepostos =
    Reinicio::registar([] { Leitor::esperaVista = std::chrono::milliseconds(3000); });
}  // namespace
namespace {

// Copies an mpv node into Qt values, calling itself for nested arrays and maps, so the result does
// not depend on the event's memory. A format without a case here gives an invalid QVariant.
QVariant deNo(const mpv_node& no) {
    switch (no.format) {
    case MPV_FORMAT_STRING: return QString::fromUtf8(no.u.string);
    case MPV_FORMAT_FLAG: return bool(no.u.flag);
    case MPV_FORMAT_INT64: return qint64(no.u.int64);
    case MPV_FORMAT_DOUBLE: return no.u.double_;
    case MPV_FORMAT_NODE_ARRAY: {
        QVariantList l;
        for (int i = 0; i < no.u.list->num; ++i) l << deNo(no.u.list->values[i]);
        return l;
    }
    case MPV_FORMAT_NODE_MAP: {
        QVariantMap m;
        for (int i = 0; i < no.u.list->num; ++i)
            m.insert(QString::fromUtf8(no.u.list->keys[i]), deNo(no.u.list->values[i]));
        return m;
    }
    default: return {};
    }
}

// A track of "track-list" as the menus read it: id, title and language as
// text (title and language empty when the stream names none).
QVariantMap faixa(const QVariantMap& t) {
    // A missing key yields an invalid QVariant, whose text is empty. A numeric id such as 2
    // becomes "2", the form the track setters take.
    return {{QStringLiteral("id"), t.value(QStringLiteral("id")).toString()},
            {QStringLiteral("titulo"), t.value(QStringLiteral("title")).toString()},
            {QStringLiteral("lingua"), t.value(QStringLiteral("lang")).toString()}};
}

}  // namespace

Leitor::Leitor(QObject* parent) : QObject(parent), m_motor(std::make_shared<MotorMpv>()) {
    if (!m_motor->valido()) {
        qCWarning(lcPlayer) << "o motor de vídeo não arrancou";
        return;
    }
    mpv_handle* h = m_motor->handle();
    // The property's enum value travels as the observer's user data, and tratar casts it back to
    // PropMpv when a change arrives.
    for (const auto& d : propriedadesObservadas()) mpv::observe_property(h, std::uint64_t(d.prop), d.nome, d.formato);
    mpv::request_log_messages(h, "error");
    // The engine wakes us from any of its threads; the flag keeps the queue
    // to one drain per burst. A drain still queued when we are deleted is
    // dropped with our posted events.
    mpv::set_wakeup_callback(
        h,
        [](void* c) {
            auto* l = static_cast<Leitor*>(c);
            if (!l->m_drenagemPedida.exchange(true))
                QMetaObject::invokeMethod(l, &Leitor::drenar, Qt::QueuedConnection);
        },
        this);
}

Leitor::~Leitor() {
    if (m_motor->valido()) {
        // The callback holds a raw pointer to this object, so it is removed before anything else
        // is torn down.
        mpv::set_wakeup_callback(m_motor->handle(), nullptr, nullptr);
        // The renderer may still hold the handle for a few frames: the sound
        // stops now, not when the last share goes.
        const char* parar[] = {"stop", nullptr};
        mpv::command_async(m_motor->handle(), 0, parar);
    }
    // Whoever still waits on a reply gets a failure on the next turn; the
    // waiting screens see themselves gone and stop there.
    for (auto it = m_pedidos.begin(); it != m_pedidos.end(); ++it) {
        auto estado = it.value();
        // The reply is stored before the resume is queued, because await_resume reads it without
        // checking. The resume goes through the application object, as events posted to this one
        // are dropped with it.
        estado->resposta = Resposta{MPV_ERROR_UNINITIALIZED, {}};
        if (estado->retomar)
            QMetaObject::invokeMethod(
                QCoreApplication::instance(), [h = estado->retomar] { h.resume(); }, Qt::QueuedConnection);
    }
}

std::pair<quint64, Leitor::Espera> Leitor::novoPedido() {
    // Ids start at 1, which keeps them apart from the 0 that the destructor passes with "stop", a
    // command nobody waits on.
    const quint64 id = m_proximoId++;
    auto estado = std::make_shared<Espera::Estado>();
    m_pedidos.insert(id, estado);
    return {id, Espera(estado)};
}

// The state already holds its reply, so await_ready is true and the caller carries on without
// suspending. Nothing enters m_pedidos.
Leitor::Espera Leitor::falhaImediata(int codigo) {
    auto estado = std::make_shared<Espera::Estado>();
    estado->resposta = Resposta{codigo, {}};
    return Espera(estado);
}

// Picks the mpv format from the QVariant's type. pedidoEnviado goes out before the validity check,
// so a write is announced even when there is no engine to take it.
Leitor::Espera Leitor::escrever(const char* nome, const QVariant& valor) {
    emit pedidoEnviado(QStringLiteral("set"), QVariantList{QString::fromUtf8(nome), valor});
    if (!valido()) return falhaImediata(MPV_ERROR_UNINITIALIZED);
    auto [id, espera] = novoPedido();
    int r = 0;
    mpv_handle* h = m_motor->handle();
    switch (valor.typeId()) {
    case QMetaType::Bool: {
        int flag = valor.toBool() ? 1 : 0;
        r = mpv::set_property_async(h, id, nome, MPV_FORMAT_FLAG, &flag);
        break;
    }
    // Both integer types widen to 64 bits. Types without a case, unsigned integers among them, are
    // sent as text by the default branch.
    case QMetaType::Int:
    case QMetaType::LongLong: {
        int64_t n = valor.toLongLong();
        r = mpv::set_property_async(h, id, nome, MPV_FORMAT_INT64, &n);
        break;
    }
    case QMetaType::Double: {
        double d = valor.toDouble();
        r = mpv::set_property_async(h, id, nome, MPV_FORMAT_DOUBLE, &d);
        break;
    }
    default: {
        const QByteArray texto = valor.toString().toUtf8();
        // For a string mpv expects the address of a char pointer, hence &p below; texto owns the
        // bytes and must live through the call.
        const char* p = texto.constData();
        r = mpv::set_property_async(h, id, nome, MPV_FORMAT_STRING, &p);
    }
    }
    // A negative result means the request was not queued and no reply event will follow, so it is
    // answered here or its caller would wait forever. No coroutine is attached yet: responder just
    // stores the code, and the caller finds the reply ready.
    if (r < 0) responder(id, Resposta{r, {}});
    return espera;
}

Leitor::Espera Leitor::setPropriedade(const QString& nome, const QVariant& valor) {
    const QByteArray n = nome.toUtf8();
    return escrever(n.constData(), valor);
}

Leitor::Espera Leitor::propriedade(const QString& nome) {
    if (!valido()) return falhaImediata(MPV_ERROR_UNINITIALIZED);
    auto [id, espera] = novoPedido();
    const QByteArray n = nome.toUtf8();
    // Asked for as a string because tratar converts only that format in a read's reply.
    const int r = mpv::get_property_async(m_motor->handle(), id, n.constData(), MPV_FORMAT_STRING);
    if (r < 0) responder(id, Resposta{r, {}});
    return espera;
}

Leitor::Espera Leitor::comando(const QStringList& argumentos) {
    emit pedidoEnviado(QStringLiteral("command"), argumentos);
    if (!valido()) return falhaImediata(MPV_ERROR_UNINITIALIZED);
    auto [id, espera] = novoPedido();
    // bytes owns the UTF-8 text that args merely points into, so it must outlive the call. The
    // null pointer added last marks the end of the list.
    QList<QByteArray> bytes;
    for (const auto& a : argumentos) bytes << a.toUtf8();
    std::vector<const char*> args;
    for (const auto& b : bytes) args.push_back(b.constData());
    args.push_back(nullptr);
    const int r = mpv::command_async(m_motor->handle(), id, args.data());
    if (r < 0) responder(id, Resposta{r, {}});
    return espera;
}

// The url is taken by value because the coroutine can suspend and outlive the caller's string.
QCoro::Task<Leitor::Resposta> Leitor::abrir(QString url) {
    QPointer<Leitor> eu(this);
    if (m_vistas > 0 && !m_motor->comContexto) {
        // The result of the wait is not looked at: after a timeout the address is loaded all the
        // same.
        co_await esperarSinal(this, &Leitor::vistaPronta, esperaVista);
        // The player may have been deleted during the wait, so no member may be touched before
        // this check. After the next co_await only the local reply is used, which needs no such
        // check.
        if (!eu) {
            Resposta desfeito{MPV_ERROR_UNINITIALIZED, {}};
            co_return desfeito;
        }
    }
    const QStringList args{QStringLiteral("loadfile"), url};
    const Resposta r = co_await comando(args);
    co_return r;
}

// mpv takes seconds, so 83456 ms is sent as "83.456", with three decimals to keep the
// milliseconds.
Leitor::Espera Leitor::procurar(qint64 posicaoMs) {
    const QString segundos = QString::number(double(posicaoMs) / 1000.0, 'f', 3);
    return comando({QStringLiteral("seek"), segundos, QStringLiteral("absolute")});
}

Leitor::Espera Leitor::definirVolume(double volume) {
    // Out-of-range values are clamped rather than refused: 130 is sent as 100 and -5 as 0.
    return escrever(nomeMpv(PropMpv::Volume), qBound(0.0, volume, 100.0));
}

void Leitor::setPausa(bool pausa) {
    // Compares with the last value the engine reported, so a repeated call before that report
    // sends the write again. The returned Espera can be dropped, as m_pedidos keeps the state
    // until the reply.
    if (pausa != m_pausa) escrever(nomeMpv(PropMpv::Pausa), pausa);
}

void Leitor::setVolume(double volume) {
    if (!qFuzzyCompare(volume, m_volume)) definirVolume(volume);
}

void Leitor::setFaixaAudio(const QString& id) {
    if (id != m_faixaAudio) escrever(nomeMpv(PropMpv::FaixaAudio), id);
}

void Leitor::setFaixaLegendas(const QString& id) {
    if (id != m_faixaLegendas) escrever(nomeMpv(PropMpv::FaixaLegendas), id);
}

// Calls must come in pairs with vistaDesligada: abrir waits for a render context only while this
// count is above zero.
void Leitor::vistaLigada() { ++m_vistas; }
void Leitor::vistaDesligada() { --m_vistas; }
// Ends the wait in abrir. It does not set comContexto, which abrir tests before it starts waiting.
void Leitor::contextoPronto() { emit vistaPronta(); }

void Leitor::drenar() {
    // Cleared before the queue is read: an event arriving during the loop then queues another
    // drain, whereas clearing it afterwards could lose that wake-up.
    m_drenagemPedida = false;
    if (!valido()) return;
    QPointer<Leitor> eu(this);
    // A handler may close the screen (and us) on the way: stop there.
    while (eu) {
        // A timeout of 0 returns at once, with MPV_EVENT_NONE when the queue is empty. The event
        // stays valid only until the next call, so the handlers copy what they keep.
        const mpv_event* e = mpv::wait_event(m_motor->handle(), 0);
        if (e->event_id == MPV_EVENT_NONE) break;
        tratar(*e);
    }
}

void Leitor::responder(quint64 id, Resposta resposta) {
    // take also removes the entry, so a request is answered at most once and an unknown id is
    // ignored.
    const auto estado = m_pedidos.take(id);
    if (!estado) return;
    estado->resposta = std::move(resposta);
    // Resumed on a later turn, never inside the drain: the waiting coroutine
    // may send more requests or close the screen.
    if (estado->retomar)
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [h = estado->retomar] { h.resume(); }, Qt::QueuedConnection);
}

void Leitor::tratar(const mpv_event& e) {
    switch (e.event_id) {
    case MPV_EVENT_PROPERTY_CHANGE:
        // Here reply_userdata holds the property's enum value; in the reply events below it holds
        // the request's id.
        propriedadeMudou(PropMpv(e.reply_userdata), *static_cast<const mpv_event_property*>(e.data));
        break;
    case MPV_EVENT_SET_PROPERTY_REPLY:
    case MPV_EVENT_COMMAND_REPLY: responder(e.reply_userdata, Resposta{e.error, {}}); break;
    case MPV_EVENT_GET_PROPERTY_REPLY: {
        const auto* p = static_cast<const mpv_event_property*>(e.data);
        QVariant valor;
        // A failed read leaves valor invalid, and the caller learns the reason from the error
        // code.
        if (e.error >= 0 && p->format == MPV_FORMAT_STRING) valor = QString::fromUtf8(*static_cast<char**>(p->data));
        responder(e.reply_userdata, Resposta{e.error, valor});
        break;
    }
    case MPV_EVENT_LOG_MESSAGE: {
        const auto* m = static_cast<const mpv_event_log_message*>(e.data);
        // Stored before erro is emitted, since erro is also the notify signal of ultimoErro. A
        // prefix "cplayer" with text "failed" and a line break becomes "[cplayer] failed".
        m_ultimoErro =
            QStringLiteral("[%1] %2").arg(QString::fromUtf8(m->prefix), QString::fromUtf8(m->text).trimmed());
        qCDebug(lcPlayer) << "motor:" << m_ultimoErro;
        emit erro(m_ultimoErro);
        break;
    }
    case MPV_EVENT_END_FILE: {
        const auto* f = static_cast<const mpv_event_end_file*>(e.data);
        // A file that ends normally or is stopped also arrives here, and is not reported as an
        // error.
        if (f->reason == MPV_END_FILE_REASON_ERROR) {
            m_ultimoErro = QString::fromUtf8(mpv::error_string(f->error));
            emit erro(m_ultimoErro);
        }
        break;
    }
    default: break;
    }
}

void Leitor::propriedadeMudou(PropMpv qual, const mpv_event_property& p) {
    // No value (MPV_FORMAT_NONE): the property is unavailable, as the position
    // and duration are while nothing plays.
    const bool tem = p.format != MPV_FORMAT_NONE && p.data;
    // A missing value or one in another format falls back to 0.0, false or empty text, so the
    // duration returns to 0 when nothing is loaded.
    const double dbl = (tem && p.format == MPV_FORMAT_DOUBLE) ? *static_cast<double*>(p.data) : 0.0;
    const bool flag = tem && p.format == MPV_FORMAT_FLAG && *static_cast<int*>(p.data) != 0;
    const QString texto =
        (tem && p.format == MPV_FORMAT_STRING) ? QString::fromUtf8(*static_cast<char**>(p.data)) : QString();
    // Assigns before emitting so that handlers read the new value, and stays silent when nothing
    // changed. The emit comes last because a handler may delete the player.
    const auto mudar = [this](auto& membro, const auto& valor, void (Leitor::*sinal)()) {
        if (membro == valor) return;
        membro = valor;
        emit(this->*sinal)();
    };
    switch (qual) {
    case PropMpv::Posicao: mudar(m_posicao, dbl, &Leitor::posicaoChanged); break;
    case PropMpv::Duracao: mudar(m_duracao, dbl, &Leitor::duracaoChanged); break;
    case PropMpv::Pausa: mudar(m_pausa, flag, &Leitor::pausaChanged); break;
    case PropMpv::Volume:
        // Without this test an unavailable volume would be taken as 0; the last known one is kept
        // instead.
        if (tem) mudar(m_volume, dbl, &Leitor::volumeChanged);
        break;
    case PropMpv::FaixaAudio: mudar(m_faixaAudio, texto, &Leitor::faixaAudioChanged); break;
    case PropMpv::FaixaLegendas: mudar(m_faixaLegendas, texto, &Leitor::faixaLegendasChanged); break;
    case PropMpv::Ocioso: mudar(m_ocioso, flag, &Leitor::ociosoChanged); break;
    case PropMpv::ACarregar: mudar(m_aCarregar, flag, &Leitor::aCarregarChanged); break;
    case PropMpv::Faixas: {
        // Splits the one track list by type, and tracks that are neither audio nor subtitles are
        // left out. With no value both lists end up empty, which clears the menus' data.
        QVariantList audio, legendas;
        if (tem && p.format == MPV_FORMAT_NODE) {
            for (const auto& v : deNo(*static_cast<mpv_node*>(p.data)).toList()) {
                const QVariantMap t = v.toMap();
                const QString tipo = t.value(QStringLiteral("type")).toString();
                if (tipo == QLatin1String("audio")) audio << faixa(t);
                else if (tipo == QLatin1String("sub")) legendas << faixa(t);
            }
        }
        // Both lists share one signal, so they are compared together and both stored before it
        // goes out.
        if (audio == m_faixasAudio && legendas == m_faixasLegendas) break;
        m_faixasAudio = audio;
        m_faixasLegendas = legendas;
        emit faixasChanged();
        break;
    }
    }
}

}  // namespace velora
