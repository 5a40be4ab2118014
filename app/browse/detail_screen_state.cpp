/*
 * Backs the detail page of one film or series: it loads the title's information, and a series'
 * seasons, and turns them into text, links and lists for QML. The item is set first, then
 * iniciar() starts the loads once; each result is stored and signalled as it arrives. The getters
 * compute from the stored data on every read and give empty values until it is there. Playback
 * goes to the player page through play(), while web links pass the check in permitido() before
 * they leave the app.
 */
#include "detail_screen_state.h"

#include "base/definicoes.h"
#include "base/mac_platform.h"
#include "base/navegacao.h"
#include "gateway/gateway.h"

#include <QPointer>
#include <QRegularExpression>
#include <cmath>

namespace velora {
namespace {

// verEpisodio() reads "title", "url" and "id" back from this map, so those keys must match there.
// "linha" is the ready caption: number 3 with duration "45:00" reads "Episódio 3  ·  45:00", and
// without a duration just "Episódio 3".
QVariantMap episodioParaQml(const XtEpisode& e) {
    QString linha = QStringLiteral("Episódio ") + QString::number(e.episodeNum);
    if (!e.duration.isEmpty()) linha += QStringLiteral("  ·  ") + e.duration;
    return {{QStringLiteral("title"), e.title},       {QStringLiteral("episodeNum"), e.episodeNum},
            {QStringLiteral("url"), e.url},           {QStringLiteral("id"), e.id},
            {QStringLiteral("plot"), e.plot},         {QStringLiteral("image"), e.image},
            {QStringLiteral("duration"), e.duration}, {QStringLiteral("linha"), linha}};
}

}  // namespace

DetailScreenState::DetailScreenState(QObject* parent) : QObject(parent) {}

// Must come before iniciar(): the loads take their id and kind from this item, and a later call is
// ignored without a signal.
void DetailScreenState::setItem(const QVariantMap& item) {
    // The page's item is fixed once it has started loading.
    if (m_iniciado) return;
    m_item = XtItem::deQml(item);
    emit itemChanged();
}

// The exchange sets the flag and reads its old value in one step, so repeated calls start nothing
// more. The task is not kept; the coroutine runs on by itself.
void DetailScreenState::iniciar() {
    if (std::exchange(m_iniciado, true)) return;
    init();
}

// The page can be destroyed during either wait, so the signal goes through the guarded pointer. It
// is emitted once both loads have ended, even when the seasons failed, and therefore means
// finished rather than successful.
QCoro::Task<> DetailScreenState::init() {
    QPointer self(this);
    // Both run at once (tasks start when made), applied in whichever order they end.
    auto info = carregarInfo();
    if (isSeries()) {
        auto temporadas = carregarTemporadas();
        co_await std::move(temporadas);
    }
    co_await std::move(info);
    if (self) emit self->iniciado();
}

QCoro::Task<> DetailScreenState::carregarInfo() {
    QPointer self(this);
    // The copy lives in the coroutine's frame, so the id outlasts this object if the page closes
    // during the request.
    const QString id = m_item.id;
    VodInfo info;
    if (isSeries()) info = co_await Gateway::seriesInfo(id);
    else info = co_await Gateway::vodInfo(id);
    // Nothing of this object may be touched before this check, since the wait may have outlived
    // it.
    if (!self) co_return;
    m_info = std::move(info);
    emit infoChanged();
}

QCoro::Task<> DetailScreenState::carregarTemporadas() {
    QPointer self(this);
    const QString id = m_item.id;
    auto temporadas = co_await Gateway::temporadas(id);
    // A failure leaves the small loading indicator in the panel's place.
    if (!self || !temporadas.ok()) co_return;
    m_temporadas = std::move(temporadas).valor();
    emit temporadasChanged();
}

// Without an address nothing opens. The keys are what the player page receives; the id goes as
// "idRetoma", the film's own for a film and the episode's for an episode. The cover is the item's
// icon in both cases, or empty text when it has none.
void DetailScreenState::play(const QString& titulo, const QString& url, const QString& id) {
    if (url.isEmpty()) return;
    Navegacao::empurrar(Navegacao::Pagina::Player, {{QStringLiteral("titulo"), titulo},
                                                    {QStringLiteral("url"), url},
                                                    {QStringLiteral("live"), false},
                                                    {QStringLiteral("embutido"), false},
                                                    {QStringLiteral("idRetoma"), id},
                                                    {QStringLiteral("capa"), m_item.icon().value_or(QString())}});
}

void DetailScreenState::verFilme() { play(m_item.name, m_item.url(), m_item.id); }

// A key missing from the map reads as empty text, so an episode without "url" opens nothing.
void DetailScreenState::verEpisodio(const QVariantMap& episodio) {
    play(m_item.name + QStringLiteral(" · ") + episodio.value(QStringLiteral("title")).toString(),
         episodio.value(QStringLiteral("url")).toString(), episodio.value(QStringLiteral("id")).toString());
}

// The hosts are escaped so that their dots match only dots, and \A and \z make the pattern cover
// the whole text. An id such as "abc_1-2" passes; the same address with "&t=10" after it does not.
// The pattern is built on each call from the settings then current.
bool DetailScreenState::permitido(const QString& url) {
    const Definicoes& d = Definicoes::atual();
    // The runner's opener accepts https to these two hosts only; this is the
    // narrower rule of the page (exact prefixes, an id of safe characters).
    const QRegularExpression padrao(
        QStringLiteral("\\Ahttps://(?:%1/watch\\?v=|%2/movie/)[A-Za-z0-9_-]+\\z")
            .arg(QRegularExpression::escape(d.youtubeHost), QRegularExpression::escape(d.tmdbHost)));
    return padrao.match(url).hasMatch();
}

// True means the address was allowed and handed on, not that a browser opened it.
bool DetailScreenState::abrir(const QString& url) {
    if (!permitido(url)) return false;
    // The answer is not waited for nor read.
    MacPlatform::openExternalUrl(url);
    return true;
}

// The id is inserted as it came. One with characters outside the pattern in permitido() still
// makes an address here, but abrir() refuses it.
QString DetailScreenState::urlTrailer(const QString& id) {
    return QStringLiteral("https://") + Definicoes::atual().youtubeHost + QStringLiteral("/watch?v=") + id;
}

QString DetailScreenState::urlTmdb(const QString& id) {
    return QStringLiteral("https://") + Definicoes::atual().tmdbHost + QStringLiteral("/movie/") + id;
}

// "2024-03-05" becomes "5 de março de 2024": going through a number drops the day's leading zero,
// while the year stays as text. What does not fit is returned unchanged, so "2024-03-05 10:00" is
// shown as given because its third part is not a number.
QString DetailScreenState::dataPt(const QString& texto) {
    static const char* const kMeses[] = {"janeiro", "fevereiro", "março",    "abril",   "maio",     "junho",
                                         "julho",   "agosto",    "setembro", "outubro", "novembro", "dezembro"};
    const QStringList partes = texto.split(QLatin1Char('-'));
    if (partes.size() != 3) return texto;
    // Blanks around a number and a sign are allowed; anything else counts as 0.
    const auto inteiro = [](const QString& s) {
        bool ok = false;
        const qlonglong v = s.trimmed().toLongLong(&ok);
        return ok ? v : 0;
    };
    const qlonglong mes = inteiro(partes[1]);
    const qlonglong dia = inteiro(partes[2]);
    // The month's range must be settled before it indexes the table below.
    if (mes < 1 || mes > 12 || dia < 1) return texto;
    return QString::number(dia) + QStringLiteral(" de ") + QString::fromUtf8(kMeses[mes - 1]) + QStringLiteral(" de ") +
           partes[0];
}

// The lookup ignores case, and several codes may share a name: "POR" and "pt" both give
// "Português". A code not in the table is shown in capitals, "swe" as "SWE".
QString DetailScreenState::lingua(const QString& codigo) {
    static const QHash<QString, QString> kNomes = {
        {QStringLiteral("por"), QStringLiteral("Português")},      {QStringLiteral("pt"), QStringLiteral("Português")},
        {QStringLiteral("pob"), QStringLiteral("Português (BR)")}, {QStringLiteral("eng"), QStringLiteral("Inglês")},
        {QStringLiteral("en"), QStringLiteral("Inglês")},          {QStringLiteral("spa"), QStringLiteral("Espanhol")},
        {QStringLiteral("es"), QStringLiteral("Espanhol")},        {QStringLiteral("fre"), QStringLiteral("Francês")},
        {QStringLiteral("fra"), QStringLiteral("Francês")},        {QStringLiteral("ger"), QStringLiteral("Alemão")},
        {QStringLiteral("deu"), QStringLiteral("Alemão")},         {QStringLiteral("ita"), QStringLiteral("Italiano")},
        {QStringLiteral("rus"), QStringLiteral("Russo")},          {QStringLiteral("jpn"), QStringLiteral("Japonês")},
        {QStringLiteral("chi"), QStringLiteral("Chinês")},         {QStringLiteral("ara"), QStringLiteral("Árabe")},
        {QStringLiteral("hin"), QStringLiteral("Hindi")},          {QStringLiteral("kor"), QStringLiteral("Coreano")},
    };
    const auto it = kNomes.constFind(codigo.toLower());
    return it != kNomes.cend() ? *it : codigo.toUpper();
}

// Gives one decimal or nothing: "8" reads "8.0", while "7,5" and "0" give empty text, so an
// unrated title shows no rating.
QString DetailScreenState::notaDe(const QString& rating) {
    // A plain decimal number with a point (surrounding blanks allowed); a
    // comma, an exponent ("1e1" is not a rating of 10), letters, infinity or
    // not-a-number show nothing.
    static const QRegularExpression numero(QStringLiteral("\\A\\s*[+-]?(?:\\d+\\.?\\d*|\\.\\d+)\\s*\\z"));
    if (!numero.match(rating).hasMatch()) return {};
    bool ok = false;
    const double v = rating.trimmed().toDouble(&ok);
    // The pattern sets no limit on the number of digits, so a very long number can still overflow
    // the conversion.
    if (!ok || !std::isfinite(v) || v <= 0) return {};
    // Halves go up, as 7.25 reads 7.3.
    return QString::number(std::floor(v * 10 + 0.5) / 10, 'f', 1);
}

// The separator appears only between two present parts: "2019 · Drama", or either one alone.
QString DetailScreenState::meta() const {
    if (!m_info) return {};
    QString r = m_info->year;
    if (!m_info->genre.isEmpty()) {
        if (!r.isEmpty()) r += QStringLiteral(" · ");
        r += m_info->genre;
    }
    return r;
}

QString DetailScreenState::nota() const { return m_info ? notaDe(m_info->rating) : QString(); }

// Empty text means the information has not arrived; the fallback sentence appears only once it has
// and brings no plot.
QString DetailScreenState::sinopse() const {
    if (!m_info) return {};
    return m_info->plot.isEmpty() ? QStringLiteral("Sinopse indisponível.") : m_info->plot;
}

// The rows keep the order of the calls below, and the helper skips one whose value is empty, so
// callers need not test for it. "valor" is the raw text, only "html" is escaped; styled text must
// use the latter.
QVariantList DetailScreenState::linhas() const {
    QVariantList r;
    if (!m_info) return r;
    const auto linha = [&r](const char* rotulo, const QString& valor) {
        if (valor.isEmpty()) return;
        const QString r8 = QString::fromUtf8(rotulo);
        // "html": the line as styled text, the gateway's value escaped.
        r.append(QVariantMap{
            {QStringLiteral("rotulo"), r8},
            {QStringLiteral("valor"), valor},
            {QStringLiteral("html"), QStringLiteral("<b>") + r8 + QStringLiteral(": </b>") + valor.toHtmlEscaped()}});
    };
    linha("Elenco", m_info->cast);
    linha("Realização", m_info->director);
    linha("País", m_info->country);
    if (!m_info->releaseDate.isEmpty()) linha("Estreia", dataPt(m_info->releaseDate));
    // Shown only when it differs from the item's name by more than case. An empty original name
    // also differs, but the helper drops it.
    if (m_info->originalName.toLower() != m_item.name.toLower()) linha("Título original", m_info->originalName);
    QStringList nomes;
    for (const QString& c : m_info->subtitles) nomes.append(lingua(c));
    linha("Legendas", nomes.join(QStringLiteral(", ")));
    return r;
}

// Repeats the conditions of trailerUrl(), tmdbUrl() and tecnicos(); a new extra has to be added
// here too, or a title with only that one reports none.
bool DetailScreenState::temExtras() const {
    return m_info && (!m_info->trailer.isEmpty() || !m_info->tmdbId.isEmpty() || m_info->bitrate > 0 ||
                      !m_info->container.isEmpty());
}

QString DetailScreenState::trailerUrl() const {
    return m_info && !m_info->trailer.isEmpty() ? urlTrailer(m_info->trailer) : QString();
}

QString DetailScreenState::tmdbUrl() const {
    return m_info && !m_info->tmdbId.isEmpty() ? urlTmdb(m_info->tmdbId) : QString();
}

// A bitrate of 4500 and the container "mkv" give "4500 kbps" and "MKV"; a bitrate of zero or less
// counts as unknown.
QStringList DetailScreenState::tecnicos() const {
    QStringList r;
    if (!m_info) return r;
    if (m_info->bitrate > 0) r.append(QString::number(m_info->bitrate) + QStringLiteral(" kbps"));
    if (!m_info->container.isEmpty()) r.append(m_info->container.toUpper());
    return r;
}

// The item's icon stands in until the information arrives, and afterwards when it has no cover, so
// the address can change once during loading.
QString DetailScreenState::poster() const {
    if (m_info && !m_info->cover.isEmpty()) return m_info->cover;
    return m_item.icon().value_or(QString());
}

// fundoReal() also guards the access to m_info. QML can ask it whether this is a true backdrop or
// the poster in its place.
QString DetailScreenState::fundo() const { return fundoReal() ? m_info->backdrop : poster(); }

bool DetailScreenState::fundoReal() const { return m_info && !m_info->backdrop.isEmpty(); }

// Builds the nested list anew on each read, so a caller does better to keep the result than to
// read it in a loop. It is empty before the seasons arrive and stays so if they fail.
QVariantList DetailScreenState::temporadas() const {
    QVariantList r;
    r.reserve(m_temporadas.size());
    for (const XtTemporada& t : m_temporadas) {
        QVariantList episodios;
        episodios.reserve(t.episodes.size());
        for (const XtEpisode& e : t.episodes) episodios.append(episodioParaQml(e));
        r.append(QVariantMap{{QStringLiteral("nome"), t.nome()},
                             {QStringLiteral("ficha"), t.ficha()},
                             {QStringLiteral("episodios"), episodios}});
    }
    return r;
}

}  // namespace velora
