/*
 * Under VELORA_TEST_SEAMS, serves a line protocol on a local socket so that a test can read the
 * window and act on it. Each line goes from the socket to executar, which finds an item by
 * objectName, reads it or sends input events, and returns the text written back. iniciarSePedida
 * has to run first, since it sets the shared window pointer; executar checks that pointer and the
 * helpers below rely on the check. Work is done on the thread of the sockets, except the frame
 * count. Without the macro, both entry points are empty.
 */
#include "sonda_teste.h"

#ifdef VELORA_TEST_SEAMS

#include "base/navegacao.h"
#include "images/cache_imagens.h"
#include "images/carregador_imagens.h"
#include "images/imagens_descodificadas.h"
#include "player/motor_mpv.h"

#include <QAccessible>
#include <QGlyphRun>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLocalServer>
#include <QLocalSocket>
#include <QMetaEnum>
#include <QMouseEvent>
#include <QPointer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QQuickWindow>
#include <QTextLayout>
#include <QVariant>
#include <QWheelEvent>
#include <atomic>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace velora {
namespace {

// Turns null by itself when the window is destroyed, so a late command gets an error reply instead
// of a dangling pointer.
QPointer<QQuickWindow> g_janela;
std::atomic<quint64> g_quadros{0};  // counted on the render thread
// Entries are not taken out: one whose socket has been destroyed turns null, and anunciar passes
// over it.
QList<QPointer<QLocalSocket>> g_clientes;

// Depth first, an item before its children, so with duplicate names the first visible one in tree
// order wins. isVisible counts hidden ancestors too, so a namesake inside a hidden page is passed
// over.
QQuickItem* procurar(QQuickItem* raiz, const QString& nome) {
    if (!raiz) return nullptr;
    if (raiz->objectName() == nome && raiz->isVisible()) return raiz;
    for (QQuickItem* filho : raiz->childItems()) {
        if (QQuickItem* r = procurar(filho, nome)) return r;
    }
    return nullptr;
}

QQuickItem* paginaDoTopo() {
    QQuickItem* pilha = procurar(g_janela->contentItem(), QStringLiteral("pilha"));
    // During a transition the stack takes no input: no page is "on top" yet.
    if (!pilha || pilha->property("busy").toBool()) return nullptr;
    // Null as well when the property holds no item; the "pagina" reply then has an empty name.
    return qvariant_cast<QQuickItem*>(pilha->property("currentItem"));
}

// A viewer clicks where an item is drawn: the layout still pending for the
// next frame (a menu's list just opened places its entries then) is done
// first, outermost first, or the click lands where the entry is not yet.
void assentar(QQuickItem* item) {
    QList<QQuickItem*> cadeia;
    // Prepending puts the root first: for C inside B inside A the list is A, B, C. Laying out a
    // parent can move its children, so it has to come before them.
    for (QQuickItem* i = item; i; i = i->parentItem()) cadeia.prepend(i);
    for (QQuickItem* i : cadeia) i->ensurePolished();
}

// The events go to the window, not to the item, so the window picks the receiver as for a real
// click and an item lying on top gets it. An item of 100 by 40 at (20, 30) is clicked at (70, 50).
void clicarEm(QQuickItem* item) {
    assentar(item);
    const QPointF centro = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
    const QPointF global = g_janela->mapToGlobal(centro.toPoint());
    QMouseEvent prima(QEvent::MouseButtonPress, centro, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QGuiApplication::sendEvent(g_janela, &prima);
    // The second button argument is what is still held after the event: the left button on the
    // press, none on the release.
    QMouseEvent solta(QEvent::MouseButtonRelease, centro, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QGuiApplication::sendEvent(g_janela, &solta);
}

void rolar(QQuickItem* item, int passos) {
    assentar(item);
    const QPointF centro = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
    const QPointF global = g_janela->mapToGlobal(centro.toPoint());
    // One event per notch, as Qt counts 120 units for a notch and a negative delta scrolls down.
    // With passos 3, three events of -120 go out; with -2, two of +120; with 0, none.
    for (int i = 0; i < qAbs(passos); ++i) {
        QWheelEvent roda(centro, global, QPoint(), QPoint(0, passos > 0 ? -120 : 120), Qt::NoButton, Qt::NoModifier,
                         Qt::NoScrollPhase, false);
        QGuiApplication::sendEvent(g_janela, &roda);
    }
}

// The mouse's back button pressed and let go over the middle of the window.
void botaoRecuar() {
    const QPointF centro(g_janela->width() / 2.0, g_janela->height() / 2.0);
    const QPointF global = g_janela->mapToGlobal(centro.toPoint());
    QMouseEvent prima(QEvent::MouseButtonPress, centro, global, Qt::BackButton, Qt::BackButton, Qt::NoModifier);
    // Sent to the window itself, so event filters installed on it, such as BotaoRecuar, see the
    // press and release before the window does.
    QGuiApplication::sendEvent(g_janela, &prima);
    QMouseEvent solta(QEvent::MouseButtonRelease, centro, global, Qt::BackButton, Qt::NoButton, Qt::NoModifier);
    QGuiApplication::sendEvent(g_janela, &solta);
}

// How many of the text's glyphs no font of the fallback chain has (drawn as
// empty boxes), laid out in that font as a Text item lays it out.
int glifosEmFalta(const QString& texto, const QFont& fonte) {
    QTextLayout disposicao(texto, fonte);
    disposicao.beginLayout();
    // The body is empty because only the choice of glyphs matters, not where lines sit. The lines
    // must still be created, or glyphRuns has nothing to return.
    while (disposicao.createLine().isValid()) {
    }
    disposicao.endLayout();
    int n = 0;
    // Index 0 is the glyph a font keeps for characters it lacks, so each one adds 1: indexes 5, 0,
    // 9, 0 give 2.
    for (const QGlyphRun& r : disposicao.glyphRuns())
        for (const quint32 g : r.glyphIndexes()) n += g == 0;
    return n;
}

// The visible texts with glyphs missing.
void textosSemGlifos(QQuickItem* item, QStringList& faltas) {
    // A hidden item ends its whole branch, since nothing below it can be seen either.
    if (!item || !item->isVisible()) return;
    // Tested by class name, which also covers derived types and needs none of Qt Quick's private
    // headers.
    if (item->inherits("QQuickText")) {
        const QString t = item->property("text").toString();
        if (!t.isEmpty() && glifosEmFalta(t, item->property("font").value<QFont>()) > 0) faltas << t;
    }
    for (QQuickItem* filho : item->childItems()) textosSemGlifos(filho, faltas);
}

// A rich-text Text with a picture at the address, over the page: what a Text
// reading markup does with outside text.
QString textoRico(const QString& endereco) {
    auto* vista = qobject_cast<QQuickView*>(g_janela.data());
    if (!vista) return QStringLiteral("erro sem motor");
    QQmlComponent componente(vista->engine());
    componente.setData("import QtQuick\nText { textFormat: Text.RichText; color: \"white\" }", QUrl());
    auto* texto = qobject_cast<QQuickItem*>(componente.create());
    if (!texto) return QStringLiteral("erro ") + componente.errorString();
    // The two parents do different jobs: the QObject parent owns the item and deletes it with the
    // content item, while the visual parent is what gets it drawn. Each call adds another item,
    // and it stays.
    texto->setParent(g_janela->contentItem());
    texto->setParentItem(g_janela->contentItem());
    texto->setProperty("text", QStringLiteral("<img src=\"%1\" width=\"4\" height=\"4\">").arg(endereco));
    return QStringLiteral("ok");
}

// The focused item through the accessibility interface, which is what a
// screen reader is given.
QString foco() {
    QQuickItem* item = g_janela->activeFocusItem();
    if (!item) return QStringLiteral("ok -");
    // Both stay empty when the item has no accessible interface, and the reply still has its two
    // separators.
    QString papel;
    QString nome;
    if (QAccessibleInterface* i = QAccessible::queryAccessibleInterface(item)) {
        papel = QString::fromLatin1(QMetaEnum::fromType<QAccessible::Role>().valueToKey(i->role()));
        nome = i->text(QAccessible::Name);
    }
    return QStringLiteral("ok %1|%2|%3").arg(item->objectName(), papel, nome);
}

// The window passes the keys on to the item with the focus. escrever calls this with code 0, so
// there the character travels only in the text.
void tecla(int codigo, const QString& texto = {}) {
    QKeyEvent prima(QEvent::KeyPress, codigo, Qt::NoModifier, texto);
    QGuiApplication::sendEvent(g_janela, &prima);
    QKeyEvent solta(QEvent::KeyRelease, codigo, Qt::NoModifier, texto);
    QGuiApplication::sendEvent(g_janela, &solta);
}

// Where the process's memory is, for a long run to tell a leak (the heap in
// use grows) from memory the allocator keeps (the heap's free part grows) and
// from what is held on purpose (the decoded images, the players): kilobytes
// in use by the heap (small blocks and large mapped ones), kilobytes free but
// still held by it, the decoded images' kilobytes and count, the players alive.
QString memoria() {
    // -1 means not measured, and is what a build without glibc reports.
    qint64 emUsoKb = -1;
    qint64 livreKb = -1;
#ifdef __GLIBC__
    const struct mallinfo2 m = mallinfo2();
    emUsoKb = qint64((m.uordblks + m.hblkhd) / 1024);
    livreKb = qint64(m.fordblks / 1024);
#endif
    const ImagensDescodificadas& imagens = CacheImagens::carregador()->memoria();
    return QStringLiteral("ok %1 %2 %3 %4 %5")
        .arg(emUsoKb)
        .arg(livreKb)
        .arg(imagens.bytes() / 1024)
        .arg(imagens.quantas())
        .arg(MotorMpv::vivos());
}

// Commands that need no item come first; the rest share one lookup further down. For "escrever
// campo um dois", comando is "escrever", resto is "campo um dois", and the typed text is "um
// dois".
QString executar(const QString& linha) {
    if (!g_janela) return QStringLiteral("erro sem janela");
    const QString comando = linha.section(QLatin1Char(' '), 0, 0);
    const QString resto = linha.section(QLatin1Char(' '), 1);
    if (comando == QLatin1String("pagina")) {
        QQuickItem* p = paginaDoTopo();
        return QStringLiteral("ok ") + (p ? p->objectName() : QString());
    }
    if (comando == QLatin1String("captura")) {
        // The path is all the rest of the line, so it may contain spaces; its suffix selects the
        // image format.
        return g_janela->grabWindow().save(resto) ? QStringLiteral("ok") : QStringLiteral("erro captura");
    }
    if (comando == QLatin1String("janela")) {
        const QRect g = g_janela->geometry();
        return QStringLiteral("ok %1 %2 %3 %4 ").arg(g.x()).arg(g.y()).arg(g.width()).arg(g.height()) +
               QString::fromLatin1(QMetaEnum::fromType<QWindow::Visibility>().valueToKey(g_janela->visibility()));
    }
    if (comando == QLatin1String("titulo")) return QStringLiteral("ok ") + g_janela->title();
    if (comando == QLatin1String("quadros")) return QStringLiteral("ok %1").arg(g_quadros.load());
    if (comando == QLatin1String("foco")) return foco();
    if (comando == QLatin1String("memoria")) return memoria();
    if (comando == QLatin1String("ativar")) {
        g_janela->requestActivate();
        return QStringLiteral("ok");
    }
    if (comando == QLatin1String("recuar")) {
        botaoRecuar();
        return QStringLiteral("ok");
    }
    if (comando == QLatin1String("semGlifos")) {
        QStringList faltas;
        textosSemGlifos(g_janela->contentItem(), faltas);
        return QStringLiteral("ok ") + faltas.join(QStringLiteral(" | "));
    }
    if (comando == QLatin1String("textoRico")) return textoRico(resto);
    if (comando == QLatin1String("leitor")) {
        const QString id = resto.section(QLatin1Char(' '), 0, 0);
        // Only the title, being last, may contain spaces: "7 URL Um filme" gives id 7, the address
        // URL and the title "Um filme".
        Navegacao::empurrar(Navegacao::Pagina::Player,
                            {{QStringLiteral("idRetoma"), id == QLatin1String("-") ? QString() : id},
                             {QStringLiteral("url"), resto.section(QLatin1Char(' '), 1, 1)},
                             {QStringLiteral("titulo"), resto.section(QLatin1Char(' '), 2)}});
        return QStringLiteral("ok");
    }
    if (comando == QLatin1String("tecla")) {
        static const QHash<QString, int> teclas{
            {QStringLiteral("Return"), Qt::Key_Return}, {QStringLiteral("Tab"), Qt::Key_Tab},
            {QStringLiteral("Escape"), Qt::Key_Escape}, {QStringLiteral("Up"), Qt::Key_Up},
            {QStringLiteral("Down"), Qt::Key_Down},     {QStringLiteral("F"), Qt::Key_F},
            {QStringLiteral("Space"), Qt::Key_Space}};
        if (!teclas.contains(resto)) return QStringLiteral("erro tecla desconhecida");
        // Text fields insert an event's text, not its key code, so keys that type something need
        // it; the others go with none.
        QString texto;
        if (resto == QLatin1String("Return")) texto = QStringLiteral("\r");
        else if (resto == QLatin1String("F")) texto = QStringLiteral("f");
        else if (resto == QLatin1String("Space")) texto = QStringLiteral(" ");
        tecla(teclas.value(resto), texto);
        return QStringLiteral("ok");
    }
    // From here on the first word is an item name. An unknown command also gets this far, so it is
    // answered as "não encontrado" unless that name matches a visible item.
    const QString nome = resto.section(QLatin1Char(' '), 0, 0);
    QQuickItem* item = procurar(g_janela->contentItem(), nome);
    // Has to come before the null check, because a missing item is a valid "false" here and not an
    // error.
    if (comando == QLatin1String("visivel")) return QStringLiteral("ok ") + (item ? "true" : "false");
    if (!item) return QStringLiteral("erro não encontrado: ") + nome;
    if (comando == QLatin1String("texto")) return QStringLiteral("ok ") + item->property("text").toString();
    if (comando == QLatin1String("glifosEmFalta"))
        return QStringLiteral("ok %1").arg(
            glifosEmFalta(resto.section(QLatin1Char(' '), 1), item->property("font").value<QFont>()));
    if (comando == QLatin1String("retangulo")) {
        const QRectF r = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
        return QStringLiteral("ok %1 %2 %3 %4")
            .arg(qRound(r.x()))
            .arg(qRound(r.y()))
            .arg(qRound(r.width()))
            .arg(qRound(r.height()));
    }
    // A property that does not exist, or has no text form, gives "ok " with nothing after it.
    if (comando == QLatin1String("propriedade"))
        return QStringLiteral("ok ") + item->property(resto.section(QLatin1Char(' '), 1, 1).toUtf8()).toString();
    if (comando == QLatin1String("rolar")) {
        // Text that is not a number counts as 0: no wheel event is sent and the reply is still
        // "ok".
        rolar(item, resto.section(QLatin1Char(' '), 1, 1).toInt());
        return QStringLiteral("ok");
    }
    if (comando == QLatin1String("clicar")) {
        clicarEm(item);
        return QStringLiteral("ok");
    }
    if (comando == QLatin1String("escrever")) {
        // The click comes first to give the item the focus, as the keys go to whatever holds it
        // afterwards.
        clicarEm(item);
        for (const QChar c : resto.section(QLatin1Char(' '), 1)) tecla(0, QString(c));
        return QStringLiteral("ok");
    }
    return QStringLiteral("erro comando desconhecido");
}

}  // namespace

void SondaTeste::iniciarSePedida(QQuickWindow* janela) {
    const QString nome = qEnvironmentVariable("VELORA_TEST_SONDA");
    if (nome.isEmpty()) return;
    g_janela = janela;
    // The direct connection runs the counter on the thread that swaps the frame, so frames count
    // even while the GUI thread is busy. The lambda may therefore touch only the atomic.
    QObject::connect(
        janela, &QQuickWindow::frameSwapped, janela, [] { ++g_quadros; }, Qt::DirectConnection);
    auto* servidor = new QLocalServer(qApp);
    // On Unix a crashed run leaves its socket file behind, and listen would then fail on the same
    // name.
    QLocalServer::removeServer(nome);
    if (!servidor->listen(nome)) return;
    QObject::connect(servidor, &QLocalServer::newConnection, servidor, [servidor] {
        // One signal can stand for several waiting connections, so the queue is emptied each time.
        while (QLocalSocket* s = servidor->nextPendingConnection()) {
            g_clientes << s;
            QObject::connect(s, &QLocalSocket::readyRead, s, [s] {
                // The data may hold half a line or several. An unfinished line stays buffered
                // until its newline arrives, and complete ones are answered in order.
                while (s->canReadLine()) {
                    const QString linha = QString::fromUtf8(s->readLine()).trimmed();
                    // sendEvent delivers at once, so a click's direct handlers have run before the
                    // reply leaves, though animations may go on. Newlines become spaces to keep
                    // the reply on one line.
                    s->write(executar(linha).toUtf8().replace('\n', ' ') + '\n');
                    s->flush();
                }
            });
        }
    });
}

void SondaTeste::anunciar(const QString& evento) {
    for (const auto& s : std::as_const(g_clientes)) {
        if (!s) continue;
        s->write("evento " + evento.toUtf8() + '\n');
        s->flush();
        // Waits up to a second per client for the line to leave, without needing the event loop,
        // which matters when the process is about to end.
        s->waitForBytesWritten(1000);
    }
}

}  // namespace velora

#else

namespace velora {
// Empty versions with the same signatures let callers compile without a condition of their own.
void SondaTeste::iniciarSePedida(QQuickWindow*) {}
void SondaTeste::anunciar(const QString&) {}
}  // namespace velora

#endif
