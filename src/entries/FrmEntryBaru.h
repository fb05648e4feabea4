#pragma once
// The new-entry window FrmEntryBaru: registers a program under a key name
// of the user's choosing with a display name and an uninstall command. It
// opens with three default texts; "&OK" refuses an empty field with a
// message (key name first, then display name, then command) and otherwise
// writes both values and reloads the list. A key name that is already
// registered is backed up first (the host's beforeEntryReplaced).

#include "entries/EntryRegistry.h"
#include "entries/EntryWindow.h"

class QLabel;
class QLineEdit;

namespace orv::product {
class MainWindowHost;
}
namespace orv::controls {
class XPButton;
class XPFrame;
}

namespace orv::entries {

class FrmEntryBaru : public EntryWindow {
    Q_OBJECT
public:
    explicit FrmEntryBaru(product::MainWindowHost& host);

    void LblOK_Click();
    void LblBatal_Click();

private:
    // Controls; tests reach them by their object names.
    QLabel* Picture1;
    controls::XPFrame* Frame1;
    QLineEdit* TxtRegName;
    QLineEdit* TxtDiplayName;
    QLineEdit* TxtUninstallString;
    controls::XPButton* LblOK;
    controls::XPButton* LblBatal;

    product::MainWindowHost& host_;
    EntryRegistry registry_;
};

}  // namespace orv::entries
