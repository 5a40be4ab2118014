/*
 * Keeps the flag and sink in one shared State, whose destructor goes through the same deliver() as
 * send().
 */
#include "reply_handle.h"

namespace velora::runner {

struct ReplyHandle::State {
    Sink sink;
    bool answered = false;

    void deliver(const QByteArray& bytes) {
        if (answered) return;
        // Set before the sink runs, so a nested send() is dropped.
        answered = true;
        if (sink) sink(bytes);
    }
    ~State() { deliver({}); }
};

ReplyHandle::ReplyHandle(Sink sink) : state_(std::make_shared<State>()) { state_->sink = std::move(sink); }

void ReplyHandle::send(const QByteArray& bytes) const { state_->deliver(bytes); }

bool ReplyHandle::answered() const { return state_->answered; }

}  // namespace velora::runner
