#pragma once
// The password set-up window: the protection check box, the two password
// boxes (enabled only after the box is clicked on), "&OK" and "&Cancel".
// Its rules are PasswordSetup's. A stored password is never shown again:
// checking the box leaves both password boxes empty.

#include <QDialog>

class QGroupBox;
class QLabel;
class QLineEdit;

namespace orv::controls {
class Check;
class XPButton;
}
namespace orv::product {
class MainWindowHost;
}

namespace orv::protection {

class frmPassword : public QDialog {
    Q_OBJECT
public:
    // Creating the window loads it: the check box shows the stored flag.
    explicit frmPassword(QWidget* owner = nullptr);

    void chkPassword_Click();
    void cmdok_Click();
    void cmdclose_Click();

private:
    // Controls; tests reach them by their object names.
    controls::Check* chkPassword = nullptr;
    QGroupBox* fraSetPassword = nullptr;
    QLabel* lblPassword1 = nullptr;
    QLineEdit* txtPassword1 = nullptr;
    QLabel* lblPassword2 = nullptr;
    QLineEdit* txtPassword2 = nullptr;
    controls::XPButton* cmdok = nullptr;
    controls::XPButton* cmdclose = nullptr;

    void Form_Load();
    void clearPasswords();
};

// Opens the password set-up modally over the main window.
void showPassword(product::MainWindowHost& host);

}  // namespace orv::protection
