#pragma once
// The desktop's media controls (and the keyboard's media keys) drive the
// player the viewer sees: the most recently opened player that is still open.
// Each player screen carries a PublicacaoMedia, which tells the runner what
// plays (ControlosMedia) and takes the commands meant for it:
// - play, pause and play/pause act on the player; stop leaves the full-window
//   page as its back arrow does, and stops the live preview as "Parar" does;
// - next and previous zap channels in the live preview, as ↑/↓ do in the
//   channel list (the live section registers how);
// - seek only where there is a length (films, episodes).
// The published picture is a local file made from the cached image, never an
// address from the gateway.
#include "base/controlos_media.h"

#include <QCoroTask>
#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <functional>

namespace velora {

class PlayerScreenState;

class SessaoMedia {
public:
    SessaoMedia() = delete;

    // How the live section zaps and stops its preview.
    struct Direto {
        std::function<void(int passo)> mover;
        std::function<void()> parar;
    };
    static void registarDireto(Direto direto, const void* dono);
    static void removerDireto(const void* dono);
    [[nodiscard]] static bool diretoRegistado();

    // A local image file for a logo or poster address: the image as the app's
    // loader gives it (http(s) only, bounded, decoded), written as PNG under
    // the cache folder; empty when there is none or it fails.
    [[nodiscard]] static QCoro::Task<QString> capaLocal(QString endereco);
    static constexpr int kLarguraCapa = 256;
    static constexpr int kMaximoCapas = 64;  // files kept in the folder, newest first

    // A command as the runner hands it, for whichever player is current.
    static void tratar(const ControlosMedia::Comando& comando);
};

class PublicacaoMedia : public QObject {
    Q_OBJECT
public:
    // Becomes the current player; follows the screen's arguments as they are set.
    explicit PublicacaoMedia(PlayerScreenState* ecra);
    ~PublicacaoMedia() override;

    void tratar(const ControlosMedia::Comando& comando);
    // What would be published now (tests read it).
    [[nodiscard]] QVariantMap estado() const;
    // The same, as it leaves: a jump seen since the last one goes with it.
    [[nodiscard]] QVariantMap publicar();

    // A position further than this from where the playing clock says it
    // should be is a jump the desktop is told about.
    static constexpr qint64 kSaltoMs = 1500;

private:
    void argumentosMudaram();
    void mudou();
    void posicaoMudou();
    QCoro::Task<> buscarPrograma();
    QCoro::Task<> buscarCapa();

    PlayerScreenState* m_ecra;
    qint64 m_faixa;
    QString m_canal;  // the live channel whose programme is asked for
    QString m_programa;
    QString m_capaPedida;  // the logo's or poster's address
    QString m_capa;        // its local file
    bool m_saltou = false;
    qint64 m_posicaoPublicada = 0;
    bool m_aTocarPublicado = false;
    QElapsedTimer m_desdePublicacao;
    QTimer m_programaTimer;
};

}  // namespace velora
