#include "som.h"

#include "base/app_paths.h"
#include "base/ficheiro_atomico.h"
#include "base/json_leniente.h"
#include "base/reinicio.h"

#include <QString>
#include <algorithm>
#include <cmath>

namespace velora {

struct SomReinicio {
    static void reiniciar() {
        Som::s_pendente.reset();
        Som::s_gravado = Som::kOmissao;
        Som::definir(Som::kOmissao);
    }
};

namespace {

[[maybe_unused]] const bool registado = Reinicio::registar(&SomReinicio::reiniciar);

}  // namespace

// {"vol":75.0}: the volume always as a floating-point number.
QByteArray Som::codificar(double v) {
    QString n = json::textoNumero(v);
    if (!n.contains(u'.') && !n.contains(u'e')) n += QStringLiteral(".0");
    return "{\"vol\":" + n.toLatin1() + '}';
}

Som* Som::instancia() {
    static auto* s = new Som;
    return s;
}

Som* Som::create(QQmlEngine*, QJSEngine*) {
    QQmlEngine::setObjectOwnership(instancia(), QQmlEngine::CppOwnership);
    return instancia();
}

void Som::definir(double v) {
    if (v == s_volume) return;
    s_volume = v;
    emit instancia()->volumeChanged();
}

QString Som::ficheiro() { return AppPaths::file(QStringLiteral("som.json")); }

void Som::carregar() {
    const auto bytes = ficheiro::ler(ficheiro());
    if (!bytes) return;
    const std::optional<double> lido = ler(*bytes);
    if (!lido) return;
    definir(*lido);
    s_gravado = s_volume;  // what the file gives: writing it again is no change
}

std::optional<double> Som::ler(const QByteArray& bytes) {
    const auto v = json::ler(bytes);
    if (!v || !v->isObject()) return std::nullopt;
    const QJsonValue vol = v->toObject().value(QLatin1String("vol"));
    if (!vol.isDouble() || !std::isfinite(vol.toDouble())) return std::nullopt;
    return std::clamp(vol.toDouble(), 0.0, 100.0);
}

void Som::guardar(double v) {
    if (std::isnan(v)) return;
    v = std::clamp(v, 0.0, 100.0);
    if (v <= 0) return;  // muting is never stored: the next start uses the last audible volume
    if (std::fabs(v - s_volume) < 0.5) return;
    definir(v);
    if (s_pendente) s_pendente->cancelar();
    s_pendente = Atraso::criar(kQuietude, &Som::gravarJa);
}

void Som::gravarJa() {
    if (s_pendente) {
        s_pendente->cancelar();
        s_pendente.reset();
    }
    // Every player that closes calls this (each channel switch of the live
    // preview): only a volume not yet written is written, and off the
    // interface thread.
    if (s_gravado == s_volume) return;
    s_gravado = s_volume;
    ficheiro::gravarEmFundo(ficheiro(), codificar(s_volume));
}

void Som::gravarPendente() {
    if (s_pendente) gravarJa();
}

}  // namespace velora
