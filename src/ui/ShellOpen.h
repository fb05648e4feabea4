#pragma once
// Opening a document, a program or a web address through the desktop, as
// the windows of the program do it: ShellOpen passes the shell's answer
// back, OpenURL does not look at it. Neither waits for what it opened, and
// neither reports a failure.

#include <QString>

class QObject;

namespace orv::ui {

// Opens path with its associated program (no owner window, the default
// action, no parameters or working folder, shown normally). Returns the
// shell's result: greater than 32 when the request was accepted, 0 when
// the call itself failed.
qintptr ShellOpen(const QString& path);

// Opens address (a web link) with the desktop's browser on behalf of owner.
void OpenURL(const QString& address, QObject* owner);

}  // namespace orv::ui
