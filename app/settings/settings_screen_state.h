#pragma once
// The settings page: what identifies this computer to the service, the update
// check and download, and signing out. The VPN card is the VPN row's own.
// Work started here that outlives the page (a download) goes on, but tells
// nobody once the page is gone.
#include "base/dialogo.h"
#include "models/oferta_atualizacao.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <QCoroTask>

namespace velora {

class SettingsScreenState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString serie READ serie NOTIFY serieChanged)
    Q_PROPERTY(bool aProcurar READ aProcurar NOTIFY aProcurarChanged)
    Q_PROPERTY(QString versao READ versao CONSTANT)
    Q_PROPERTY(QString sistema READ sistema CONSTANT)

public:
    explicit SettingsScreenState(QObject* parent = nullptr);

    [[nodiscard]] QString serie() const { return m_serie; }
    [[nodiscard]] bool aProcurar() const { return m_aProcurar; }
    [[nodiscard]] static QString versao();
    // The system the app runs on, as the viewer knows it.
    [[nodiscard]] static QString sistema();

    // "Procurar": one check at a time; no offer (or a failed check) says so,
    // an offer opens the update dialog.
    Q_INVOKABLE void procurar() { check(); }
    // "Terminar sessão".
    Q_INVOKABLE void terminarSessao() { logout(); }
    // A row's copy button: the text on the clipboard, then its confirmation.
    Q_INVOKABLE void copiar(const QString& texto, const QString& confirmacao);

    QCoro::Task<> check();
    QCoro::Task<> showUpdate(OfertaAtualizacao oferta);
    QCoro::Task<> download(OfertaAtualizacao oferta);
    QCoro::Task<> logout();
    static void snack(const QString& texto);

    // The update dialog for an offer.
    [[nodiscard]] static Dialogo dialogoAtualizacao(const OfertaAtualizacao& oferta);
    [[nodiscard]] static Dialogo dialogoTerminarSessao();

signals:
    void serieChanged();
    void aProcurarChanged();

private:
    QCoro::Task<> lerSerie();
    void setAProcurar(bool v);

    QString m_serie = QStringLiteral("…");
    bool m_aProcurar = false;
};

}  // namespace velora
