#pragma once
// The remove-entry window FrmHapusEntry: asks before removing a
// registration directly, and offers its uninstaller first. "&Remove" deletes
// the registration's key and reloads the list; "&Uninstall" closes the
// window with UninstallChosen, after which the opener starts the uninstall
// flow; "&Cancel" closes it.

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

class FrmHapusEntry : public EntryWindow {
    Q_OBJECT
public:
    // The window's result when "&Uninstall" closed it.
    static constexpr int UninstallChosen = 2;

    FrmHapusEntry(product::MainWindowHost& host, const QString& keyName, const QString& displayName);

    void LblUninstall_Click();
    void LblHapus_Click();
    void LblBatal_Click();

private:
    // Controls; tests reach them by their object names.
    controls::XPFrame* Frame1;
    QLabel* LblDname;
    QLineEdit* TxtRegname;  // carries the key name to "&Remove"; never shown
    controls::XPButton* LblUninstall;
    controls::XPButton* LblHapus;
    controls::XPButton* LblBatal;

    product::MainWindowHost& host_;
    EntryRegistry registry_;
};

}  // namespace orv::entries
