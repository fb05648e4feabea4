/*
 * Builds the edit window for one registration from an EntryEdit and writes the edited values back.
 * The constructor lays out the key as a blue bold label, two text boxes filled from edit and the
 * two buttons, then starts Timer1. Each tick passes the command text through EntryEdit::afterTick.
 * LblOK_Click builds a fresh EntryEdit from the stored key and the boxes, writes it through
 * registry_, asks the host to reload its list and closes.
 */
#include "entries/FrmEditEntry.h"

#include "controls/XPButton.h"
#include "controls/XPFrame.h"
#include "platform/Guarded.h"
#include "product/MainWindowHost.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>

namespace orv::entries {

FrmEditEntry::FrmEditEntry(product::MainWindowHost& host, const EntryEdit& edit)
    : EntryWindow(host.hostWindow(), QStringLiteral("FrmEditEntry"),
                  QStringLiteral("Orvintale Uninstaller - Edit Registry Entry"), QSize(5610, 3135)),
      host_(host), registry_(host.uninstallKeyPath()), key_(edit.key)
{
    Frame1 = new controls::XPFrame(QString(), this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Frame1->setGeometry(twips(120, 60, 5370, 2235));

    addLabel(Frame1, QStringLiteral("Label1"), QStringLiteral("Edit For Registry Name (key) :"),
             twips(240, 240, 4890, 255));
    // A label, not an input: the key cannot be renamed here.
    LblRegName = addLabel(Frame1, QStringLiteral("LblRegName"), edit.key, twips(240, 540, 4890, 255));
    setBoldColour(LblRegName, kBlue);

    auto* line = new QFrame(Frame1);
    line->setObjectName(QStringLiteral("Line1"));
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    line->setGeometry(twips(120, 930, 5130, 30));

    auto* nameLabel = addLabel(Frame1, QStringLiteral("Label2"), QStringLiteral("Display Name :"),
                               twips(240, 1140, 1440, 255));
    TxtDname = addTextBox(Frame1, QStringLiteral("TxtDname"), QStringLiteral("Display Name"),
                          twips(1740, 1095, 3390, 315));
    TxtDname->setText(edit.displayName);
    nameLabel->setBuddy(TxtDname);

    auto* commandLabel = addLabel(Frame1, QStringLiteral("Label3"), QStringLiteral("Uninstall String :"),
                                  twips(240, 1650, 1440, 255));
    TxtUString = addTextBox(Frame1, QStringLiteral("TxtUString"), QStringLiteral("Uninstall String"),
                            twips(1740, 1605, 3390, 315));
    TxtUString->setText(edit.uninstallString);
    commandLabel->setBuddy(TxtUString);

    LblOK = new controls::XPButton(QStringLiteral("&OK"), this);
    LblOK->setObjectName(QStringLiteral("LblOK"));
    LblOK->setGeometry(twips(3060, 2520, 1170, 375));
    LblBatal = new controls::XPButton(QStringLiteral("&Cancel"), this);
    LblBatal->setObjectName(QStringLiteral("LblBatal"));
    LblBatal->setGeometry(twips(4320, 2520, 1170, 375));

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(EntryEdit::kTimerInterval);
    connect(Timer1, &QTimer::timeout, this, &FrmEditEntry::Timer1_Timer);
    // The timer runs from construction onward; it is a child of the window and is destroyed with
    // it.
    Timer1->start();

    // OK wraps its write in platform::runGuarded; Cancel only closes, so it connects directly.
    connect(LblOK, &controls::XPButton::Click, this, [this] { platform::runGuarded([this] { LblOK_Click(); }); });
    connect(LblBatal, &controls::XPButton::Click, this, &FrmEditEntry::LblBatal_Click);
}

void FrmEditEntry::Timer1_Timer()
{
    const QString text = EntryEdit::afterTick(TxtUString->text());
    // setText moves the cursor and clears the selection and undo history, so the text is set only
    // on ticks that actually change it.
    if (text != TxtUString->text())
        TxtUString->setText(text);
}

void FrmEditEntry::LblOK_Click()
{
    EntryEdit edit;
    // The key comes from key_, not from a control, because LblRegName only displays it.
    edit.key = key_;
    edit.displayName = TxtDname->text();
    edit.uninstallString = TxtUString->text();
    edit.write(registry_);
    // The reload follows the write so the list shows the new values; the window closes last.
    host_.New_Refresh();
    close();
}

void FrmEditEntry::LblBatal_Click()
{
    close();
}

}  // namespace orv::entries
