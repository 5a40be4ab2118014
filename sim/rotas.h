#pragma once
// The gateway's endpoints: for each path, its method, the header set it checks
// and what it answers.

#include "catalogo.h"
#include "pedido.h"
#include "servico.h"

#include <QHash>
#include <QStringList>

#include <functional>

namespace velora::sim {

enum class ConjuntoCabecalhos {
    Chave,          // "X-Api-Key" alone
    ChaveAssinada,  // "X-Api-Key", "X-VL-Ts", "X-VL-Sig"
    Sessao,         // "X-Api-Key", "Authorization: Bearer <token>"
    Nenhum,         // nothing: an image host the simulator stands in for
};

struct Rota {
    QStringList metodos;
    ConjuntoCabecalhos cabecalhos = ConjuntoCabecalhos::Chave;
    // sessao is set for the endpoints of the session header set.
    std::function<Resposta(const Pedido&, const Servico::Sessao* sessao)> tratar;
};

class Rotas {
public:
    Rotas(Servico& servico, Catalogo& catalogo);
    // The endpoint of a path (as it arrived, still encoded), or none.
    [[nodiscard]] const Rota* procurar(const QString& caminho) const;
    void acrescentar(const QString& caminho, Rota rota);

private:
    QHash<QString, Rota> rotas_;
};

}  // namespace velora::sim
