#pragma once
// Replaces the message-box handler for the lifetime of the object: every
// request is recorded, and answered from a script (then with the first
// button's answer once the script runs out).

#include "MessageBox.h"

#include <QList>
#include <QQueue>

namespace orv::test {

class MessageRecorder {
public:
    MessageRecorder()
    {
        previous_ = platform::setMessageHandler([this](const platform::MessageRequest& request) {
            requests.append(request);
            if (!answers.isEmpty())
                return answers.dequeue();
            switch (request.buttons) {
            case platform::MsgButtons::YesNo:
            case platform::MsgButtons::YesNoCancel: return platform::MsgAnswer::Yes;
            case platform::MsgButtons::RetryCancel: return platform::MsgAnswer::Retry;
            case platform::MsgButtons::AbortRetryIgnore: return platform::MsgAnswer::Abort;
            default: return platform::MsgAnswer::Ok;
            }
        });
    }
    ~MessageRecorder() { platform::setMessageHandler(std::move(previous_)); }
    MessageRecorder(const MessageRecorder&) = delete;
    MessageRecorder& operator=(const MessageRecorder&) = delete;

    QList<platform::MessageRequest> requests;
    QQueue<platform::MsgAnswer> answers;

private:
    platform::MessageHandler previous_;
};

}  // namespace orv::test
