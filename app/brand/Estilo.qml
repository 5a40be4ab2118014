// The interface's design tokens: every colour, type size, spacing and radius
// the views draw with. The accent and the colours derived from it come from
// Tema, which computes them from the system and the brand; everything else is
// fixed here, so a designer changes it without rebuilding C++.
pragma Singleton
import QtQuick
import Velora.Brand

QtObject {
    // ---- the accent (from the system or the brand) ----
    readonly property color accent: Tema.accent
    // Text and icons over the accent (Tema.onAccent: a name that begins with
    // "on" would read as a signal handler here).
    readonly property color sobreAcento: Tema.onAccent
    readonly property color accentDeep: Tema.accentDeep
    readonly property color pagina: Tema.pagina
    readonly property color superficie: Tema.superficie

    // Translucent accent, from the faintest wash to a strong outline.
    readonly property color acentoVestigio: comAlfa(accent, 0.03)  // the far end of a selected row's gradient
    readonly property color acentoFundo: comAlfa(accent, 0.1)  // behind a selected rail entry or programme
    readonly property color acentoFundoLinha: comAlfa(accent, 0.12)  // behind a selected row
    readonly property color acentoFundoBotao: comAlfa(accent, 0.14)  // a small button under the pointer
    readonly property color acentoPilula: comAlfa(accent, 0.16)  // a pill over the preview
    readonly property color acentoFicha: comAlfa(accent, 0.18)  // an active competition chip
    readonly property color acentoBrilho: comAlfa(accent, 0.28)  // the emblem's glow, a selected rail entry's edge
    readonly property color acentoContorno: comAlfa(accent, 0.4)  // the edge of a selected or hovered card
    readonly property color acentoContornoForte: comAlfa(accent, 0.5)  // the edge of a live card or hovered button
    readonly property color acentoFoco: comAlfa(accent, 0.6)  // a focused field's edge
    readonly property int focoEspessura: 2  // the keyboard focus ring

    // ---- fonts ----
    readonly property string fonteTexto: Tema.fonteTexto
    readonly property string fonteIcones: Tema.fonteIcones

    // ---- text ----
    readonly property color texto: "#FFFFFFFF"  // main text
    readonly property color textoSuave: "#FFD0D0D0"  // secondary text
    readonly property color textoClaro: "#FFE0E0E0"  // a long description
    readonly property color textoCinza: "#FFBDBDBD"  // facts under a title
    readonly property color textoApagado: "#FFA8A8A8"  // inactive labels and icons
    readonly property color textoMeta: "#FF9E9E9E"  // small metadata and quiet icons
    readonly property color textoDica: "#FF8A8A8A"  // hints and placeholders
    readonly property color textoTranslucido: "#99FFFFFF"  // text over the page that should recede
    readonly property color iconeApagado: "#55FFFFFF"  // large decorative icons

    // ---- lines and surfaces ----
    readonly property color linha: "#14FFFFFF"  // dividers and card edges
    readonly property color contorno: "#1FFFFFFF"  // outlines of pills and fields
    readonly property color contornoForte: "#33FFFFFF"  // outlines of dialogs and buttons
    readonly property color contornoTenue: "#0FFFFFFF"  // a plain row's or card's edge
    readonly property color contornoMedio: "#1AFFFFFF"  // a small button's or episode card's edge
    readonly property color contornoPoster: "#22FFFFFF"  // a tile's or filter's edge
    readonly property color contornoEtiqueta: "#44FFFFFF"  // an outlined tag
    readonly property color campo: "#FF1C1C1C"  // text field background
    readonly property color campoContorno: "#FF3A3A3A"  // text field outline
    readonly property color superficieRealce: "#FF2E2E2E"  // surface under the pointer, empty poster
    readonly property color folha: "#FF141416"  // bottom sheets
    readonly property color faixa: "#F2262628"  // the message strip
    readonly property color logoFundo: "#FF1A1A1A"  // behind a channel logo
    readonly property color cartao: "#FF181818"  // a match card
    readonly property color cartaoEpisodio: "#FF262626"
    readonly property color cartaoEpisodioRealce: "#FF303030"
    readonly property color imagemFundo: "#FF0E0E0E"  // behind a picture still loading
    readonly property color botaoCinza: "#FF2C2C2C"  // a filled grey button
    readonly property color botaoCinzaRealce: "#FF3A3A3A"
    readonly property color fichaFundo: "#FF2A2A2A"  // an unselected season tab
    readonly property color fichaRealce: "#FF3A3A3A"
    readonly property color miniatura: "#FF333333"  // a search result's picture frame
    readonly property color interruptorDesligado: "#FFDDDDDD"  // a switch's knob when off

    // Faint white washes, from the faintest.
    readonly property color vidroVestigio: "#05FFFFFF"
    readonly property color vidroTenue: "#08FFFFFF"
    readonly property color vidroFundo: "#0AFFFFFF"
    readonly property color vidro: "#0DFFFFFF"
    readonly property color vidroMedio: "#0FFFFFFF"
    readonly property color vidroForte: "#14FFFFFF"
    readonly property color vidroRealce: "#1AFFFFFF"
    readonly property color vidroRealceForte: "#1FFFFFFF"
    readonly property color vidroBotao: "#26FFFFFF"
    readonly property color realceLeve: Qt.rgba(1, 1, 1, 0.05)  // a rail entry under the pointer
    readonly property color realceTexto: Qt.rgba(1, 1, 1, 0.06)  // a text button under the pointer

    // Shades over pictures and video.
    readonly property color veu: "#99000000"  // scrim behind modal dialogs
    readonly property color veuForte: "#8a000000"  // the news prompt: black at 54 %
    readonly property color sombraEtiqueta: "#99000000"  // a label over the preview
    readonly property color sombraBotao: "#80000000"  // a round button over the preview
    readonly property color sombraBotaoRealce: "#B3000000"
    readonly property color sombraDuracao: "#A8000000"  // the duration over an episode still
    readonly property color sombraFundo: "#CC000000"  // the top of a backdrop
    readonly property color sombraPalco: "#E6000000"  // the foot of the preview
    readonly property color sombraSetas: "#F20A0A0A"  // the chip row's scrolling arrows
    readonly property color palcoTopo: "#FF1E1E24"  // the preview with no picture
    readonly property color palcoBase: "#FF0B0B0E"
    readonly property color video: "#FF000000"  // behind the video

    // ---- status ----
    readonly property color aoVivo: "#FFE53935"  // live dots and badges
    readonly property color favorito: "#FFE9C46A"  // a favourite's star, a rating
    readonly property color erro: "#FFFF5B6E"  // error text and icons
    readonly property color erroFundo: "#1FFF5B6E"  // error box background
    readonly property color erroContorno: "#40FF5B6E"  // error box outline
    readonly property color sucesso: "#FF8FD19E"  // positive status text

    // ---- type scale, in pixels ----
    readonly property int letraMicro: 9  // the bell's count
    readonly property int letraEtiqueta: 10  // small badges
    readonly property int letraMinima: 11
    readonly property int letraLegenda: 12
    readonly property int letraPequena: 13
    readonly property int letraCorpo: 14
    readonly property int letraBotao: 15
    readonly property int letraCorpoGrande: 16
    readonly property int letraSubtitulo: 18
    readonly property int letraTitulo: 20
    readonly property int letraSecao: 22
    readonly property int letraTituloGrande: 24
    readonly property int letraDestaque: 26
    readonly property int letraTituloMaior: 28  // the preview's programme title
    readonly property int letraTituloPagina: 30
    readonly property int letraIcone: 48
    readonly property int letraMarca: 56
    // The brand's wordmark.
    readonly property int marcaPadrao: 42
    readonly property int marcaArranque: 44
    readonly property int marcaEntrada: 34  // the login page
    readonly property int marcaBarra: 22  // the top bar
    // Sizes that fall between two pixels: a font takes them as points,
    // through pontos().
    readonly property real letraRotuloRail: 10.5
    readonly property real letraChip: 12.5

    // Icon glyph sizes.
    readonly property int iconeMinimo: 16
    readonly property int iconePequeno: 18
    readonly property int iconeBotao: 19
    readonly property int iconeMedio: 20
    readonly property int icone: 22
    readonly property int iconeGrande: 24
    readonly property int iconeMaior: 26
    readonly property int iconeEnorme: 28
    readonly property int iconeCartao: 30
    readonly property int iconeDestaque: 40

    // ---- spacing and radii ----
    readonly property int espacoMinimo: 4
    readonly property int espacoPequeno: 8
    readonly property int espacoMedio: 12
    readonly property int espacoGrande: 16
    readonly property int espacoEnorme: 24
    readonly property int raioPequeno: 10
    readonly property int raio: 12
    readonly property int raioGrande: 16
    readonly property int raioCartao: 22  // cards alone on a page

    // ---- the player's control bar ----
    readonly property color leitorBusca: "#FFE53935"  // seek bar: played part and thumb
    readonly property color leitorBuscaResto: "#4DFFFFFF"  // seek bar: the part still to play
    readonly property color leitorMenu: "#F2121212"  // track menus' near-black background
    readonly property color leitorDesativado: "#80FFFFFF"  // a menu entry that cannot be chosen
    readonly property color leitorSombra: "#B3000000"  // shade under the bar, so white reads over light frames
    readonly property int leitorBarra: 56  // bar height
    readonly property int leitorBotao: 28  // bar icon size
    readonly property int leitorBotaoMenu: 20  // track menu icon size
    readonly property int leitorVisto: 16  // check mark in the track menus
    readonly property int leitorEntrada: 48  // track menu row height
    readonly property int leitorMenuLargura: 260
    readonly property int leitorVolumeLargura: 88  // the volume slider
    readonly property real leitorBuscaAltura: 3.2
    readonly property real leitorBuscaAlturaRealce: 5.6  // under the pointer
    readonly property int leitorPolegar: 12  // seek bar thumb
    readonly property int leitorTransicao: 150  // show/hide, milliseconds

    function comAlfa(cor: color, alfa: real): color {
        return Qt.rgba(cor.r, cor.g, cor.b, alfa)
    }
    function pontos(tamanho: real): real {
        return Tema.pontos(tamanho)
    }
}
