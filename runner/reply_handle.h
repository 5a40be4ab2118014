#pragma once
// One pending answer to a channel call. Copies share the same answer; the first
// send() wins and later ones are dropped. If every copy goes away unanswered,
// the call is answered with no bytes ("not implemented"), so a caller waiting
// on the other side of the channel is never left hanging.
#include <QByteArray>
#include <functional>
#include <memory>

namespace velora::runner {

class ReplyHandle {
public:
    using Sink = std::function<void(const QByteArray&)>;

    explicit ReplyHandle(Sink sink);

    void send(const QByteArray& bytes) const;
    [[nodiscard]] bool answered() const;

private:
    struct State;
    std::shared_ptr<State> state_;
};

}  // namespace velora::runner
