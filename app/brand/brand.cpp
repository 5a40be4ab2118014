#include "brand.h"

namespace velora {

void Brand::carregar() {}

QCoro::Task<> Brand::doServidor(std::optional<QJsonValue>) { co_return; }

QString Brand::inicial() {
    const QString t = nomeOuProduto().trimmed();
    return t.isEmpty() ? QStringLiteral("V") : t.left(1).toUpper();
}

}  // namespace velora
