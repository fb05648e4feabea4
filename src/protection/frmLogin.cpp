/*
 * Builds the start-up login dialog at fixed twip geometry and hands each "&OK" to a LoginGate,
 * whose result picks the path. Accepted leaves toward the main window. Any other result shows the
 * wrong-password message and empties the box. LockedOut then also shows its own message, disables
 * the box and leaves toward the end of the program. "&Cancel", Escape and Accepted all exit
 * through leave, as does LockedOut; leave runs once, clears the typed text and calls the openMain_
 * or endProgram_ callback given at construction. The free endProgram closes every top-level window
 * and stops the event loop.
 */
#include "protection/frmLogin.h"

#include "controls/FixedForm.h"
#include "controls/Twips.h"
#include "controls/XPButton.h"
#include "controls/XPFrame.h"
#include "platform/Guarded.h"
#include "platform/MessageBox.h"
#include "protection/PasswordBox.h"
#include "ui/FittedText.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>

namespace orv::protection {
namespace {

using controls::twips;

// The picture beside the password box: a padlock.
QPixmap padlockPicture(QSize size)
{
    QPixmap picture(size);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal w = size.width();
    const qreal h = size.height();
    // The shackle's pen is a ninth of the picture width, so the drawing keeps its proportions at
    // any label size. drawArc takes angles in sixteenths of a degree, so 180 * 16 draws the upper
    // half-circle.
    painter.setPen(QPen(QColor(0, 0, 128), w / 9.0));
    painter.setBrush(Qt::NoBrush);
    painter.drawArc(QRectF(w * 0.28, h * 0.08, w * 0.44, h * 0.5), 0, 180 * 16);
    painter.drawLine(QPointF(w * 0.28, h * 0.33), QPointF(w * 0.28, h * 0.45));
    painter.drawLine(QPointF(w * 0.72, h * 0.33), QPointF(w * 0.72, h * 0.45));
    painter.setPen(QPen(QColor(0, 0, 96), 1));
    painter.setBrush(QColor(230, 170, 40));
    painter.drawRoundedRect(QRectF(w * 0.15, h * 0.45, w * 0.7, h * 0.48), 3, 3);
    painter.setBrush(QColor(0, 0, 96));
    painter.drawEllipse(QPointF(w * 0.5, h * 0.65), w * 0.07, w * 0.07);
    return picture;
}

// While it lives the pointer shows that the program is busy.
class BusyPointer {
public:
    // Qt stacks override cursors. The destructor pops exactly the one pushed here, also when the
    // scope is left by an exception.
    BusyPointer() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyPointer() { QApplication::restoreOverrideCursor(); }
    BusyPointer(const BusyPointer&) = delete;
    BusyPointer& operator=(const BusyPointer&) = delete;
};

}  // namespace

void endProgram()
{
    // Each top-level window gets close() before exit(0) makes the event loop return 0.
    for (QWidget* window : QApplication::topLevelWidgets())
        window->close();
    QCoreApplication::exit(0);
}

frmLogin::frmLogin(std::function<void()> openMain, std::function<void()> endProgram, QWidget* parent)
    : QDialog(parent), openMain_(std::move(openMain)),
      endProgram_(std::move(endProgram))
{
    controls::setUpFixedForm(*this, QStringLiteral("frmLogin"), QStringLiteral("Enter Password"), 4080, 1680);
    setAttribute(Qt::WA_DeleteOnClose);

    XPFrame1 = new controls::XPFrame(QString(), this);
    XPFrame1->setObjectName(QStringLiteral("XPFrame1"));
    XPFrame1->setGeometry(twips(120, 60, 3840, 1035));
    XPFrame1->setBackcolor(controls::rgb(255, 255, 255));
    XPFrame1->setAccessibleName(QStringLiteral("Administrator Password"));

    Picture1 = new QLabel(XPFrame1);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    Picture1->setGeometry(twips(120, 240, 480, 480));
    // The pixmap takes the label's size, so the geometry has to be set before this line.
    Picture1->setPixmap(padlockPicture(Picture1->size()));
    Picture1->setAccessibleName(QStringLiteral("Padlock"));

    Label1 = new QLabel(XPFrame1);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(twips(720, 180, 3000, 255));
    ui::setFittedText(Label1, QStringLiteral("Administrator Password:"));

    // Each typed character shows as a filled circle.
    txtPassword = newPasswordBox(QChar(0x25CF), XPFrame1);
    txtPassword->setObjectName(QStringLiteral("txtPassword"));
    txtPassword->setGeometry(twips(720, 480, 3000, 315));
    txtPassword->setAccessibleName(QStringLiteral("Administrator Password:"));
    Label1->setBuddy(txtPassword);

    cmdok = new controls::XPButton(QStringLiteral("&OK"), this);
    cmdok->setObjectName(QStringLiteral("cmdok"));
    cmdok->setGeometry(twips(1680, 1200, 1095, 375));
    cmdCancel = new controls::XPButton(QStringLiteral("&Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdCancel->setGeometry(twips(2880, 1200, 1095, 375));

    connect(cmdok, &controls::XPButton::Click, this, &frmLogin::cmdok_Click);
    connect(cmdCancel, &controls::XPButton::Click, this, &frmLogin::cmdCancel_Click);
    // Enter in the password box: the focus goes (back) to the box, then "&OK".
    // Escape reaches the dialog, whose reject() is "&Cancel".
    connect(txtPassword, &QLineEdit::returnPressed, this, [this] {
        txtPassword->setFocus();
        cmdok_Click();
    });

    // Centres the dialog on the primary screen's available area. With no primary screen the window
    // keeps its position.
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    txtPassword->setFocus();
}

void frmLogin::cmdok_Click()
{
    // A click that arrives after leave, such as an Enter queued behind the last one, does nothing,
    // so the gate is never asked again.
    if (left_)
        return;
    platform::runGuarded([this] {
        LoginGate::Result result;
        {
            // The busy pointer lasts only for the attempt, so the cursor is back to normal before
            // any message box opens.
            const BusyPointer busy;
            result = gate_.attempt(txtPassword->text());
        }
        if (result == LoginGate::Result::Accepted) {
            leave(true);
            return;
        }
        // A locked-out attempt also gets this wrong-password message first, then the lock-out
        // message.
        platform::MsgBox(LoginGate::wrongPasswordText(), platform::MsgButtons::Ok, platform::MsgIcon::Critical,
                         platform::kApplicationTitle);
        txtPassword->clear();
        txtPassword->setFocus();
        if (result == LoginGate::Result::LockedOut) {
            platform::MsgBox(LoginGate::lockedOutText(), platform::MsgButtons::Ok, platform::MsgIcon::Critical,
                             platform::kApplicationTitle);
            // The box is disabled before leave, so it takes no more input while the program ends.
            txtPassword->setEnabled(false);
            leave(false);
        }
    });
}

void frmLogin::cmdCancel_Click()
{
    leave(false);
}

void frmLogin::reject()
{
    cmdCancel_Click();
}

void frmLogin::leave(bool toMainWindow)
{
    if (left_)
        return;
    // left_ is set before either callback runs, so a call made from inside a callback returns at
    // once.
    left_ = true;
    txtPassword->clear();
    if (toMainWindow) {
        // The main window first, so that the program never has no window.
        if (openMain_)
            openMain_();
        done(Accepted);
        return;
    }
    // done(Rejected) closes the dialog with its result before endProgram_ is told to end the
    // program.
    done(Rejected);
    if (endProgram_)
        endProgram_();
}

}  // namespace orv::protection
