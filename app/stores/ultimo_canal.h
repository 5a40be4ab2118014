#pragma once
// The live channel that was selected last, kept in "ultimo_canal.json" of the
// support folder so the live section selects it again on the next start.
#include <QString>
#include <optional>

namespace velora {

class UltimoCanal {
public:
    UltimoCanal() = delete;
    // Reads the file; a missing or malformed one leaves `id` as it was.
    static void carregar();
    // Records the channel; the file is written only when the id changed.
    static void guardar(const QString& canalId);
    [[nodiscard]] static QString ficheiro();

    static inline std::optional<QString> id;
};

}  // namespace velora
