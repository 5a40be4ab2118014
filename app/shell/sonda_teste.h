#pragma once
// A probe for window-level tests, built only with the test seams. When the
// environment names a local socket (VELORA_TEST_SONDA), the app listens on it
// for line commands that read what is on screen and act as a user would, by
// sending real mouse and key events to the window:
//
//   pagina                 -> objectName of the page on top of the stack
//   texto NOME             -> the "text" of the first visible item named NOME
//   retangulo NOME         -> its place in the window: "X Y W H"
//   propriedade NOME PROP  -> that item's property PROP as text (a grid's contentY, say)
//   rolar NOME PASSOS      -> PASSOS notches of the mouse wheel over the item's
//                             middle, down (negative: up)
//   visivel NOME           -> "true" / "false"
//   clicar NOME            -> a mouse click in the middle of that item
//   escrever NOME TEXTO    -> clicks the item, then types TEXTO key by key
//   tecla NOME_DA_TECLA    -> Return, Tab, Escape, Up, Down, F, Space
//   captura CAMINHO        -> saves a screenshot of the window
//   janela                 -> the window's geometry and state: "X Y W H Visibilidade"
//   titulo                 -> the window's title
//   quadros                -> frames the window has swapped since the probe started
//   ativar                 -> asks the window system to make the window the
//                             active one (the test's X server has no window
//                             manager to do it), as a click on it would
//   foco                   -> the item with the keyboard focus, as a screen reader
//                             sees it: "OBJECTNAME|ROLE|NAME" (ROLE as QAccessible
//                             names it, NAME its accessible name); "-" while the
//                             window has none (it is not the active one)
//   recuar                 -> the mouse's back button, over the middle of the window
//   semGlifos              -> the visible texts that have glyphs no font has (empty
//                             boxes), separated by " | "; nothing when there are none
//   glifosEmFalta NOME TEXTO -> how many glyphs of TEXTO no font has, in NOME's font
//   textoRico ENDERECO     -> adds a rich-text Text showing the picture at ENDERECO
//   leitor ID URL TITULO   -> pushes the full-window player on URL (resume id
//                             ID, "-" for none), as the detail screen would
//
// Each command gets one reply line: "ok <value>" or "erro <why>". The app also
// sends "evento saida-preparada" once its exit preparation has run.
#include <QString>

class QQuickWindow;

namespace velora {

class SondaTeste {
public:
    SondaTeste() = delete;
    static void iniciarSePedida(QQuickWindow* janela);
    static void anunciar(const QString& evento);
};

}  // namespace velora
