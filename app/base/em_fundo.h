#pragma once
// Runs a pure function on a worker of the global thread pool and gives its
// result as a future a coroutine can await (the build has no QtConcurrent).
#include "prioridade.h"

#include <QFuture>
#include <QPromise>
#include <QThreadPool>
#include <memory>
#include <type_traits>
#include <utility>

namespace velora {

template <typename F>
auto emFundo(F funcao) -> QFuture<std::invoke_result_t<F>> {
    using T = std::invoke_result_t<F>;
    auto promessa = std::make_shared<QPromise<T>>();
    QFuture<T> futuro = promessa->future();
    promessa->start();
    QThreadPool::globalInstance()->start([promessa, funcao = std::move(funcao)]() mutable {
        fioDeFundo();
        if constexpr (std::is_void_v<T>) {
            funcao();
        } else {
            promessa->addResult(funcao());
        }
        promessa->finish();
    });
    return futuro;
}

}  // namespace velora
