#pragma once
// Replaces the message-box handler for the lifetime of the object: every
// request is recorded, and answered from a script (then, once the script
// runs out, with the default button's answer, as Enter would).

#include "platform/MessageBox.h"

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
            return platform::defaultAnswer(request);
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
