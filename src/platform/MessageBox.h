#pragma once
// The one way the program shows a message box. The UI library installs a
// handler that shows a real dialog; tests install a recorder (see
// tests/support/MessageRecorder.h) that notes each request and answers from a script.

#include <QList>
#include <QString>

#include <functional>

namespace orv::platform {

inline const QString kApplicationTitle = QStringLiteral("Orvintale Uninstaller");

enum class MsgButtons { Ok, OkCancel, AbortRetryIgnore, YesNoCancel, YesNo, RetryCancel };
enum class MsgIcon { None, Critical, Question, Exclamation, Information };
enum class MsgAnswer { Ok = 1, Cancel = 2, Abort = 3, Retry = 4, Ignore = 5, Yes = 6, No = 7 };
// The button that Enter presses: the first, second or third of buttons.
enum class MsgDefault { First, Second, Third };

struct MessageRequest {
    QString text;
    MsgButtons buttons = MsgButtons::Ok;
    MsgIcon icon = MsgIcon::None;
    QString title;
    MsgDefault defaultButton = MsgDefault::First;
};

// The answers of the buttons, in their order.
QList<MsgAnswer> answersOf(MsgButtons buttons);

// The answer of the default button of request (the last button when it has
// fewer).
MsgAnswer defaultAnswer(const MessageRequest& request);

using MessageHandler = std::function<MsgAnswer(const MessageRequest&)>;

// Shows the message through the installed handler and returns the answer.
// An empty title means the application title. Without a handler the text
// goes to standard error and the answer is the default button's.
MsgAnswer MsgBox(const QString& text, MsgButtons buttons = MsgButtons::Ok, MsgIcon icon = MsgIcon::None,
                 const QString& title = QString(), MsgDefault defaultButton = MsgDefault::First);

// Installs handler and returns the one it replaces.
MessageHandler setMessageHandler(MessageHandler handler);

}  // namespace orv::platform
