#pragma once
// The uninstall window frmUninstall: asks whether to uninstall the entry,
// starts its uninstaller on "&Uninstall", and then offers "Clear" to remove
// the registration once the uninstaller has done its work. The phases are
// UninstallPhases'; the window shows them.

#include "entries/EntryRegistry.h"
#include "entries/EntryWindow.h"
#include "entries/UninstallPhases.h"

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

class FrmUninstall : public EntryWindow {
    Q_OBJECT
public:
    // For the registration keyName, whose display name was read as displayName.
    FrmUninstall(product::MainWindowHost& host, const QString& keyName, const QString& displayName);

    const UninstallPhases& phases() const { return phases_; }

    void LblUninstall_Click();
    void LblBersihkan_Click();
    void LblBatal_Click();

private:
    // Controls; tests reach them by their object names.
    controls::XPFrame* Frame1;
    QLabel* image1;
    QLabel* LblInfomasi2;
    QLabel* LblInfomasi;
    QLineEdit* TxtDname;
    QLineEdit* TxtRegname;  // carries the key name to "Clear"; never shown
    controls::XPButton* LblBersihkan;
    controls::XPButton* LblUninstall;
    controls::XPButton* LblBatal;

    void showPhase();

    product::MainWindowHost& host_;
    EntryRegistry registry_;
    UninstallPhases phases_;
};

}  // namespace orv::entries
