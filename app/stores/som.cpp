#include "som.h"

#include "gateway/json_leniente.h"
#include "shell/app_paths.h"
#include "shell/ficheiro_atomico.h"

#include <QString>
#include <algorithm>
#include <cmath>

namespace velora {
namespace {

// {"vol":75.0}: the volume always as a floating-point number.
QByteArray codificar(double v) {
    QString n = json::textoNumero(v);
    if (!n.contains(u'.') && !n.contains(u'e')) n += QStringLiteral(".0");
    return "{\"vol\":" + n.toLatin1() + '}';
}

}  // namespace

QString Som::ficheiro() { return AppPaths::file(QStringLiteral("som.json")); }

void Som::carregar() {
    const auto bytes = ficheiro::ler(ficheiro());
    if (!bytes) return;
    const auto v = json::ler(*bytes);
    if (!v || !v->isObject()) return;
    const QJsonValue vol = v->toObject().value(QLatin1String("vol"));
    if (vol.isDouble() && std::isfinite(vol.toDouble())) volume = std::clamp(vol.toDouble(), 0.0, 100.0);
}

void Som::guardar(double v) {
    if (std::isnan(v)) return;
    v = std::clamp(v, 0.0, 100.0);
    if (v <= 0) return;  // muting is never stored: the next start uses the last audible volume
    if (std::fabs(v - volume) < 0.5) return;
    volume = v;
    if (pendente) pendente->cancelar();
    pendente = Atraso::criar(kQuietude, &Som::gravarJa);
}

void Som::gravarJa() {
    if (pendente) {
        pendente->cancelar();
        pendente.reset();
    }
    ficheiro::gravar(ficheiro(), codificar(volume));
}

void Som::reiniciarParaTestes() {
    pendente.reset();
    volume = kOmissao;
}

}  // namespace velora
