/*
 * Holds the accent colour and derives from it the text colour drawn on it, a deeper shade and the
 * toolkit palette. A new accent passes through aplicarAcento(), which corrects its contrast, sets
 * the derived colours, installs the palette and then signals. The system's colour is kept apart in
 * doSistema, so it can come back after a brand's accent. The state is static, and a single
 * notifier object carries its signal.
 */
#include "fx.h"

#include "base/reinicio.h"

#include "base/mac_platform.h"

#include <QCoreApplication>
#include <QGuiApplication>

#include <cmath>

namespace velora {
namespace {

double linear(double c) { return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); }

// Made on first use and never deleted, so it stays valid for late callers while the program shuts
// down.
FxNotificador* g_notificador() {
    static auto* n = new FxNotificador;
    return n;
}

// The initialiser is there for its side effect, handing reiniciar() to Reinicio; the value itself
// is not read.
[[maybe_unused]] const bool registado = Reinicio::registar(&Fx::reiniciar);

}  // namespace

// The colours can be set without a GUI application; then there is no palette to install.
void Fx::aplicarPaleta() {
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) QGuiApplication::setPalette(paleta());
}

QPalette Fx::paleta() {
    const QColor pagina = QColor::fromRgba(kPagina);
    const QColor superficie = QColor::fromRgba(kSuperficie);
    const QColor texto(Qt::white);
    const QColor apagado = QColor::fromRgba(0x99FFFFFFu);
    QPalette p;
    // The disabled group differs only in its text roles, which take the 60% white; placeholder
    // text has it in all three groups.
    for (const auto grupo : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        const bool inativo = grupo == QPalette::Disabled;
        p.setColor(grupo, QPalette::Window, pagina);
        p.setColor(grupo, QPalette::WindowText, inativo ? apagado : texto);
        p.setColor(grupo, QPalette::Base, superficie);
        p.setColor(grupo, QPalette::AlternateBase, pagina);
        p.setColor(grupo, QPalette::Text, inativo ? apagado : texto);
        p.setColor(grupo, QPalette::PlaceholderText, apagado);
        p.setColor(grupo, QPalette::Button, superficie);
        p.setColor(grupo, QPalette::ButtonText, inativo ? apagado : texto);
        p.setColor(grupo, QPalette::BrightText, texto);
        p.setColor(grupo, QPalette::ToolTipBase, superficie);
        p.setColor(grupo, QPalette::ToolTipText, texto);
        p.setColor(grupo, QPalette::Highlight, accent);
        p.setColor(grupo, QPalette::HighlightedText, onAccent);
        p.setColor(grupo, QPalette::Link, accent);
        p.setColor(grupo, QPalette::LinkVisited, accentDeep);
        p.setColor(grupo, QPalette::Light, superficie.lighter(130));
        p.setColor(grupo, QPalette::Midlight, superficie.lighter(115));
        p.setColor(grupo, QPalette::Mid, superficie.darker(110));
        p.setColor(grupo, QPalette::Dark, pagina.darker(130));
        p.setColor(grupo, QPalette::Shadow, Qt::black);
    }
    return p;
}

// Tema casts this to FxNotificador without a check, so the object must stay of that type.
QObject* Fx::notificador() { return g_notificador(); }

double Fx::lum(const QColor& c) {
    const QColor r = c.toRgb();
    return 0.2126 * linear(r.redF()) + 0.7152 * linear(r.greenF()) + 0.0722 * linear(r.blueF());
}

double Fx::razao(const QColor& c) {
    const double a = lum(c);
    const double b = lum(QColor::fromRgba(kPagina));
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

// Since even black falls short of 2.2, a colour that passes is lighter than the page, and raising
// the lightness is the way there. Black takes nine steps and ends as a grey of lightness 0.36.
// Hue, saturation and alpha are kept; the cap and the step count bound the loop, and the last
// colour tried is returned.
QColor Fx::legivel(const QColor& c) {
    constexpr double kMinimo = 2.2;
    if (razao(c) >= kMinimo) return c;
    const QColor hsl = c.toHsl();
    const float h = hsl.hslHueF(), s = hsl.hslSaturationF(), a = hsl.alphaF();
    float l = hsl.lightnessF();
    QColor atual = c;
    for (int i = 0; i < 20; ++i) {
        if (l >= 0.92f) break;
        l = std::clamp(l + 0.04f, 0.0f, 1.0f);
        atual = QColor::fromHslF(h, s, l, a).toRgb();
        if (razao(atual) >= kMinimo) break;
    }
    return atual;
}

void Fx::aplicarAcento(const QColor& cor) {
    accent = legivel(cor).toRgb();
    onAccent = lum(accent) > 0.42 ? QColor(Qt::black) : QColor(Qt::white);
    accentDeep =
        QColor::fromRgbF(accent.redF() * 0.55f, accent.greenF() * 0.55f, accent.blueF() * 0.55f, accent.alphaF());
    aplicarPaleta();
    emit g_notificador()->mudou();
}

void Fx::reporAcentoDoSistema() { aplicarAcento(doSistema); }

QColor Fx::brilho(double opacidade) {
    QColor c = accent;
    c.setAlphaF(float(std::clamp(opacidade, 0.0, 1.0)));
    return c;
}

// Without an answer the colours stay as they are. With one, it replaces whatever accent is set,
// which is why a stored brand has to be restored after this.
QCoro::Task<> Fx::initFromSystem() {
    const auto argb = co_await MacPlatform::systemAccent();
    if (!argb) co_return;
    doSistema = QColor::fromRgba(QRgb(quint32(*argb)));
    aplicarAcento(doSistema);
}

// The deep shade is set directly: aplicarAcento() would derive #2A6B8C from this accent, not
// #1E6A80.
void Fx::reiniciar() {
    accent = QColor(0xFF4CC2FFu);
    onAccent = QColor(Qt::black);
    accentDeep = QColor(0xFF1E6A80u);
    doSistema = QColor(0xFF4CC2FFu);
    aplicarPaleta();
    emit g_notificador()->mudou();
}

}  // namespace velora
