/*
 * Turns an index or a seed into the texts and numbers of the demo catalogue: names, categories,
 * people, ratings, dates and trailer ids. Functions given an index k walk through the word lists
 * in order or pick deliberate oddities by remainder, while those given a seed s pick by remainder
 * from a scattered number. Nothing is stored between calls, so any order and any thread will do,
 * and a listing and a details page agree as long as they pass the same k and seed. Adding,
 * removing or moving a word changes the names of a whole generated catalogue.
 */
#include "catalogo_nomes.h"

#include <QDateTime>
#include <QStringList>

namespace velora::sim::geracao {

namespace {

// Live categories; the last three are radio by name, "FMX Sports" and
// "Alfama TV" only look like it.
const char* const kCategoriasCanais[] = {"Generalistas",    "Notícias", "Desporto",      "FMX Sports",
                                         "Filmes e Séries", "Infantil", "Documentários", "Alfama TV"};
// Themes and regions of the generated live categories of large catalogues;
// none of them looks like radio.
const char* const kTemas[] = {"Generalistas", "Notícias",      "Desporto", "Filmes",     "Séries",
                              "Infantil",     "Documentários", "Música",   "Cultura",    "Culinária",
                              "Viagens",      "Natureza",      "Ciência",  "História",   "Humor",
                              "Novelas",      "Religião",      "Moda",     "Automóveis", "Caça e Pesca"};
// Twenty regions times twenty themes allow 400 different categories.
const char* const kRegioes[] = {"Portugal",  "Brasil",        "Espanha",        "França",     "Itália",
                                "Alemanha",  "Reino Unido",   "Estados Unidos", "Canadá",     "México",
                                "Argentina", "Angola",        "Moçambique",     "Cabo Verde", "Suíça",
                                "Bélgica",   "Países Baixos", "Polónia",        "Turquia",    "Índia"};
const char* const kCategoriasRadio[] = {"Rádios Portugal", "FM Clássica", "Radio Mundo"};
// Matched by position with kCategoriasRadio, so the two lists must keep the same order and length.
const char* const kNomesRadio[] = {"Rádio", "Clássica FM", "World Radio"};
const char* const kCategoriasFilmes[] = {"Ação",      "Comédia",           "Drama",    "Animação", "Documentários",
                                         "Terror",    "Ficção Científica", "Romance",  "Thriller", "Família",
                                         "Clássicos", "Cinema Português",  "Aventura", "Crime",    "Musicais",
                                         "Guerra",    "Curtas-Metragens"};
const char* const kCategoriasSeries[] = {"Drama",       "Comédia",  "Policial", "Ficção Científica",
                                         "Documentais", "Infantis", "Novelas",  "Minisséries",
                                         "Anime",       "Reality"};

// Combined with each of the 20 endings in kFimFilme, these 20 openings give 400 titles before a
// number is needed.
const char* const kInicioFilme[] = {
    "O Último Verão em", "A Longa Noite de", "Noites de",     "O Segredo de", "Os Filhos de", "A Casa de", "Verão em",
    "Memórias de",       "O Caminho para",   "A Sombra de",   "Regresso a",   "Cartas de",    "O Rio de",  "Ventos de",
    "A Ilha de",         "Cidade de",        "O Guardião de", "Sinais de",    "Árvore de",    "Ecos de"};
// Also the source of lugar(), so these words turn up in plots and original titles as well.
const char* const kFimFilme[] = {"Lisboa",  "Sintra",   "Inverno", "Ninguém", "Outono", "Alfama", "Marte",
                                 "Coimbra", "Madeira",  "Pedra",   "Vidro",   "Fogo",   "Sal",    "Areia",
                                 "Prata",   "Nevoeiro", "Luz",     "Ferro",   "Papel",  "Açores"};
const char* const kInicioSerie[] = {
    "Crónicas de",  "Os Herdeiros de", "Turno da Noite em", "Inspetor de", "Vizinhos de",
    "A Estação de", "Mistérios de",    "Fronteira de",      "Família de",  "Hotel"};
// Ten places for ten openings, 100 series names before numbering starts.
const char* const kFimSerie[] = {"Évora",  "Lisboa", "Porto",   "Faro",   "Braga",
                                 "Tavira", "Viseu",  "Cascais", "Nazaré", "Aveiro"};
const char* const kTitulosEpisodio[] = {"O Regresso", "Sem Saída",      "A Decisão",   "Maré Alta", "O Convite",
                                        "Segredos",   "A Última Carta", "Noite Longa", "O Acordo",  "Despedida"};
const char* const kPessoas[] = {"Ana Moreira",   "Rui Carvalho",  "Inês Duarte",   "João Pires", "Marta Lopes",
                                "Pedro Antunes", "Sofia Brandão", "Tiago Fonseca", "Beatriz Sá", "Nuno Teixeira"};
const char* const kPaises[] = {"Portugal", "Brasil", "Espanha", "França", "Reino Unido", "Estados Unidos"};

// Taking the array by reference keeps its length and refuses a plain pointer. The result is an int
// so that the index arithmetic with k stays signed.
template <typename T, size_t N>
constexpr int tamanho(T (&)[N]) {
    return int(N);
}

QString txt(const char* s) { return QString::fromUtf8(s); }

template <size_t N>
QStringList lista(const char* const (&nomes)[N]) {
    QStringList l;
    for (const char* n : nomes) l.append(txt(n));
    return l;
}

}  // namespace

QStringList categoriasCanais() { return lista(kCategoriasCanais); }

// The eight fixed categories are always there; generated ones are added only when the channels
// call for more. At 150 channels a category, 3000 channels ask for 20, so 12 are generated.
QStringList categoriasCanais(int canais) {
    QStringList l = categoriasCanais();
    const int alvo = qMin(kMaxCategoriasCanais, canais / kCanaisPorCategoria);
    // Keeps the region index below within its list: the loop makes fewer than kMaxCategoriasCanais
    // entries, and each needs its own pair of region and theme.
    static_assert(kMaxCategoriasCanais <= tamanho(kTemas) * tamanho(kRegioes));
    // Region by region, so that neighbouring categories differ in theme.
    for (int i = 0; l.size() < alvo; ++i)
        l.append(txt(kRegioes[i / tamanho(kTemas)]) + QStringLiteral(" | ") + txt(kTemas[i % tamanho(kTemas)]));
    return l;
}

QStringList categoriasRadio() { return lista(kCategoriasRadio); }
QStringList categoriasFilmes() { return lista(kCategoriasFilmes); }
QStringList categoriasSeries() { return lista(kCategoriasSeries); }

// The remainder lets categories past the third reuse the names: category 4 and n = 4 give
// "Clássica FM 4".
QString nomeRadio(int categoria, int n) {
    return QStringLiteral("%1 %2").arg(txt(kNomesRadio[categoria % tamanho(kNomesRadio)])).arg(n);
}

// Scatters neighbouring numbers so that consecutive items look unrelated. Each step can be undone
// (the multipliers are odd, and unsigned overflow simply wraps), so different inputs never give
// the same result. Zero stays zero, which idTrailer has to allow for.
quint32 semente(quint32 x) {
    x ^= x >> 16;
    x *= 0x7feb352dU;
    x ^= x >> 15;
    x *= 0x846ca68bU;
    x ^= x >> 16;
    return x;
}

namespace {

// Repeats the filler past the limit and then cuts, so the name has exactly kTamanhoNomeLongo
// units, perhaps ending mid-word. The texts used are plain ASCII, so the cut cannot split a
// character.
QString nomeLongo(const QString& inicio) {
    QString nome = inicio;
    while (nome.size() < kTamanhoNomeLongo) nome += QStringLiteral(" e depois outra vez");
    nome.truncate(kTamanhoNomeLongo);
    return nome;
}

}  // namespace

// Outside the three fixed names, the opening changes with every film and the ending once per 20: k
// = 25 takes opening 5 and ending 1, "A Casa de Sintra". From 400 on the titles repeat with a
// number, so k = 425 is "A Casa de Sintra 2". k must not be negative.
QString nomeFilme(int k) {
    switch (k) {
    // Characters beyond the first 65536 take two UTF-16 units each, so size() is larger than the
    // number of characters seen.
    case kNomeForaBmp: return QStringLiteral(u"\U0001D4E5er\u00E3o em Lisboa \U0001F3AC\U0001F30A");
    case kNomeDireitaEsquerda:
        return QStringLiteral(u"\u0644\u064A\u0644\u0629 \u0641\u064A \u0644\u0634\u0628\u0648\u0646\u0629");
    case kNomeLongo: return nomeLongo(QStringLiteral("A Noite Que Nunca Acabou"));
    default: break;
    }
    const int combinacoes = tamanho(kInicioFilme) * tamanho(kFimFilme);
    QString nome = txt(kInicioFilme[k % tamanho(kInicioFilme)]) + u' ' +
                   txt(kFimFilme[k / tamanho(kInicioFilme) % tamanho(kFimFilme)]);
    if (k >= combinacoes) nome += u' ' + QString::number(k / combinacoes + 1);
    return nome;
}

QString nomeDificil(const QString& nome, int k) {
    switch (k % 12) {
    case 0: return QStringLiteral(u"\U0001F1F5\U0001F1F9 ") + nome;            // 🇵🇹
    case 1: return nome + QStringLiteral(u" \U0001F1E7\U0001F1F7");            // 🇧🇷
    case 2: return QStringLiteral(u"\u6771\u4EAC ") + nome;                    // 東京
    case 3: return nome + QStringLiteral(u" \u4E2D\u6587\u53F0");              // 中文台
    case 4: return QStringLiteral(u"\uD55C\uAD6D ") + nome;                    // 한국
    case 5: return nome + QStringLiteral(u" \u0639\u0631\u0628\u064A");        // عربي
    case 6: return QStringLiteral(u"\u05E2\u05D1\u05E8\u05D9\u05EA ") + nome;  // עברית
    // Splits every accented letter of the whole name into base letter and mark, so it looks the
    // same but differs unit by unit from the usual spelling. The added word makes sure there is
    // something to split.
    case 7: return (nome + QStringLiteral(u" A\u00E7\u00E3o")).normalized(QString::NormalizationForm_D);
    // Three emoji held together by zero-width joiners: 8 UTF-16 units for one picture, which
    // cutting in the middle would break apart.
    case 8: return QStringLiteral(u"\U0001F468\u200D\U0001F469\u200D\U0001F467 ") + nome;    // family, one picture
    case 9: return nome + QStringLiteral(u" \u26BD\U0001F3C6");                              // ⚽🏆
    case 10: return QStringLiteral(u"\U0001F3F3\uFE0F\u200D\U0001F308 ") + nome;             // rainbow flag
    default: return QStringLiteral(u"\U0001F4FA ") + nome + QStringLiteral(u" \U00020BB7");  // 📺 … 𠮷
    }
}

// Separate from nomeSerie so that the plot in the series details names the same place as the
// title. The fixed names bypass it, but it still gives a place for their index.
QString lugarSerie(int k) { return txt(kFimSerie[k / tamanho(kInicioSerie) % tamanho(kFimSerie)]); }

QString nomeSerie(int k) {
    switch (k) {
    case kNomeForaBmp: return QStringLiteral(u"Cr\u00F3nicas \U0001F47B do Porto \U00020BB7");
    case kNomeDireitaEsquerda: return QStringLiteral(u"\u05DC\u05D9\u05DC\u05D4 \u05D1\u05E4\u05D5\u05E8\u05D8\u05D5");
    case kNomeLongo: return nomeLongo(QStringLiteral("Os Dias Que Nunca Acabaram"));
    default: break;
    }
    // The same scheme as for films with 10 by 10 words: k = 37 is "Fronteira de Faro" and k = 137
    // "Fronteira de Faro 2".
    const int combinacoes = tamanho(kInicioSerie) * tamanho(kFimSerie);
    QString nome = txt(kInicioSerie[k % tamanho(kInicioSerie)]) + u' ' + lugarSerie(k);
    if (k >= combinacoes) nome += u' ' + QString::number(k / combinacoes + 1);
    return nome;
}

// Callers shift the seed (s, s >> 5, s >> 9) to draw several words from one number without always
// getting the same one.
QString lugar(quint32 s) { return txt(kFimFilme[s % tamanho(kFimFilme)]); }
QString tituloEpisodio(quint32 s) { return txt(kTitulosEpisodio[s % tamanho(kTitulosEpisodio)]); }
QString pais(quint32 s) { return txt(kPaises[s % tamanho(kPaises)]); }

// 6034 seconds give "01:40:34". Hours are not wrapped at 24, and two digits are a minimum width.
QString duracaoTexto(int segundos) {
    return QStringLiteral("%1:%2:%3")
        .arg(segundos / 3600, 2, 10, QLatin1Char('0'))
        .arg(segundos / 60 % 60, 2, 10, QLatin1Char('0'))
        .arg(segundos % 60, 2, 10, QLatin1Char('0'));
}

// The day in the machine's local zone, so a moment near midnight can give another date elsewhere.
QString data(qint64 segundos) { return QDateTime::fromSecsSinceEpoch(segundos).toString(QStringLiteral("yyyy-MM-dd")); }

QString idTrailer(quint32 s) {
    // Exactly 64 characters, so s % 64 reaches each of them and never the closing zero byte.
    static const char letras[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789_-";
    QString id;
    for (int i = 0; i < 11; ++i) {
        id.append(QLatin1Char(letras[s % 64]));
        // Adding i keeps a zero seed from staying zero through every round, which would repeat the
        // first letter to the end.
        s = semente(s + quint32(i));
    }
    return id;
}

// Steps of 3 through ten names do not meet again before the tenth: s = 8 and n = 4 take positions
// 8, 1, 4 and 7. Removing repeats covers a larger n or a sum that wraps, and the result may then
// hold fewer than n names.
QString pessoas(quint32 s, int n) {
    QStringList l;
    for (int i = 0; i < n; ++i) l.append(txt(kPessoas[(s + quint32(i) * 3) % tamanho(kPessoas)]));
    l.removeDuplicates();
    return l.join(QStringLiteral(", "));
}

QString extensaoFilme(int k) { return k % 4 == 0 ? QStringLiteral("mkv") : QStringLiteral("mp4"); }
// From 4.0 to 9.0 in tenths.
double notaFilme(quint32 s) { return double(s % 51 + 40) / 10.0; }
// Indexes ending in 3 to 7 ignore nota and give forms a reader must cope with: no decimals, two
// decimals, zero, a decimal comma, and no number at all. The rest have one decimal after a point,
// whatever the system's locale.
QString notaTexto(int k, double nota) {
    switch (k % 10) {
    case 3: return QStringLiteral("8");
    case 4: return QStringLiteral("7.25");
    case 5: return QStringLiteral("0");
    case 6: return QStringLiteral("8,5");
    case 7: return QStringLiteral("abc");
    default: return QString::number(nota, 'f', 1);
    }
}
// From 5.0 to 9.0 in tenths.
double notaSerie(quint32 s) { return double(s % 41 + 50) / 10.0; }
// Between 200 and 4199 days before the last change, so a series never starts after it was
// modified.
QString estreiaSerie(qint64 modificada, quint32 s) { return data(modificada - qint64(s % 4000 + 200) * kDia); }

}  // namespace velora::sim::geracao
