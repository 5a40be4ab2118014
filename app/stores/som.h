#pragma once
// The playback volume, kept across players and restarts in "som.json" of the
// support folder. A change is kept in memory at once and written 700 ms after
// the last of a burst (dragging the slider writes once), or at once when a
// player closes or the app quits. One store per process: class-level private
// state; the single instance notifies.
#include "base/atraso.h"

#include <QObject>
#include <QQmlEngine>
#include <QString>

#include <chrono>
#include <memory>
#include <optional>

namespace velora {

class Som : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(double volume READ volumeAtual NOTIFY volumeChanged)

public:
    static constexpr double kOmissao = 70.0;  // before "som.json" has ever been written
    static constexpr std::chrono::milliseconds kQuietude{700};

    static Som* instancia();
    static Som* create(QQmlEngine*, QJSEngine*);

    // Reads "som.json"; anything but a number under "vol" keeps the default.
    static void carregar();
    // A change reported by the player: mutes and changes under 0.5 are not kept.
    static void guardar(double volume);
    // Writes the file now (on the background writer, ficheiro::gravarEmFundo)
    // when the volume is not the one last written or read, and drops any
    // pending write.
    static void gravarJa();
    // Writes the file now only when a change is still waiting for its write.
    static void gravarPendente();
    [[nodiscard]] static bool temPendente() { return s_pendente != nullptr; }
    [[nodiscard]] static QString ficheiro();
    [[nodiscard]] static double volume() { return s_volume; }
    // The file's bytes as read (the volume within 0 to 100, none for anything
    // but a finite number under "vol") and as written.
    [[nodiscard]] static std::optional<double> ler(const QByteArray& bytes);
    [[nodiscard]] static QByteArray codificar(double volume);

    [[nodiscard]] double volumeAtual() const { return s_volume; }

signals:
    void volumeChanged();

private:
    Som() = default;
    static void definir(double v);
    friend struct SomReinicio;

    static inline double s_volume = kOmissao;  // 0 to 100
    static inline std::unique_ptr<Atraso> s_pendente;
    // The volume "som.json" gives (the default while there is none).
    static inline double s_gravado = kOmissao;
};

}  // namespace velora
