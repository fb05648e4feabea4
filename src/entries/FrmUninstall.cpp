/*
 * Builds the uninstall window for one registration and drives it through UninstallPhases. The
 * constructor makes every control and then shows the confirmation phase, and showPhase sets each
 * control's visibility from the phase's Shown flags after any change. "&Uninstall" tells the host,
 * launches the entry's uninstaller through registry_ and switches to clean-up only when the launch
 * succeeded. "Clear" removes the registration, closes the window and has the host refresh. The key
 * name travels in a hidden text box, TxtRegname, which both handlers read.
 */
#include "entries/FrmUninstall.h"

#include "controls/XPButton.h"
#include "controls/XPFrame.h"
#include "entries/EntryCommands.h"
#include "platform/Guarded.h"
#include "product/MainWindowHost.h"

#include <QLabel>
#include <QLineEdit>

namespace orv::entries {

FrmUninstall::FrmUninstall(product::MainWindowHost& host, const QString& keyName, const QString& displayName)
    : EntryWindow(host.hostWindow(), QStringLiteral("frmUninstall"),
                  QStringLiteral("Orvintale Uninstaller - Uninstall Program"), QSize(5610, 2880)),
      host_(host), registry_(host.uninstallKeyPath())
{
    Frame1 = new controls::XPFrame(QString(), this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Frame1->setGeometry(twips(120, 60, 5370, 1455));

    image1 = addLabel(Frame1, QStringLiteral("image1"), QString(), twips(180, 300, 720, 720));
    image1->setPixmap(uninstallPicture(image1->width()));
    image1->setAccessibleName(QStringLiteral("Uninstall"));

    LblInfomasi2 = addLabel(Frame1, QStringLiteral("LblInfomasi2"),
                            QStringLiteral("Are you sure to uninstall this program ?"), twips(1080, 540, 4170, 255));
    LblInfomasi = addLabel(Frame1, QStringLiteral("LblInfomasi"),
                           QStringLiteral("If uninstall program success, then press \"Clear\" for remove list program "
                                          "on registry. And press \"Cancel\" if uninstall program was canceled."),
                           twips(1080, 240, 4170, 1095), Wrap::Words);

    TxtDname = addTextBox(this, QStringLiteral("TxtDname"), QStringLiteral("Display Name"),
                          twips(120, 1635, 5370, 315));
    TxtDname->setReadOnly(true);
    setBoldColour(TxtDname, kDarkBlue);
    TxtDname->setText(displayName);

    TxtRegname = addTextBox(this, QStringLiteral("TxtRegname"), QStringLiteral("Registry Name"),
                            twips(-6000, -6000, 1215, 315));
    TxtRegname->setText(keyName);
    TxtRegname->hide();

    // One row at the bottom: the clear button, "&Uninstall", "&Cancel".
    LblBersihkan = new controls::XPButton(QStringLiteral("Clear"), this);
    LblBersihkan->setObjectName(QStringLiteral("LblBersihkan"));
    LblBersihkan->setGeometry(twips(1800, 2280, 1170, 375));
    LblUninstall = new controls::XPButton(QStringLiteral("&Uninstall"), this);
    LblUninstall->setObjectName(QStringLiteral("LblUninstall"));
    LblUninstall->setGeometry(twips(3060, 2280, 1170, 375));
    LblBatal = new controls::XPButton(QStringLiteral("&Cancel"), this);
    LblBatal->setObjectName(QStringLiteral("LblBatal"));
    LblBatal->setGeometry(twips(4320, 2280, 1170, 375));

    connect(LblUninstall, &controls::XPButton::Click, this,
            [this] { platform::runGuarded([this] { LblUninstall_Click(); }); });
    connect(LblBersihkan, &controls::XPButton::Click, this,
            [this] { platform::runGuarded([this] { LblBersihkan_Click(); }); });
    connect(LblBatal, &controls::XPButton::Click, this, &FrmUninstall::LblBatal_Click);

    // Called last, once every control exists; the phases start in confirmation, so the instruction
    // and "Clear" start hidden.
    showPhase();
}

void FrmUninstall::showPhase()
{
    // Frame1 and TxtRegname are not touched here; only the seven parts named in Shown change.
    const UninstallPhases::Shown shown = phases_.shown();
    image1->setVisible(shown.picture);
    LblInfomasi2->setVisible(shown.question);
    TxtDname->setVisible(shown.displayName);
    LblUninstall->setVisible(shown.uninstallButton);
    LblInfomasi->setVisible(shown.instruction);
    LblBersihkan->setVisible(shown.clearButton);
    LblBatal->setVisible(shown.cancelButton);
}

void FrmUninstall::LblUninstall_Click()
{
    // The uninstaller runs on its own while the window, in the clean-up
    // phase, waits for the user; one that could not be started has been
    // reported, and the window still asks.
    host_.beforeUninstallStarted(TxtRegname->text());
    // launchUninstall runs only in the confirmation phase; a false result leaves the phase and the
    // visible controls as they were.
    if (phases_.uninstall([this] { return launchUninstall(registry_, TxtRegname->text()); }))
        showPhase();
}

void FrmUninstall::LblBersihkan_Click()
{
    // Refuses a press before the uninstaller has been started, even when the handler is called
    // directly.
    if (!phases_.canClear())
        return;
    const QString key = TxtRegname->text();
    // Gone either way: deleted here, or by the uninstaller already.
    const bool gone = removeEntry(host_, registry_, key);
    // In this order: the window closes, the host refreshes, and only when removeEntry reported the
    // key gone does afterEntryRemoved run with the key read above.
    close();
    host_.New_Refresh();
    if (gone)
        host_.afterEntryRemoved(key);
}

void FrmUninstall::LblBatal_Click()
{
    close();
}

}  // namespace orv::entries
