#include "tema.h"

#include "brand.h"
#include "fx.h"

#include <QFont>
#include <QGuiApplication>
#include <QScreen>
#include <QUrl>

namespace velora {

Tema::Tema() { connect(static_cast<FxNotificador*>(Fx::notificador()), &FxNotificador::mudou, this, &Tema::mudou); }

Tema* Tema::instancia() {
    static auto* t = new Tema;
    return t;
}

Tema* Tema::create(QQmlEngine*, QJSEngine*) {
    QQmlEngine::setObjectOwnership(instancia(), QQmlEngine::CppOwnership);
    return instancia();
}

void Tema::instalarFontes() {
    // Names from the service carry what Inter lacks: flag and other emoji,
    // Chinese, Japanese and Korean. Those come from these fonts first (colour
    // emoji rather than a black-and-white symbol of some other font, and one
    // consistent set of CJK forms); the system's own fallbacks still follow
    // for the rest (Arabic and Hebrew, say).
    QFont::insertSubstitutions(instancia()->fonteTexto(),
                               {QStringLiteral("Noto Color Emoji"), QStringLiteral("Noto Sans CJK SC")});
}

qreal Tema::pontos(qreal tamanho) const {
    const QScreen* ecra = QGuiApplication::primaryScreen();
    const qreal dpi = ecra ? ecra->logicalDotsPerInchY() : 96.0;
    return tamanho * 72.0 / dpi;
}

QColor Tema::accent() const { return Fx::accent; }
QColor Tema::onAccent() const { return Fx::onAccent; }
QColor Tema::accentDeep() const { return Fx::accentDeep; }
QColor Tema::pagina() const { return QColor::fromRgba(Fx::kPagina); }
QColor Tema::superficie() const { return QColor::fromRgba(Fx::kSuperficie); }
QString Tema::marcaNome() const { return Brand::nomeNoEcra(); }
bool Tema::marcaTemNome() const { return Brand::nome.has_value(); }
QString Tema::marcaInicial() const { return Brand::inicial(); }
QString Tema::marcaLogo() const {
    return Brand::logoFicheiro ? QUrl::fromLocalFile(*Brand::logoFicheiro).toString() : QString();
}
QString Tema::marcaSuporte() const { return Brand::suporteNoEcra(); }

QString Tema::marcaSuporteInteiro() const { return Brand::suporte.value_or(QString()); }
int Tema::versao() const { return Brand::versao; }

void Tema::marcaAlterada() {
    ++Brand::versao;
    emit instancia()->marcaMudou();
}

void Tema::avisarMarca() { emit instancia()->marcaMudou(); }

}  // namespace velora
