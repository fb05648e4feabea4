/*
 * Builds the remove-entry confirmation and carries out the chosen action. The constructor shows a
 * warning picture, the display name in blue bold and a wrapped warning, and keeps the key name in
 * a hidden text box for LblHapus_Click to read. Uninstall ends the dialog with the result
 * UninstallChosen. Remove deletes through removeEntry, reloads the host's list, closes, and only
 * on success tells the host through afterEntryRemoved. Cancel only closes.
 */
#include "entries/FrmHapusEntry.h"

#include "controls/XPButton.h"
#include "controls/XPFrame.h"
#include "entries/EntryCommands.h"
#include "platform/Guarded.h"
#include "product/MainWindowHost.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>

namespace orv::entries {

FrmHapusEntry::FrmHapusEntry(product::MainWindowHost& host, const QString& keyName, const QString& displayName)
    : EntryWindow(host.hostWindow(), QStringLiteral("FrmHapusEntry"),
                  QStringLiteral("Orvintale Uninstaller - Remove Entry"), QSize(5610, 3435)),
      host_(host), registry_(host.uninstallKeyPath())
{
    Frame1 = new controls::XPFrame(QString(), this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Frame1->setGeometry(twips(120, 60, 5370, 2535));

    // An empty label holds the picture; the pixmap's side is the label's width, so the icon fills
    // the 480-twip square.
    auto* picture = addLabel(Frame1, QStringLiteral("Image1"), QString(), twips(180, 240, 480, 480));
    picture->setPixmap(warningPicture(picture->width()));
    picture->setAccessibleName(QStringLiteral("Warning"));

    addLabel(Frame1, QStringLiteral("Label1"), QStringLiteral("Are you sure to remove list entry on registry ?"),
             twips(840, 240, 4410, 255));
    LblDname = addLabel(Frame1, QStringLiteral("LblDname"), displayName, twips(840, 540, 4410, 255));
    setBoldColour(LblDname, kBlue);

    auto* line = new QFrame(Frame1);
    line->setObjectName(QStringLiteral("Line1"));
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    line->setGeometry(twips(120, 960, 5130, 30));

    addLabel(Frame1, QStringLiteral("Label2"),
             QStringLiteral("Warning : Before you remove list entry on Registry, you must fist run uninstall "
                            "command. If you sure to remove, so uninstall command on registry will be lose. Are "
                            "you sure ?"),
             twips(180, 1080, 5070, 1335), Wrap::Words);

    // The box is placed outside the window and hidden, so it never appears but still holds keyName
    // for Remove.
    TxtRegname = addTextBox(this, QStringLiteral("TxtRegname"), QStringLiteral("Registry Name"),
                            twips(-6000, -6000, 1215, 315));
    TxtRegname->setText(keyName);
    TxtRegname->hide();

    // Left to right: "&Uninstall", "&Remove", "&Cancel".
    LblUninstall = new controls::XPButton(QStringLiteral("&Uninstall"), this);
    LblUninstall->setObjectName(QStringLiteral("LblUninstall"));
    LblUninstall->setGeometry(twips(1800, 2820, 1170, 375));
    LblHapus = new controls::XPButton(QStringLiteral("&Remove"), this);
    LblHapus->setObjectName(QStringLiteral("LblHapus"));
    LblHapus->setGeometry(twips(3060, 2820, 1170, 375));
    LblBatal = new controls::XPButton(QStringLiteral("&Cancel"), this);
    LblBatal->setObjectName(QStringLiteral("LblBatal"));
    LblBatal->setGeometry(twips(4320, 2820, 1170, 375));

    // Only Remove goes through runGuarded; Uninstall and Cancel just end the dialog.
    connect(LblUninstall, &controls::XPButton::Click, this, &FrmHapusEntry::LblUninstall_Click);
    connect(LblHapus, &controls::XPButton::Click, this, [this] { platform::runGuarded([this] { LblHapus_Click(); }); });
    connect(LblBatal, &controls::XPButton::Click, this, &FrmHapusEntry::LblBatal_Click);
}

void FrmHapusEntry::LblUninstall_Click()
{
    // done hands UninstallChosen (2) back to the opener. Closing a QDialog instead rejects it with
    // result 0, so the opener can tell the buttons apart.
    done(UninstallChosen);
}

void FrmHapusEntry::LblHapus_Click()
{
    const QString key = TxtRegname->text();
    // The host's list is reloaded whether removeEntry returned true or false.
    const bool removed = removeEntry(host_, registry_, key);
    host_.New_Refresh();
    close();
    // afterEntryRemoved runs only after the window has closed and only when removeEntry reported
    // success.
    if (removed)
        host_.afterEntryRemoved(key);
}

void FrmHapusEntry::LblBatal_Click()
{
    close();
}

}  // namespace orv::entries
