#pragma once
// QML's view of the theme and the brand marks: notifying properties over the
// class-level state of Fx and Brand, which stays where it is.
#include <QColor>
#include <QObject>
#include <QQmlEngine>

namespace velora {

class Tema : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QColor accent READ accent NOTIFY mudou)
    Q_PROPERTY(QColor onAccent READ onAccent NOTIFY mudou)
    Q_PROPERTY(QColor accentDeep READ accentDeep NOTIFY mudou)
    Q_PROPERTY(QColor pagina READ pagina CONSTANT)
    Q_PROPERTY(QColor superficie READ superficie CONSTANT)
    Q_PROPERTY(QString fonteTexto READ fonteTexto CONSTANT)
    Q_PROPERTY(QString fonteIcones READ fonteIcones CONSTANT)
    // ---- design tokens: every colour, type size, spacing and radius of the views ----
    Q_PROPERTY(QColor texto MEMBER m_texto CONSTANT)  // main text
    Q_PROPERTY(QColor textoSuave MEMBER m_textoSuave CONSTANT)  // secondary text
    Q_PROPERTY(QColor textoApagado MEMBER m_textoApagado CONSTANT)  // inactive labels and icons
    Q_PROPERTY(QColor textoDica MEMBER m_textoDica CONSTANT)  // hints and placeholders
    Q_PROPERTY(QColor textoTranslucido MEMBER m_textoTranslucido CONSTANT)  // text over the page that should recede
    Q_PROPERTY(QColor iconeApagado MEMBER m_iconeApagado CONSTANT)  // large decorative icons
    Q_PROPERTY(QColor linha MEMBER m_linha CONSTANT)  // dividers and card edges
    Q_PROPERTY(QColor contorno MEMBER m_contorno CONSTANT)  // outlines of pills and fields
    Q_PROPERTY(QColor contornoForte MEMBER m_contornoForte CONSTANT)  // outlines of dialogs
    Q_PROPERTY(QColor campo MEMBER m_campo CONSTANT)  // text field background
    Q_PROPERTY(QColor campoContorno MEMBER m_campoContorno CONSTANT)  // text field outline
    Q_PROPERTY(QColor superficieRealce MEMBER m_superficieRealce CONSTANT)  // surface under the pointer
    Q_PROPERTY(QColor veu MEMBER m_veu CONSTANT)  // scrim behind modal dialogs
    Q_PROPERTY(QColor erro MEMBER m_erro CONSTANT)  // error text and icons
    Q_PROPERTY(QColor erroFundo MEMBER m_erroFundo CONSTANT)  // error box background
    Q_PROPERTY(QColor erroContorno MEMBER m_erroContorno CONSTANT)  // error box outline
    Q_PROPERTY(QColor sucesso MEMBER m_sucesso CONSTANT)  // positive status text
    Q_PROPERTY(int letraMinima MEMBER m_letraMinima CONSTANT)
    Q_PROPERTY(int letraPequena MEMBER m_letraPequena CONSTANT)
    Q_PROPERTY(int letraCorpo MEMBER m_letraCorpo CONSTANT)
    Q_PROPERTY(int letraBotao MEMBER m_letraBotao CONSTANT)
    Q_PROPERTY(int letraSubtitulo MEMBER m_letraSubtitulo CONSTANT)
    Q_PROPERTY(int letraTitulo MEMBER m_letraTitulo CONSTANT)
    Q_PROPERTY(int letraTituloGrande MEMBER m_letraTituloGrande CONSTANT)
    Q_PROPERTY(int letraDestaque MEMBER m_letraDestaque CONSTANT)
    Q_PROPERTY(int letraIcone MEMBER m_letraIcone CONSTANT)
    Q_PROPERTY(int letraMarca MEMBER m_letraMarca CONSTANT)
    Q_PROPERTY(int espacoMinimo MEMBER m_espacoMinimo CONSTANT)
    Q_PROPERTY(int espacoPequeno MEMBER m_espacoPequeno CONSTANT)
    Q_PROPERTY(int espacoMedio MEMBER m_espacoMedio CONSTANT)
    Q_PROPERTY(int espacoGrande MEMBER m_espacoGrande CONSTANT)
    Q_PROPERTY(int espacoEnorme MEMBER m_espacoEnorme CONSTANT)
    Q_PROPERTY(int raioPequeno MEMBER m_raioPequeno CONSTANT)
    Q_PROPERTY(int raio MEMBER m_raio CONSTANT)
    Q_PROPERTY(int raioGrande MEMBER m_raioGrande CONSTANT)
    Q_PROPERTY(int raioCartao MEMBER m_raioCartao CONSTANT)  // cards alone on a page
    // The player's control bar.
    Q_PROPERTY(QColor leitorBusca MEMBER m_leitorBusca CONSTANT)  // seek bar: played part and thumb
    Q_PROPERTY(QColor leitorBuscaResto MEMBER m_leitorBuscaResto CONSTANT)  // seek bar: the part still to play
    Q_PROPERTY(QColor leitorMenu MEMBER m_leitorMenu CONSTANT)  // track menus' near-black background
    Q_PROPERTY(QColor leitorDesativado MEMBER m_leitorDesativado CONSTANT)  // a menu entry that cannot be chosen
    Q_PROPERTY(QColor leitorSombra MEMBER m_leitorSombra CONSTANT)  // shade under the bar, so white reads over light frames
    Q_PROPERTY(int leitorBarra MEMBER m_leitorBarra CONSTANT)  // bar height
    Q_PROPERTY(int leitorBotao MEMBER m_leitorBotao CONSTANT)  // bar icon size
    Q_PROPERTY(int leitorBotaoMenu MEMBER m_leitorBotaoMenu CONSTANT)  // track menu icon size
    Q_PROPERTY(int leitorVisto MEMBER m_leitorVisto CONSTANT)  // check mark in the track menus
    Q_PROPERTY(int leitorEntrada MEMBER m_leitorEntrada CONSTANT)  // track menu row height
    Q_PROPERTY(int leitorMenuLargura MEMBER m_leitorMenuLargura CONSTANT)
    Q_PROPERTY(int leitorVolumeLargura MEMBER m_leitorVolumeLargura CONSTANT)  // the volume slider
    Q_PROPERTY(double leitorBuscaAltura MEMBER m_leitorBuscaAltura CONSTANT)
    Q_PROPERTY(double leitorBuscaAlturaRealce MEMBER m_leitorBuscaAlturaRealce CONSTANT)  // under the pointer
    Q_PROPERTY(int leitorPolegar MEMBER m_leitorPolegar CONSTANT)  // seek bar thumb
    Q_PROPERTY(int leitorTransicao MEMBER m_leitorTransicao CONSTANT)  // show/hide, milliseconds
    // Brand marks.
    Q_PROPERTY(QString marcaNome READ marcaNome NOTIFY marcaMudou)
    Q_PROPERTY(bool marcaTemNome READ marcaTemNome NOTIFY marcaMudou)
    Q_PROPERTY(QString marcaInicial READ marcaInicial NOTIFY marcaMudou)
    Q_PROPERTY(QString marcaLogo READ marcaLogo NOTIFY marcaMudou)
    // The support contact as drawn (a long one cut), or empty; and whole, as
    // copying it gives it.
    Q_PROPERTY(QString marcaSuporte READ marcaSuporte NOTIFY marcaMudou)
    Q_PROPERTY(QString marcaSuporteInteiro READ marcaSuporteInteiro NOTIFY marcaMudou)
    Q_PROPERTY(int versao READ versao NOTIFY marcaMudou)

