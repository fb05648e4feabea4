#pragma once
// Replaces the message-box handler for the lifetime of the object: every
// request is recorded, and answered from a script (then, once the script
// runs out, with the default button's answer, as Enter would).
//
// The script is strict: an answer that the box does not offer fails the test
// (the box then gets its default answer, the only one a real box could give
// for it), and so do answers still queued when the recorder goes, since the
// boxes they were meant for never came.

#include "platform/MessageBox.h"
#include "support/ScriptFailure.h"

#include <QList>
#include <QQueue>

namespace orv::test {

class MessageRecorder {
public:
    MessageRecorder()
    {
        previous_ = platform::setMessageHandler([this](const platform::MessageRequest& request) {
            requests.append(request);
            if (answers.isEmpty())
                return platform::defaultAnswer(request);
            const platform::MsgAnswer answer = answers.dequeue();
            if (!platform::answersOf(request.buttons).contains(answer)) {
                failScript(QStringLiteral("MessageRecorder: the answer %1 is not a button of the box \"%2\"")
                               .arg(int(answer))
                               .arg(request.text));
                return platform::defaultAnswer(request);
            }
            return answer;
        });
    }
    ~MessageRecorder()
    {
        platform::setMessageHandler(std::move(previous_));
        if (!answers.isEmpty())
            failScript(QStringLiteral("MessageRecorder: %1 scripted answer(s) never used: %2 box(es) came")
                           .arg(answers.size())
                           .arg(requests.size()));
    }
    MessageRecorder(const MessageRecorder&) = delete;
    MessageRecorder& operator=(const MessageRecorder&) = delete;

    QList<platform::MessageRequest> requests;
    QQueue<platform::MsgAnswer> answers;

private:
    platform::MessageHandler previous_;
};

}  // namespace orv::test
