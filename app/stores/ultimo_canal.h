#pragma once
// The live channel that was selected last, kept in "ultimo_canal.json" of the
// support folder so the live section selects it again on the next start.
// Class-level private state; the single instance notifies.
#include <QObject>
#include <QQmlEngine>
#include <QString>
#include <optional>

namespace velora {

class UltimoCanal : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    // The id, or "" when none was ever recorded.
    Q_PROPERTY(QString id READ idAtual NOTIFY idChanged)

public:
    static UltimoCanal* instancia();
    static UltimoCanal* create(QQmlEngine*, QJSEngine*);

    // Reads the file; a missing or malformed one leaves the id as it was.
    static void carregar();
    // Records the channel; the file is written only when the id changed.
    static void guardar(const QString& canalId);
    [[nodiscard]] static QString ficheiro();
    // The file's bytes as read (none unless "id" is a text) and as written.
    [[nodiscard]] static std::optional<QString> ler(const QByteArray& bytes);
    [[nodiscard]] static QByteArray codificar(const QString& canalId);
    [[nodiscard]] static const std::optional<QString>& id() { return s_id; }

    [[nodiscard]] QString idAtual() const { return s_id.value_or(QString()); }

signals:
    void idChanged();

private:
    UltimoCanal() = default;
    static void definir(std::optional<QString> id);
    friend struct UltimoCanalReinicio;
    static inline std::optional<QString> s_id;
};

}  // namespace velora
