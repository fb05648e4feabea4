#pragma once
// The one way the program shows a window modally. The real runner is
// QDialog::exec(); tests install a runner of their own (see
// tests/support/DialogScript.h) that acts in the window through its real
// controls and returns, so no test waits on a nested event loop.

#include <functional>

class QDialog;

namespace orv::ui {

using DialogRunner = std::function<int(QDialog&)>;

// Shows dialog application-modal over its owner and returns its result
// (QDialog::Accepted or Rejected) once it has been closed.
int runModal(QDialog& dialog);

// Installs runner and returns the one it replaces; null restores exec().
DialogRunner setDialogRunner(DialogRunner runner);

}  // namespace orv::ui