public:
    static Tema* instancia();
    static Tema* create(QQmlEngine*, QJSEngine*);

    [[nodiscard]] QColor accent() const;
    [[nodiscard]] QColor onAccent() const;
    [[nodiscard]] QColor accentDeep() const;
    [[nodiscard]] QColor pagina() const;
    [[nodiscard]] QColor superficie() const;
    [[nodiscard]] QString fonteTexto() const { return QStringLiteral("Inter"); }
    [[nodiscard]] QString fonteIcones() const { return QStringLiteral("Material Icons"); }
    [[nodiscard]] QString marcaNome() const;
    [[nodiscard]] bool marcaTemNome() const;
    [[nodiscard]] QString marcaInicial() const;
    [[nodiscard]] QString marcaLogo() const;
    [[nodiscard]] QString marcaSuporte() const;
    [[nodiscard]] QString marcaSuporteInteiro() const;
    [[nodiscard]] int versao() const;

    // Gives the interface font its fallbacks, before any text is laid out.
    static void instalarFontes();

    // A type size that falls between two pixels (10.5, 12.5) as a font's point
    // size: a font's pixel size is whole, and its point size goes through the
    // screen's logical resolution.
    Q_INVOKABLE qreal pontos(qreal tamanho) const;

    // The brand changed visibly: raise the counter that the app root listens to.
    static void marcaAlterada();
    // The brand was restored or forgotten: views read it again, the counter stays.
    static void avisarMarca();

