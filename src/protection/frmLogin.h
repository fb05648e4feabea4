#pragma once
// The login gate shown at start when password protection is on: the masked
// password box, "&OK" and "&Cancel". The stored password opens the main
// window; the third wrong one, "&Cancel" or Escape end the program. Enter
// in the password box acts as "&OK". Its rules are LoginGate's.

#include "protection/LoginGate.h"

#include <QDialog>

#include <functional>

class QLabel;
class QLineEdit;

namespace orv::controls {
class XPButton;
class XPFrame;
}

namespace orv::protection {

class frmLogin : public QDialog {
    Q_OBJECT
public:
    // openMain shows the main window; endProgram ends the program. The
    // window is modeless, without an owner, and deletes itself when closed.
    frmLogin(std::function<void()> openMain, std::function<void()> endProgram, QWidget* parent = nullptr);

    void cmdok_Click();
    void cmdCancel_Click();
    int failedAttempts() const { return gate_.failedAttempts(); }

    // Escape, and a close by the window manager: as "&Cancel".
    void reject() override;

private:
    // Controls; tests reach them by their object names.
    controls::XPFrame* XPFrame1 = nullptr;
    QLabel* Picture1 = nullptr;
    QLabel* Label1 = nullptr;
    QLineEdit* txtPassword = nullptr;
    controls::XPButton* cmdok = nullptr;
    controls::XPButton* cmdCancel = nullptr;

    void leave(bool toMainWindow);

    LoginGate gate_;
    std::function<void()> openMain_;
    std::function<void()> endProgram_;
    bool left_ = false;
};

// Ends the program at once: every window closes and the event loop stops.
void endProgram();

}  // namespace orv::protection
