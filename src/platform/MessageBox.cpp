#include "MessageBox.h"

#include <cstdio>
#include <utility>

namespace orv::platform {
namespace {
MessageHandler& currentHandler()
{
    static MessageHandler handler;
    return handler;
}

MsgAnswer firstButton(MsgButtons buttons)
{
    switch (buttons) {
    case MsgButtons::Ok:
    case MsgButtons::OkCancel: return MsgAnswer::Ok;
    case MsgButtons::AbortRetryIgnore: return MsgAnswer::Abort;
    case MsgButtons::YesNoCancel:
    case MsgButtons::YesNo: return MsgAnswer::Yes;
    case MsgButtons::RetryCancel: return MsgAnswer::Retry;
    }
    return MsgAnswer::Ok;
}
}  // namespace

MsgAnswer MsgBox(const QString& text, MsgButtons buttons, MsgIcon icon, const QString& title)
{
    MessageRequest request{text, buttons, icon, title.isEmpty() ? kApplicationTitle : title};
    if (const auto& handler = currentHandler())
        return handler(request);
    std::fprintf(stderr, "%s: %s\n", qUtf8Printable(request.title), qUtf8Printable(request.text));
    return firstButton(buttons);
}

MessageHandler setMessageHandler(MessageHandler handler)
{
    return std::exchange(currentHandler(), std::move(handler));
}

}  // namespace orv::platform