signals:
    void mudou();
    void marcaMudou();

private:
    Tema();

    // Token values (see the properties above).
    const QColor m_texto = QColor::fromRgba(0xFFFFFFFFu);
    const QColor m_textoSuave = QColor::fromRgba(0xFFD0D0D0u);
    const QColor m_textoApagado = QColor::fromRgba(0xFFA8A8A8u);
    const QColor m_textoDica = QColor::fromRgba(0xFF8A8A8Au);
    const QColor m_textoTranslucido = QColor::fromRgba(0x99FFFFFFu);
    const QColor m_iconeApagado = QColor::fromRgba(0x55FFFFFFu);
    const QColor m_linha = QColor::fromRgba(0x14FFFFFFu);
    const QColor m_contorno = QColor::fromRgba(0x1FFFFFFFu);
    const QColor m_contornoForte = QColor::fromRgba(0x33FFFFFFu);
    const QColor m_campo = QColor::fromRgba(0xFF1C1C1Cu);
    const QColor m_campoContorno = QColor::fromRgba(0xFF3A3A3Au);
    const QColor m_superficieRealce = QColor::fromRgba(0xFF2E2E2Eu);
    const QColor m_veu = QColor::fromRgba(0x99000000u);
    const QColor m_erro = QColor::fromRgba(0xFFFF5B6Eu);
    const QColor m_erroFundo = QColor::fromRgba(0x1FFF5B6Eu);
    const QColor m_erroContorno = QColor::fromRgba(0x40FF5B6Eu);
    const QColor m_sucesso = QColor::fromRgba(0xFF8FD19Eu);
    const int m_letraMinima = 11;
    const int m_letraPequena = 13;
    const int m_letraCorpo = 14;
    const int m_letraBotao = 15;
    const int m_letraSubtitulo = 18;
    const int m_letraTitulo = 20;
    const int m_letraTituloGrande = 24;
    const int m_letraDestaque = 26;
    const int m_letraIcone = 48;
    const int m_letraMarca = 56;
    const int m_espacoMinimo = 4;
    const int m_espacoPequeno = 8;
    const int m_espacoMedio = 12;
    const int m_espacoGrande = 16;
    const int m_espacoEnorme = 24;
    const int m_raioPequeno = 10;
    const int m_raio = 12;
    const int m_raioGrande = 16;
    const int m_raioCartao = 22;
    const QColor m_leitorBusca = QColor::fromRgba(0xFFE53935u);
    const QColor m_leitorBuscaResto = QColor::fromRgba(0x4DFFFFFFu);
    const QColor m_leitorMenu = QColor::fromRgba(0xF2121212u);
    const QColor m_leitorDesativado = QColor::fromRgba(0x80FFFFFFu);
    const QColor m_leitorSombra = QColor::fromRgba(0xB3000000u);
    const int m_leitorBarra = 56;
    const int m_leitorBotao = 28;
    const int m_leitorBotaoMenu = 20;
    const int m_leitorVisto = 16;
    const int m_leitorEntrada = 48;
    const int m_leitorMenuLargura = 260;
    const int m_leitorVolumeLargura = 88;
    const double m_leitorBuscaAltura = 3.2;
    const double m_leitorBuscaAlturaRealce = 5.6;
    const int m_leitorPolegar = 12;
    const int m_leitorTransicao = 150;
};

}  // namespace velora
