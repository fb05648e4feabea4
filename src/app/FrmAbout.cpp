/*
 * Builds the about box, a fixed-size dialog laid out in twips with a centred, word-wrapped notice
 * and a close button, and closes it on any of three clicks. Clicks on the notice reach the dialog
 * through its event filter, clicks on the background through its own press and release handlers.
 * Each area keeps a flag that a press began there, so only a release that follows such a press and
 * lands inside the same widget counts as a click. Every close path frees the dialog.
 */
#include "app/FrmAbout.h"

#include "app/AppSettings.h"
#include "controls/FixedForm.h"
#include "controls/Twips.h"
#include "controls/XPButton.h"
#include "platform/MessageBox.h"
#include "product/MakerSettings.h"

#include <QLabel>
#include <QMouseEvent>

namespace orv::app {

using controls::twips;
namespace {

// A click: the button goes down and comes up again over the same widget.
bool releasedInside(QWidget* widget, QEvent* event)
{
    // Callers pass only mouse release events, so the cast holds. The position is in the widget's
    // own coordinates, which is why rect(), starting at 0,0, is the right area to test.
    const auto* mouse = static_cast<QMouseEvent*>(event);
    return widget->rect().contains(mouse->position().toPoint());
}

}  // namespace

QString aboutText()
{
    // The title, version, maker's name and e-mail fill %1 to %4 in that order; the two line breaks
    // give three lines of text.
    return QStringLiteral("%1 version %2\nDeveloped by %3, %4\nFree to use and share; no warranty.")
        .arg(platform::kApplicationTitle, programVersion(), product::kMakerName, product::kMakerEmail);
}

FrmAbout::FrmAbout(QWidget* owner)
    : QDialog(owner)
{
    controls::setUpFixedForm(*this, QStringLiteral("FrmAbout"), QStringLiteral("Orvintale Uninstaller- About"), 4950, 1590);
    // Each About command creates a new box, so deleting it on close keeps earlier boxes from
    // piling up.
    setAttribute(Qt::WA_DeleteOnClose);

    Label1 = new QLabel(aboutText(), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(twips(120, 120, 4695, 855));
    Label1->setAlignment(Qt::AlignCenter);
    Label1->setWordWrap(true);
    QFont tahoma(QStringLiteral("Tahoma"));
    tahoma.setPointSizeF(8.25);
    Label1->setFont(tahoma);
    // QLabel emits no click signal, so its mouse events are routed through eventFilter below.
    Label1->installEventFilter(this);

    cmdClose = new controls::XPButton(QStringLiteral("&Close"), this);
    cmdClose->setObjectName(QStringLiteral("cmdClose"));
    cmdClose->setGeometry(twips(1920, 1080, 975, 375));
    QFont sans(QStringLiteral("Microsoft Sans Serif"));
    sans.setPointSizeF(8.25);
    cmdClose->setFont(sans);
    cmdClose->setFocusRect(false);

    connect(cmdClose, &controls::XPButton::Click, this, &FrmAbout::cmdClose_Click);
}

void FrmAbout::cmdClose_Click() { close(); }
void FrmAbout::Label1_Click() { close(); }
void FrmAbout::Form_Click() { close(); }

bool FrmAbout::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == Label1) {
        if (event->type() == QEvent::MouseButtonPress) {
            // Taking the press keeps the release on the label.
            pressedOnLabel_ = true;
            event->accept();
            return true;
        }
        // A release with no press taken on the label falls through to the dialog's default
        // handling.
        if (event->type() == QEvent::MouseButtonRelease && pressedOnLabel_) {
            pressedOnLabel_ = false;
            if (releasedInside(Label1, event))
                Label1_Click();
            // The release is consumed even when it lands outside, so dragging off the notice
            // before letting go cancels the click.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void FrmAbout::mousePressEvent(QMouseEvent* event)
{
    pressedOnBackground_ = true;
    QDialog::mousePressEvent(event);
}

void FrmAbout::mouseReleaseEvent(QMouseEvent* event)
{
    // The flag is read before it is cleared. Form_Click runs only after the base handler has
    // finished with the event.
    const bool click = pressedOnBackground_ && releasedInside(this, event);
    pressedOnBackground_ = false;
    QDialog::mouseReleaseEvent(event);
    if (click)
        Form_Click();
}

}  // namespace orv::app
