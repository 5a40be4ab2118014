#pragma once
// The service's brand identity: display name, change counter and the stored
// logo. Without a brand the app is "Velora", drawn as the "Vel" + "ora"
// wordmark and the initial-letter emblem (BrandTitulo.qml, BrandEmblema.qml).
#include <QJsonValue>
#include <QString>
#include <QCoroTask>
#include <optional>

class QObject;

namespace velora {

class Brand {
public:
    Brand() = delete;

    static inline std::optional<QString> nome;
    static inline std::optional<QString> logoFicheiro;
    static inline int versao = 0;

    // Restores the stored brand at start-up. The brand store arrives with the
    // brand work; until then there is nothing stored to restore.
    static void carregar();
    // Takes the hello's "brand" value. Until the brand work lands the value is
    // not applied, and the app keeps its product identity.
    static QCoro::Task<> doServidor(std::optional<QJsonValue> valor);

    // The name shown where the product names itself.
    [[nodiscard]] static QString nomeOuProduto() { return nome.value_or(QStringLiteral("Velora")); }
    // The emblem's letter: the first character of the name, or "V".
    [[nodiscard]] static QString inicial();
};

}  // namespace velora
