/*
 * Builds the new-entry window and registers a program from it. The constructor places a side
 * picture, made draggable through dragBy, and three label and box rows generated from a table and
 * filled with NewEntry's defaults. LblOK_Click reads the boxes into a NewEntry and stops with a
 * critical message when missingFieldMessage returns text. Otherwise it lets the host back up an
 * existing key of that name, then writes, reloads the host's list and closes.
 */
#include "entries/FrmEntryBaru.h"

#include "controls/XPButton.h"
#include "controls/XPFrame.h"
#include "entries/EntryRules.h"
#include "platform/Guarded.h"
#include "platform/MessageBox.h"
#include "product/MainWindowHost.h"

#include <QLabel>
#include <QLineEdit>

namespace orv::entries {

FrmEntryBaru::FrmEntryBaru(product::MainWindowHost& host)
    : EntryWindow(host.hostWindow(), QStringLiteral("FrmEntryBaru"),
                  QStringLiteral("Orvintale Uninstaller - New Entry "), QSize(6315, 2820)),
      host_(host), registry_(host.uninstallKeyPath())
{
    Picture1 = new QLabel(this);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    Picture1->setGeometry(twips(0, 0, 1095, 2820));
    // The picture is drawn at the label's size after setGeometry, so it fills the left edge
    // exactly.
    Picture1->setPixmap(sidePicture(Picture1->size(), QStringLiteral("New Entry")));
    Picture1->setAccessibleName(QStringLiteral("New Entry"));
    dragBy(Picture1);

    Frame1 = new controls::XPFrame(QString(), this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Frame1->setGeometry(twips(1200, 60, 4995, 1995));

    // A default-constructed NewEntry supplies the starting texts, so the defaults come from the
    // same type that is written.
    const NewEntry defaults;
    struct Field {
        QLineEdit** box;
        const char* name;
        const char* label;
        const char* accessible;
        QString text;
    };
    // Each row ties a member pointer to its object name, caption, accessible name and starting
    // text; the loop stores the created box through box.
    const Field fields[] = {
        {&TxtRegName, "TxtRegName", "Registry Name (key) :", "Registry Name (key)", defaults.key},
        {&TxtDiplayName, "TxtDiplayName", "Display Name :", "Display Name", defaults.displayName},
        {&TxtUninstallString, "TxtUninstallString", "Uninstall String :", "Uninstall String",
         defaults.uninstallString},
    };
    // Rows start at 300 twips and step 540 down, giving boxes at 300, 840 and 1380. The last one
    // ends at 1695, inside the 1995-twip frame.
    int y = 300;
    int row = 1;
    for (const Field& field : fields) {
        // Labels sit 45 twips below their boxes' tops to line up the text; row++ names them Label1
        // to Label3 in table order.
        auto* label = addLabel(Frame1, QStringLiteral("Label%1").arg(row++), QString::fromLatin1(field.label),
                               twips(120, y + 45, 1860, 255));
        QLineEdit* box = addTextBox(Frame1, QString::fromLatin1(field.name), QString::fromLatin1(field.accessible),
                                    twips(2040, y, 2775, 315));
        box->setText(field.text);
        label->setBuddy(box);
        *field.box = box;
        y += 540;
    }

    LblOK = new controls::XPButton(QStringLiteral("&OK"), this);
    LblOK->setObjectName(QStringLiteral("LblOK"));
    LblOK->setGeometry(twips(3780, 2220, 1170, 375));
    LblBatal = new controls::XPButton(QStringLiteral("&Cancel"), this);
    LblBatal->setObjectName(QStringLiteral("LblBatal"));
    LblBatal->setGeometry(twips(5025, 2220, 1170, 375));

    connect(LblOK, &controls::XPButton::Click, this, [this] { platform::runGuarded([this] { LblOK_Click(); }); });
    connect(LblBatal, &controls::XPButton::Click, this, &FrmEntryBaru::LblBatal_Click);
}

void FrmEntryBaru::LblOK_Click()
{
    NewEntry entry;
    entry.key = TxtRegName->text();
    entry.displayName = TxtDiplayName->text();
    entry.uninstallString = TxtUninstallString->text();
    // An empty message means every field is filled. Any other text names the missing field, and
    // the window stays open with what was typed.
    if (const QString message = entry.missingFieldMessage(); !message.isEmpty()) {
        platform::MsgBox(message, platform::MsgButtons::Ok, platform::MsgIcon::Critical, kNewEntryErrorTitle);
        return;
    }
    // An existing registration of that name (names compare ignoring case)
    // is backed up before two of its values are overwritten; a backup that
    // cannot be saved stops here, with its message, and writes nothing.
    if (registry_.exists(entry.key))
        host_.beforeEntryReplaced(entry.key);
    entry.write(registry_);
    host_.New_Refresh();
    close();
}

void FrmEntryBaru::LblBatal_Click()
{
    close();
}

}  // namespace orv::entries
