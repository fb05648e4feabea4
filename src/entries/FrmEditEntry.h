#pragma once
// The edit-entry window FrmEditEntry: changes the display name and the
// uninstall command of one registration; its key is shown, never changed.
// Timer1 puts "?" into an empty command box every half second. "&OK" writes
// both values and reloads the list; "&Cancel" writes nothing.

#include "entries/EntryRegistry.h"
#include "entries/EntryRules.h"
#include "entries/EntryWindow.h"

class QLabel;
class QLineEdit;
class QTimer;

namespace orv::product {
class MainWindowHost;
}
namespace orv::controls {
class XPButton;
class XPFrame;
}

namespace orv::entries {

class FrmEditEntry : public EntryWindow {
    Q_OBJECT
public:
    // edit: the key and the two values as read from the registry.
    FrmEditEntry(product::MainWindowHost& host, const EntryEdit& edit);

    void Timer1_Timer();
    void LblOK_Click();
    void LblBatal_Click();

private:
    // Controls; tests reach them by their object names.
    controls::XPFrame* Frame1;
    QLabel* LblRegName;
    QLineEdit* TxtDname;
    QLineEdit* TxtUString;
    QTimer* Timer1;
    controls::XPButton* LblOK;
    controls::XPButton* LblBatal;

    product::MainWindowHost& host_;
    EntryRegistry registry_;
    QString key_;
};

}  // namespace orv::entries
