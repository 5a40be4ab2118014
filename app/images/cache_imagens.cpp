#include "cache_imagens.h"

#include "base/app_paths.h"
#include "base/reinicio.h"
#include "carregador_imagens.h"
#include "fornecedor_imagens.h"

#include <QCoreApplication>
#include <QMutex>
#include <QThread>
#include <QUrl>

namespace velora {
namespace {

QMutex s_mutex;
CarregadorImagens* s_carregador = nullptr;  // lives as long as the process

CarregadorImagens* existente() {
    QMutexLocker trinco(&s_mutex);
    return s_carregador;
}

struct CacheImagensReinicio {
    static void reiniciar() {
        // Tests change HOME between cases: the disk cache follows it.
        if (CarregadorImagens* c = existente()) c->reiniciar(CacheImagens::pastaDisco());
        CarregadorImagens::reporPermissoes();
    }
};
[[maybe_unused]] const bool registado = Reinicio::registar(&CacheImagensReinicio::reiniciar);

}  // namespace

CacheImagens* CacheImagens::instancia() {
    static CacheImagens* unica = new CacheImagens;
    return unica;
}

CacheImagens* CacheImagens::create(QQmlEngine*, QJSEngine*) {
    QQmlEngine::setObjectOwnership(instancia(), QQmlEngine::CppOwnership);
    return instancia();
}

void CacheImagens::instalar(QQmlEngine* engine) {
    [[maybe_unused]] CarregadorImagens* c = carregador();  // made here, in the user-interface thread
    engine->addImageProvider(kFornecedor, new FornecedorImagens);
}

CarregadorImagens* CacheImagens::carregador() {
    QMutexLocker trinco(&s_mutex);
    if (!s_carregador) {
        s_carregador = new CarregadorImagens(pastaDisco());
        // Asked first from Qt Quick's loader thread: it still works in the
        // application's thread, where its network manager will be made.
        if (auto* app = QCoreApplication::instance(); app && app->thread() != s_carregador->thread())
            s_carregador->moveToThread(app->thread());
    }
    return s_carregador;
}

QString CacheImagens::pastaDisco() { return AppPaths::cache() + QStringLiteral("/imagens"); }

QString CacheImagens::url(const QString& endereco) {
    if (endereco.trimmed().isEmpty()) return {};
    return QStringLiteral("image://") + kFornecedor + QLatin1Char('/') +
           QString::fromLatin1(QUrl::toPercentEncoding(endereco.trimmed()));
}

void CacheImagens::esquecer(const QString& endereco) {
    carregador()->esquecer(endereco);
    emit instancia()->esquecido(CarregadorImagens::chave(endereco));
}

void CacheImagens::permitirLocal(const QString& endereco) { CarregadorImagens::permitirLocal(endereco); }

QString CacheImagens::chave(const QString& endereco) const { return CarregadorImagens::chave(endereco); }

}  // namespace velora
