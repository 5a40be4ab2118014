/*
 * Paints pictures from a text and a seed with plain QImage and QPainter calls. The seed gives a
 * base colour and, by shifts and remainders, the places and sizes of the shapes, so equal
 * arguments give equal pictures. Text is first reduced to unaccented capitals, then drawn block by
 * block from a constant table. Widths are measured on that reduced text, so centring agrees with
 * what is drawn. The only shared state is constant tables filled on first use.
 */
#include "desenho.h"

#include <QColor>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QStringList>

#include <array>

namespace velora::sim::desenho {

namespace {

// A 5x7 block alphabet: seven rows of five bits, the leftmost bit the highest.
struct Glifo {
    // Must be ASCII, since it serves as an index into a table of 128 entries.
    char c;
    std::array<quint8, 7> linhas;
};

// Read each row as a picture: 0b01110 leaves the outer columns empty and fills the middle three,
// the top of an A. A new sign needs only a row here, as the lookup table is built from this list.
constexpr Glifo kGlifos[] = {
    {'A', {0b01110, 0b10001, 0b10001, 0b11111, 0b10001, 0b10001, 0b10001}},
    {'B', {0b11110, 0b10001, 0b10001, 0b11110, 0b10001, 0b10001, 0b11110}},
    {'C', {0b01110, 0b10001, 0b10000, 0b10000, 0b10000, 0b10001, 0b01110}},
    {'D', {0b11110, 0b10001, 0b10001, 0b10001, 0b10001, 0b10001, 0b11110}},
    {'E', {0b11111, 0b10000, 0b10000, 0b11110, 0b10000, 0b10000, 0b11111}},
    {'F', {0b11111, 0b10000, 0b10000, 0b11110, 0b10000, 0b10000, 0b10000}},
    {'G', {0b01110, 0b10001, 0b10000, 0b10111, 0b10001, 0b10001, 0b01111}},
    {'H', {0b10001, 0b10001, 0b10001, 0b11111, 0b10001, 0b10001, 0b10001}},
    {'I', {0b01110, 0b00100, 0b00100, 0b00100, 0b00100, 0b00100, 0b01110}},
    {'J', {0b00111, 0b00010, 0b00010, 0b00010, 0b00010, 0b10010, 0b01100}},
    {'K', {0b10001, 0b10010, 0b10100, 0b11000, 0b10100, 0b10010, 0b10001}},
    {'L', {0b10000, 0b10000, 0b10000, 0b10000, 0b10000, 0b10000, 0b11111}},
    {'M', {0b10001, 0b11011, 0b10101, 0b10101, 0b10001, 0b10001, 0b10001}},
    {'N', {0b10001, 0b10001, 0b11001, 0b10101, 0b10011, 0b10001, 0b10001}},
    {'O', {0b01110, 0b10001, 0b10001, 0b10001, 0b10001, 0b10001, 0b01110}},
    {'P', {0b11110, 0b10001, 0b10001, 0b11110, 0b10000, 0b10000, 0b10000}},
    {'Q', {0b01110, 0b10001, 0b10001, 0b10001, 0b10101, 0b10010, 0b01101}},
    {'R', {0b11110, 0b10001, 0b10001, 0b11110, 0b10100, 0b10010, 0b10001}},
    {'S', {0b01111, 0b10000, 0b10000, 0b01110, 0b00001, 0b00001, 0b11110}},
    {'T', {0b11111, 0b00100, 0b00100, 0b00100, 0b00100, 0b00100, 0b00100}},
    {'U', {0b10001, 0b10001, 0b10001, 0b10001, 0b10001, 0b10001, 0b01110}},
    {'V', {0b10001, 0b10001, 0b10001, 0b10001, 0b10001, 0b01010, 0b00100}},
    {'W', {0b10001, 0b10001, 0b10001, 0b10101, 0b10101, 0b10101, 0b01010}},
    {'X', {0b10001, 0b10001, 0b01010, 0b00100, 0b01010, 0b10001, 0b10001}},
    {'Y', {0b10001, 0b10001, 0b01010, 0b00100, 0b00100, 0b00100, 0b00100}},
    {'Z', {0b11111, 0b00001, 0b00010, 0b00100, 0b01000, 0b10000, 0b11111}},
    {'0', {0b01110, 0b10001, 0b10011, 0b10101, 0b11001, 0b10001, 0b01110}},
    {'1', {0b00100, 0b01100, 0b00100, 0b00100, 0b00100, 0b00100, 0b01110}},
    {'2', {0b01110, 0b10001, 0b00001, 0b00010, 0b00100, 0b01000, 0b11111}},
    {'3', {0b11111, 0b00010, 0b00100, 0b00010, 0b00001, 0b10001, 0b01110}},
    {'4', {0b00010, 0b00110, 0b01010, 0b10010, 0b11111, 0b00010, 0b00010}},
    {'5', {0b11111, 0b10000, 0b11110, 0b00001, 0b00001, 0b10001, 0b01110}},
    {'6', {0b00110, 0b01000, 0b10000, 0b11110, 0b10001, 0b10001, 0b01110}},
    {'7', {0b11111, 0b00001, 0b00010, 0b00100, 0b01000, 0b01000, 0b01000}},
    {'8', {0b01110, 0b10001, 0b10001, 0b01110, 0b10001, 0b10001, 0b01110}},
    {'9', {0b01110, 0b10001, 0b10001, 0b01111, 0b00001, 0b00010, 0b01100}},
    {'-', {0b00000, 0b00000, 0b00000, 0b11111, 0b00000, 0b00000, 0b00000}},
    {'.', {0b00000, 0b00000, 0b00000, 0b00000, 0b00000, 0b01100, 0b01100}},
    {':', {0b00000, 0b01100, 0b01100, 0b00000, 0b01100, 0b01100, 0b00000}},
    {'|', {0b00100, 0b00100, 0b00100, 0b00100, 0b00100, 0b00100, 0b00100}},
    {'\'', {0b00100, 0b00100, 0b01000, 0b00000, 0b00000, 0b00000, 0b00000}},
    {'!', {0b00100, 0b00100, 0b00100, 0b00100, 0b00100, 0b00000, 0b00100}},
    {'?', {0b01110, 0b10001, 0b00001, 0b00010, 0b00100, 0b00000, 0b00100}},
    {'&', {0b01100, 0b10010, 0b10100, 0b01000, 0b10101, 0b10010, 0b01101}},
};

// Gives the rows of a character, or nullptr if the alphabet lacks it. The table is filled once, on
// the first call, and C++ makes that step wait for other threads. Its pointers stay valid because
// kGlifos lives as long as the program.
const std::array<quint8, 7>* glifo(QChar c) {
    static const auto tabela = [] {
        std::array<const std::array<quint8, 7>*, 128> t{};
        for (const Glifo& g : kGlifos) t[size_t(uchar(g.c))] = &g.linhas;
        return t;
    }();
    const char16_t u = c.unicode();
    // The dot lies above 127, so it must be handled before the range test below.
    if (u == u'\u00B7') return tabela[size_t('.')];  // the middle dot of "Velora · direto"
    return u < 128 ? tabela[u] : nullptr;
}

// Capitals without accents: the alphabet has no others.
QString simplificado(const QString& texto) {
    // Decomposition splits "é" into "e" and a combining mark, and the loop drops the mark. The
    // result can therefore differ in length from the input.
    QString s;
    for (const QChar c : texto.normalized(QString::NormalizationForm_D))
        if (c.category() != QChar::Mark_NonSpacing) s.append(c.toUpper());
    return s;
}

constexpr int kAvanco = 6;  // five columns and a gap

// x and y are the top left corner, and each lit bit becomes a square of escala pixels. The mask
// 0x10 picks the leftmost column and moves right, so 0b10001 lights columns 0 and 4.
void escrever(QPainter& p, const QString& texto, int x, int y, int escala, const QColor& cor) {
    for (const QChar c : simplificado(texto)) {
        if (const auto* g = glifo(c))
            for (int linha = 0; linha < 7; ++linha)
                for (int coluna = 0; coluna < 5; ++coluna)
                    if ((*g)[size_t(linha)] & (0x10 >> coluna))
                        p.fillRect(x + coluna * escala, y + linha * escala, escala, escala, cor);
        // A character without a glyph still moves x on and leaves a blank, which is also how
        // spaces are drawn.
        x += kAvanco * escala;
    }
}

// Text with a drop shadow, legible on any background.
void escreverRealcado(QPainter& p, const QString& texto, int x, int y, int escala, const QColor& cor) {
    // The offset grows with the text: 4 pixels at scale 12, and at least 1 where the division
    // gives 0.
    const int sombra = qMax(1, escala / 3);
    escrever(p, texto, x + sombra, y + sombra, escala, QColor(0, 0, 0, 140));
    escrever(p, texto, x, y, escala, cor);
}

// Hue takes the full circle, saturation stays in 140 to 219 and value in 120 to 209, so white text
// keeps some contrast. Seed 1000 gives hue 280, saturation 141 and value 120.
QColor corDe(quint32 s) { return QColor::fromHsv(int(s % 360), 140 + int((s >> 9) % 80), 120 + int((s >> 17) % 90)); }

// "Filmes e Séries 2" -> "FS2": first letters of the words, numbers whole.
QString iniciais(const QString& nome) {
    static const QStringList ligacoes{QStringLiteral("e"),  QStringLiteral("de"), QStringLiteral("da"),
                                      QStringLiteral("do"), QStringLiteral("o"),  QStringLiteral("a")};
    QString r;
    for (const QString& palavra : nome.split(u' ', Qt::SkipEmptyParts)) {
        // Linking words and signs such as "|" give no initial. palavra[0] exists because the split
        // skips empty parts.
        if (ligacoes.contains(palavra, Qt::CaseInsensitive) || !palavra[0].isLetterOrNumber()) continue;
        bool numero = false;
        palavra.toInt(&numero);
        r += numero ? palavra : QString(palavra[0]);
    }
    // At most four characters remain: "Canal 24 Horas" gives "C24H". A name with nothing usable
    // becomes "TV", so the result is never empty.
    r = simplificado(r).left(4);
    return r.isEmpty() ? QStringLiteral("TV") : r;
}

// The text cut to fit maximo characters, with a full stop where it was cut.
QString cortado(const QString& texto, int maximo) {
    // One place is kept for the stop, so the result stays within maximo. Spaces left at the cut
    // are trimmed before the stop is added.
    return texto.size() <= maximo ? texto : texto.left(maximo - 1).trimmed() + u'.';
}

// Lines of at most maximo characters, broken between words.
QStringList linhas(const QString& texto, int maximo) {
    QStringList r;
    QString atual;
    for (const QString& palavra : texto.split(u' ', Qt::SkipEmptyParts)) {
        // The 1 is the space between the words. With 14 characters, "O Último" (8) and "Comboio"
        // (7) would need 16, so a new line starts.
        if (!atual.isEmpty() && atual.size() + 1 + palavra.size() > maximo) {
            r.append(atual);
            atual.clear();
        }
        // A word longer than maximo always begins a line, because the test above has just emptied
        // atual, so cutting is needed only here.
        atual = atual.isEmpty() ? cortado(palavra, maximo) : atual + u' ' + palavra;
    }
    if (!atual.isEmpty()) r.append(atual);
    return r;
}

}  // namespace

int larguraTexto(const QString& texto, int escala) {
    // The last character has no gap after it: two characters are 2 * 6 - 1 = 11 blocks, or 132
    // pixels at scale 12.
    return texto.isEmpty() ? 0 : (int(simplificado(texto).size()) * kAvanco - 1) * escala;
}

QImage logotipo(const QString& nome, quint32 semente, bool transparente) {
    constexpr int L = 240, A = 160;
    QImage img(L, A, transparente ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    const QColor cor = corDe(semente);
    // A new QImage holds undefined pixels, so it is filled before anything is painted.
    img.fill(transparente ? QColor(Qt::transparent) : cor);
    QPainter p(&img);
    const QString letras = iniciais(nome);
    // The largest scale that keeps the initials within 200 pixels, up to 12: two letters give 200
    // / 11 = 18, held to 12, and four give 200 / 23 = 8.
    const int escala = qBound(4, 200 / (int(letras.size()) * kAvanco - 1), 12);
    // Centres the seven rows in the top 118 pixels, where the badge or the band below them ends or
    // begins.
    const int y = (118 - 7 * escala) / 2;
    if (transparente) {
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath emblema;
        emblema.addRoundedRect(QRectF(14, 6, L - 28, 112), 22, 22);
        p.fillPath(emblema, cor);
    } else {
        p.fillRect(0, 118, L, A - 118, cor.darker(160));
    }
    escreverRealcado(p, letras, (L - larguraTexto(letras, escala)) / 2, y, escala, Qt::white);
    // Eighteen characters at scale 2 are 214 pixels wide, within the 240 of the picture.
    const QString legenda = cortado(nome, 18);
    escrever(p, legenda, (L - larguraTexto(legenda, 2)) / 2, 132, 2,
             transparente ? cor.darker(130) : QColor(Qt::white));
    return img;
}

QImage cartaz(const QString& titulo, quint32 semente) {
    constexpr int L = 400, A = 600;
    QImage img(L, A, QImage::Format_RGB32);
    const QColor cor = corDe(semente);
    QPainter p(&img);
    QLinearGradient g(0, 0, 0, A);
    g.setColorAt(0, cor.lighter(120));
    g.setColorAt(1, cor.darker(320));
    p.fillRect(img.rect(), g);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 40));
    // Radius 70 to 129, with the centre at x 80 to 319 and y 150 to 269, so the circle stays in
    // the upper part, above the title.
    const int raio = 70 + int((semente >> 5) % 60);
    p.drawEllipse(QPoint(80 + int((semente >> 11) % 240), 150 + int((semente >> 3) % 120)), raio, raio);
    for (int i = 0; i < 3; ++i) {
        // Each band reads the seed from another bit, 0, 7 or 14, and leans 200 pixels to the left
        // on its way down; what falls outside the picture is clipped.
        const int x = int((semente >> (i * 7)) % L);
        p.setBrush(QColor(0, 0, 0, 30 + 15 * i));
        p.drawPolygon(QPolygon({QPoint(x, 0), QPoint(x + 60, 0), QPoint(x - 200, A), QPoint(x - 260, A)}));
    }
    escrever(p, QStringLiteral("VELORA"), 20, 20, 2, QColor(255, 255, 255, 160));
    // Lines past the fourth are dropped. Fourteen characters at scale 4 take 332 pixels, which
    // fits beside the margin of 20.
    const QStringList l = linhas(titulo, 14).mid(0, 4);
    // Counted up from the bottom, so that the last line starts at 520 however many there are: four
    // lines start at 400, one at 520.
    int y = A - 40 - int(l.size()) * 40;
    for (const QString& linha : l) {
        escreverRealcado(p, linha, 20, y, 4, Qt::white);
        y += 40;
    }
    return img;
}

