/*
 * Builds the password set-up dialog at fixed twip geometry and leaves every decision to
 * PasswordSetup. Loading sets the check box from the stored flag without a click, so the password
 * frame stays disabled until the user clicks the box. Each click enables or disables the frame and
 * empties both boxes. "&OK" passes the box's value and both texts to PasswordSetup.apply and shows
 * the outcome's message. The window then either closes or, after a mismatch or a too-short
 * password, empties the boxes for another try. showPassword creates the window over the host
 * window and runs it modally.
 */
#include "protection/frmPassword.h"

#include "controls/Check.h"
#include "controls/FixedForm.h"
#include "controls/Twips.h"
#include "controls/XPButton.h"
#include "platform/Guarded.h"
#include "platform/MessageBox.h"
#include "product/MainWindowHost.h"
#include "protection/PasswordBox.h"
#include "protection/PasswordSetup.h"
#include "ui/DialogRunner.h"
#include "ui/FittedText.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>

namespace orv::protection {
namespace {

using controls::twips;

QLabel* label(const QString& text, QWidget* parent, QRect where)
{
    auto* result = new QLabel(parent);
    result->setGeometry(where);
    ui::setFittedText(result, text);
    return result;
}

}  // namespace

frmPassword::frmPassword(QWidget* owner)
    : QDialog(owner)
{
    // Not a white form: the window-background colour, so only its border.
    controls::setWindowBorder(*this, controls::WindowBorder::FixedNoControlBox);
    setObjectName(QStringLiteral("frmPassword"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Orvintale Uninstaller - Set Password"));
    // twips(0, 0, w, h).size() converts the form's twip width and height to pixels; the origin
    // plays no part.
    setFixedSize(twips(0, 0, 3795, 2700).size());

    chkPassword = new controls::Check(QStringLiteral("Enable Password Protection"), this);
    chkPassword->setObjectName(QStringLiteral("chkPassword"));
    chkPassword->setGeometry(twips(240, 150, 3300, 255));
    // The check box background is the button-face colour, so it matches the form, which is not
    // white.
    chkPassword->setBackcolor(controls::kSysButtonFace);

    fraSetPassword = new QGroupBox(this);
    fraSetPassword->setObjectName(QStringLiteral("fraSetPassword"));
    fraSetPassword->setGeometry(twips(120, 540, 3555, 1335));
    fraSetPassword->setAccessibleName(QStringLiteral("Set Password"));
    lblPassword1 = label(QStringLiteral("New Password:"), fraSetPassword, twips(120, 300, 1620, 255));
    lblPassword1->setObjectName(QStringLiteral("lblPassword1"));
    txtPassword1 = newPasswordBox(u'*', fraSetPassword);
    txtPassword1->setObjectName(QStringLiteral("txtPassword1"));
    txtPassword1->setGeometry(twips(1800, 240, 1635, 315));
    lblPassword2 = label(QStringLiteral("Re-Type Password:"), fraSetPassword, twips(120, 780, 1620, 255));
    lblPassword2->setObjectName(QStringLiteral("lblPassword2"));
    txtPassword2 = newPasswordBox(u'*', fraSetPassword);
    txtPassword2->setObjectName(QStringLiteral("txtPassword2"));
    txtPassword2->setGeometry(twips(1800, 720, 1635, 315));
    lblPassword1->setBuddy(txtPassword1);
    lblPassword2->setBuddy(txtPassword2);
    txtPassword1->setAccessibleName(QStringLiteral("New Password:"));
    txtPassword2->setAccessibleName(QStringLiteral("Re-Type Password:"));
    // The frame starts disabled, so a flag that loads as 1 still shows an inactive frame until the
    // box is clicked.
    fraSetPassword->setEnabled(false);

    cmdok = new controls::XPButton(QStringLiteral("&OK"), this);
    cmdok->setObjectName(QStringLiteral("cmdok"));
    cmdok->setGeometry(twips(1320, 2100, 1095, 375));
    cmdclose = new controls::XPButton(QStringLiteral("&Cancel"), this);
    cmdclose->setObjectName(QStringLiteral("cmdclose"));
    cmdclose->setGeometry(twips(2520, 2100, 1095, 375));

    connect(chkPassword, &controls::Check::Click, this, &frmPassword::chkPassword_Click);
    connect(cmdok, &controls::XPButton::Click, this, &frmPassword::cmdok_Click);
    connect(cmdclose, &controls::XPButton::Click, this, &frmPassword::cmdclose_Click);

    Form_Load();
}

void frmPassword::Form_Load()
{
    // Set from code: no click, so the frame stays disabled and the boxes empty.
    chkPassword->setValue(PasswordSetup::initialValue());
}

void frmPassword::clearPasswords()
{
    txtPassword1->clear();
    txtPassword2->clear();
}

void frmPassword::chkPassword_Click()
{
    // Only a value of 1 enables the frame; any other value disables it.
    const bool on = chkPassword->value() == 1;
    fraSetPassword->setEnabled(on);
    // The stored password is a hash and cannot be shown: both boxes start empty.
    clearPasswords();
    // Focus follows the new state: the first box when a password is to be typed, otherwise "&OK"
    // to confirm removal.
    if (on)
        txtPassword1->setFocus();
    else
        cmdok->setFocus();
}

void frmPassword::cmdok_Click()
{
    platform::runGuarded([this] {
        const PasswordSetup::Outcome outcome =
            PasswordSetup::apply(chkPassword->value(), txtPassword1->text(), txtPassword2->text());
        const PasswordSetup::Message message = PasswordSetup::messageFor(outcome);
        platform::MsgBox(message.text, platform::MsgButtons::Ok, message.icon, platform::kApplicationTitle);
        // Applied and Removed close the window with accept(). NotSaved keeps the window and the
        // typed passwords, so "&OK" can be tried again.
        if (PasswordSetup::closesWindow(outcome)) {
            accept();
            return;
        }
        // Only a failed check empties the boxes; after a registry failure they stay filled.
        if (outcome == PasswordSetup::Outcome::Mismatch || outcome == PasswordSetup::Outcome::TooShort) {
            clearPasswords();
            txtPassword1->setFocus();
        }
    });
}

void frmPassword::cmdclose_Click()
{
    // Closes with a Rejected result, and nothing is written.
    reject();
}

void showPassword(product::MainWindowHost& host)
{
    // The window has the host window as owner and frees itself when closed, so no pointer to it is
    // kept after runModal.
    auto* window = new frmPassword(host.hostWindow());
    ui::runModal(*window);
}

}  // namespace orv::protection
