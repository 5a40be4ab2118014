#pragma once
// The detail page of a film or a series: the details fetched from the gateway
// turned into what the page shows (meta line, label-and-value lines, extras),
// the links it may open, and playing a film or an episode in the full-window
// player. A series asks for its details and its seasons at once and shows
// each as it arrives; answers that arrive after the page closed are dropped.
#include "models/vod_info.h"
#include "models/xt_item.h"

#include <QCoroTask>
#include <QObject>
#include <QQmlEngine>
#include <QQmlParserStatus>
#include <QVariantList>
#include <QVariantMap>
#include <optional>

namespace velora {

class DetailScreenState : public QObject, public QQmlParserStatus {
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    // The film or series (XtItem::paraQml); set once, by the page.
    Q_PROPERTY(QVariantMap item READ item WRITE setItem NOTIFY itemChanged)
    Q_PROPERTY(bool isSeries READ isSeries NOTIFY itemChanged)
    Q_PROPERTY(QString nome READ nome NOTIFY itemChanged)
    // The details have arrived (empty ones count).
    Q_PROPERTY(bool temInfo READ temInfo NOTIFY infoChanged)
    // Year and genre ("2019 · Drama"); empty while loading.
    Q_PROPERTY(QString meta READ meta NOTIFY infoChanged)
    // The rating with one decimal ("8.0"), or "" when it shows none.
    Q_PROPERTY(QString nota READ nota NOTIFY infoChanged)
    Q_PROPERTY(QString sinopse READ sinopse NOTIFY infoChanged)
    // [{rotulo, valor}]: the label-and-value lines that have a value.
    Q_PROPERTY(QVariantList linhas READ linhas NOTIFY infoChanged)
    // The extras line: links ("" when absent) and technical chips.
    Q_PROPERTY(bool temExtras READ temExtras NOTIFY infoChanged)
    Q_PROPERTY(QString trailerUrl READ trailerUrl NOTIFY infoChanged)
    Q_PROPERTY(QString tmdbUrl READ tmdbUrl NOTIFY infoChanged)
    Q_PROPERTY(QStringList tecnicos READ tecnicos NOTIFY infoChanged)
    // Image addresses ("" when none); the background is a real backdrop or
    // the poster again (blurred more, drawn fainter).
    Q_PROPERTY(QString poster READ poster NOTIFY infoChanged)
    Q_PROPERTY(QString fundo READ fundo NOTIFY infoChanged)
    Q_PROPERTY(bool fundoReal READ fundoReal NOTIFY infoChanged)
    // The seasons (see TemporadasState); empty until they arrive.
    Q_PROPERTY(QVariantList temporadas READ temporadas NOTIFY temporadasChanged)

public:
    explicit DetailScreenState(QObject* parent = nullptr);

    void classBegin() override {}
    void componentComplete() override { iniciar(); }
    void iniciar();
    // Fetches the details (and for a series the seasons, at the same time).
    QCoro::Task<> init();

    // Opens the full-window player; nothing for an empty address.
    Q_INVOKABLE void play(const QString& titulo, const QString& url, const QString& id);
    // "Ver filme": the item's name, address and id.
    Q_INVOKABLE void verFilme();
    // An episode card (TemporadasState's map): "<series> · <episode>".
    Q_INVOKABLE void verEpisodio(const QVariantMap& episodio);
    // Opens an external link when it passes the allow-list; nothing otherwise.
    // Gives whether it was asked to open.
    Q_INVOKABLE bool abrir(const QString& url);

    // The whole address is "https://", the trailer or film-page prefix of the
    // configured hosts, then one or more of A-Z a-z 0-9 _ -.
    [[nodiscard]] static bool permitido(const QString& url);
    [[nodiscard]] static QString dataPt(const QString& texto);
    [[nodiscard]] static QString lingua(const QString& codigo);
    // A rating that reads as a decimal number above 0, with one decimal; "" otherwise.
    [[nodiscard]] static QString notaDe(const QString& rating);
    [[nodiscard]] static QString urlTrailer(const QString& id);
    [[nodiscard]] static QString urlTmdb(const QString& id);

    [[nodiscard]] QVariantMap item() const { return m_item.paraQml(); }
    void setItem(const QVariantMap& item);
    [[nodiscard]] bool isSeries() const { return m_item.kind == QLatin1String("series"); }
    [[nodiscard]] QString nome() const { return m_item.name; }
    [[nodiscard]] bool temInfo() const { return m_info.has_value(); }
    [[nodiscard]] const std::optional<VodInfo>& info() const { return m_info; }
    [[nodiscard]] QString meta() const;
    [[nodiscard]] QString nota() const;
    [[nodiscard]] QString sinopse() const;
    [[nodiscard]] QVariantList linhas() const;
    [[nodiscard]] bool temExtras() const;
    [[nodiscard]] QString trailerUrl() const;
    [[nodiscard]] QString tmdbUrl() const;
    [[nodiscard]] QStringList tecnicos() const;
    [[nodiscard]] QString poster() const;
    [[nodiscard]] QString fundo() const;
    [[nodiscard]] bool fundoReal() const;
    [[nodiscard]] QVariantList temporadas() const;
    [[nodiscard]] const QList<XtTemporada>& listaTemporadas() const { return m_temporadas; }

signals:
    void itemChanged();
    void infoChanged();
    void temporadasChanged();
    // Both requests ended (applied, failed or dropped); tests wait on it.
    void iniciado();

private:
    QCoro::Task<> carregarInfo();
    QCoro::Task<> carregarTemporadas();

    XtItem m_item;
    std::optional<VodInfo> m_info;
    QList<XtTemporada> m_temporadas;
    bool m_iniciado = false;
};

}  // namespace velora