// The remainders below divide by altura / 3 and largura, so altura must be at least 3 and largura
// at least 1.
QImage paisagem(int largura, int altura, quint32 semente, const QString& legenda) {
    QImage img(largura, altura, QImage::Format_RGB32);
    const QColor cor = corDe(semente);
    QPainter p(&img);
    QLinearGradient g(0, 0, largura, altura);
    g.setColorAt(0, cor);
    g.setColorAt(1, QColor::fromHsv((cor.hue() + 150) % 360, cor.saturation(), 60));
    p.fillRect(img.rect(), g);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    for (int i = 0; i < 5; ++i) {
        // The shift and the product are taken before the xor. The product keeps the circles apart
        // for small seeds: with seed 5 the shift gives 0 from the second circle on, and they would
        // otherwise all coincide.
        const quint32 s = semente >> (i * 5) ^ quint32(i) * 0x9E3779B9u;
        p.setBrush(QColor(255, 255, 255, 18 + 8 * i));
        const int raio = altura / 8 + int(s % quint32(altura / 3));
        p.drawEllipse(QPoint(int(s % quint32(largura)), int((s >> 8) % quint32(altura))), raio, raio);
    }
    // A horizon, so that a scaled-down picture still reads as a landscape.
    p.fillRect(0, altura * 2 / 3, largura, altura / 3, QColor(0, 0, 0, 70));
    if (!legenda.isEmpty()) {
        // The smaller of a scale that follows the height and one that keeps the caption within
        // nine tenths of the width, held to 1 to 8. At 1280x720 a caption of 40 characters gives
        // min(8, 1152 / 239) = 4. The inner qMax prevents a zero or negative divisor when the
        // caption holds only combining marks.
        const int escala = qBound(1, qMin(altura / 90, largura * 9 / 10 / qMax(1, larguraTexto(legenda, 1))), 8);
        // Thirteen blocks above the bottom edge: seven for the text and six of margin.
        escreverRealcado(p, legenda, largura / 20, altura - escala * 13, escala, Qt::white);
    }
    return img;
}

}  // namespace velora::sim::desenho
