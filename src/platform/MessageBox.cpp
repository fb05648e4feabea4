/*
 * Routes every message box through one replaceable handler held in a function-local static. When
 * no handler is installed, it writes to standard error and returns the default button's answer.
 */
#include "platform/MessageBox.h"

#include <QList>

#include <cstdio>
#include <utility>

namespace orv::platform {
namespace {
MessageHandler& currentHandler()
{
    static MessageHandler handler;
    return handler;
}
}  // namespace

QList<MsgAnswer> answersOf(MsgButtons buttons)
{
    switch (buttons) {
    case MsgButtons::Ok: return {MsgAnswer::Ok};
    case MsgButtons::OkCancel: return {MsgAnswer::Ok, MsgAnswer::Cancel};
    case MsgButtons::AbortRetryIgnore: return {MsgAnswer::Abort, MsgAnswer::Retry, MsgAnswer::Ignore};
    case MsgButtons::YesNoCancel: return {MsgAnswer::Yes, MsgAnswer::No, MsgAnswer::Cancel};
    case MsgButtons::YesNo: return {MsgAnswer::Yes, MsgAnswer::No};
    case MsgButtons::RetryCancel: return {MsgAnswer::Retry, MsgAnswer::Cancel};
    }
    // Reached only for a value outside the enum, and it answers as a single OK button.
    return {MsgAnswer::Ok};
}

MsgAnswer defaultAnswer(const MessageRequest& request)
{
    const QList<MsgAnswer> answers = answersOf(request.buttons);
    // A default past the last button picks the last one: YesNo with Third gives index min(2, 1) =
    // 1, which is No.
    return answers.at(qMin(qsizetype(request.defaultButton), answers.size() - 1));
}

MsgAnswer MsgBox(const QString& text, MsgButtons buttons, MsgIcon icon, const QString& title,
                 MsgDefault defaultButton)
{
    MessageRequest request{text, buttons, icon, title.isEmpty() ? kApplicationTitle : title, defaultButton};
    if (const auto& handler = currentHandler())
        return handler(request);
    std::fprintf(stderr, "%s: %s\n", qUtf8Printable(request.title), qUtf8Printable(request.text));
    return defaultAnswer(request);
}

MessageHandler setMessageHandler(MessageHandler handler)
{
    // The old handler is returned so the caller can put it back later.
    return std::exchange(currentHandler(), std::move(handler));
}

}  // namespace orv::platform
