// Linked into our executables in the thread sanitizer build only. Qt is not
// built with the sanitizer, so the hand-offs that Qt synchronises inside its
// own library are invisible to it: a task given to QThreadPool::start is
// taken from the pool's queue under a QMutex whose slow path is a futex in
// libQt6Core; a QPromise's end and the QFuture that waits for it meet under
// the future's QMutex and QWaitCondition, locked inside libQt6Core; a queued
// call (QMetaObject::invokeMethod) is a posted event, queued under the
// thread's event list mutex in libQt6Core. Without these edges every task's
// captures and every result read after its future ended look raced.
//
// The executable exports these definitions (tsan_qt.dyn), so the calls our
// code makes into Qt come here first. Each marks the edge that Qt's
// synchronisation guarantees (release where Qt publishes, acquire where Qt
// delivers) and then calls Qt's own function. Nothing else changes.
#include <QFutureInterfaceBase>
#include <QObject>
#include <QRunnable>
#include <QThreadPool>

#include <dlfcn.h>
#include <functional>

extern "C" void __tsan_acquire(void* endereco);
extern "C" void __tsan_release(void* endereco);

namespace {

template <typename F>
F original(const char* simbolo) {
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, simbolo));
}

// A pool's two marks: its tasks' starts, and their ends (for waitForDone).
void* inicios(QThreadPool* p) { return p; }
void* fins(QThreadPool* p) { return reinterpret_cast<char*>(p) + 1; }

// A task as Qt's worker runs it: its first act is to take the hand-off, its
// last, its captures gone, to mark its end.
class Tarefa final : public QRunnable {
public:
    Tarefa(QThreadPool* pool, std::function<void()> f) : m_pool(pool), m_f(std::move(f)) {}
    void run() override {
        __tsan_acquire(inicios(m_pool));
        m_f();
        m_f = nullptr;
        __tsan_release(fins(m_pool));
    }

private:
    QThreadPool* m_pool;
    std::function<void()> m_f;
};

}  // namespace

// Everything before start() happens before the task; a task's end happens
// before waitForDone() returns. Tasks of one pool are not ordered among
// themselves: they may run at the same time.
void QThreadPool::start(std::function<void()> tarefa, int prioridade) {
    static const auto real = original<void (*)(QThreadPool*, QRunnable*, int)>("_ZN11QThreadPool5startEP9QRunnablei");
    auto* t = new Tarefa(this, std::move(tarefa));
    __tsan_release(inicios(this));
    real(this, t, prioridade);
}

bool QThreadPool::waitForDone(int ms) {
    static const auto real = original<bool (*)(QThreadPool*, int)>("_ZN11QThreadPool11waitForDoneEi");
    const bool feito = real(this, ms);
    __tsan_acquire(fins(this));
    return feito;
}

// Everything the producer did before finishing happens before whoever sees
// the future finished (a copy of the interface shares its d).
void QFutureInterfaceBase::reportFinished() {
    static const auto real = original<void (*)(QFutureInterfaceBase*)>("_ZN20QFutureInterfaceBase14reportFinishedEv");
    __tsan_release(d);
    real(this);
}

bool QFutureInterfaceBase::isFinished() const {
    static const auto real =
        original<bool (*)(const QFutureInterfaceBase*)>("_ZNK20QFutureInterfaceBase10isFinishedEv");
    const bool fim = real(this);
    if (fim) __tsan_acquire(d);
    return fim;
}

void QFutureInterfaceBase::waitForFinished() {
    static const auto real = original<void (*)(QFutureInterfaceBase*)>("_ZN20QFutureInterfaceBase15waitForFinishedEv");
    real(this);
    __tsan_acquire(d);
}

void QFutureInterfaceBase::waitForResult(int indice) {
    static const auto real =
        original<void (*)(QFutureInterfaceBase*, int)>("_ZN20QFutureInterfaceBase13waitForResultEi");
    real(this, indice);
    __tsan_acquire(d);
}

// A queued call: everything before it was posted happens before the
// receiver handles its events.
bool QMetaObject::invokeMethodImpl(QObject* objeto, QtPrivate::QSlotObjectBase* slot, Qt::ConnectionType tipo,
                                   void* retorno) {
    static const auto real = original<bool (*)(QObject*, QtPrivate::QSlotObjectBase*, Qt::ConnectionType, void*)>(
        "_ZN11QMetaObject16invokeMethodImplEP7QObjectPN9QtPrivate15QSlotObjectBaseEN2Qt14ConnectionTypeEPv");
    __tsan_release(objeto);
    return real(objeto, slot, tipo, retorno);
}

bool QObject::event(QEvent* e) {
    static const auto real = original<bool (*)(QObject*, QEvent*)>("_ZN7QObject5eventEP6QEvent");
    __tsan_acquire(this);
    return real(this, e);
}
