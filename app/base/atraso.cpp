#include "atraso.h"

#include <QTimer>

namespace velora {
namespace {

class AtrasoQt final : public Atraso {
public:
    AtrasoQt(std::chrono::milliseconds espera, std::function<void()> acao) : temporizador_(new QTimer) {
        temporizador_->setSingleShot(true);
        QObject::connect(temporizador_, &QTimer::timeout, temporizador_, std::move(acao));
        temporizador_->start(espera);
    }
    // The call itself often drops its Atraso; the timer goes once its signal is done.
    ~AtrasoQt() override {
        temporizador_->stop();
        temporizador_->deleteLater();
    }
    void cancelar() override { temporizador_->stop(); }

private:
    QTimer* temporizador_;
};

}  // namespace

std::unique_ptr<Atraso> Atraso::criar(std::chrono::milliseconds espera, std::function<void()> acao) {
    if (fabrica) return fabrica(espera, std::move(acao));
    return std::make_unique<AtrasoQt>(espera, std::move(acao));
}

}  // namespace velora
