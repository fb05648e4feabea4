/*
 * The main window's entry commands: each reads the host's selected key, builds an EntryRegistry on
 * the host's uninstall key path, and opens a window through openModal or launches the uninstall
 * command. Show_FormUninstall either opens the confirmation window or calls Get_Uninstall, which
 * goes through launchUninstall. removeEntry runs the host's backup hook before the deletion and
 * then checks the registry to learn whether the key went.
 */
#include "entries/EntryCommands.h"

#include "entries/EntryRegistry.h"
#include "entries/EntryRules.h"
#include "entries/FrmEditEntry.h"
#include "entries/FrmEntryBaru.h"
#include "entries/FrmHapusEntry.h"
#include "entries/FrmInformasi.h"
#include "entries/FrmRequest.h"
#include "entries/FrmUninstall.h"
#include "platform/MessageBox.h"
#include "platform/Shell.h"
#include "product/MainWindowHost.h"
#include "ui/DialogRunner.h"

#include <QPointer>

namespace orv::entries {
namespace {

// Shows a freshly made window modally and destroys it once it has closed;
// returns its result.
template <typename Window, typename... Args>
int openModal(Args&&... args)
{
    // The QPointer becomes null if the window destroys itself while it is shown, and deleting null
    // then does nothing.
    QPointer<Window> window = new Window(std::forward<Args>(args)...);
    const int result = ui::runModal(*window);
    delete window.data();
    return result;
}

}  // namespace

void Show_FormUninstall(product::MainWindowHost& host)
{
    const QString key = host.selectedKey();
    if (key.isEmpty())
        return;
    // With the confirmation turned off, the command starts at once without any window.
    if (!host.showsUninstallDialog()) {
        Get_Uninstall(host);
        return;
    }
    const EntryRegistry registry(host.uninstallKeyPath());
    // The display name is read afresh for the window's text; a value that cannot be read arrives
    // as empty text.
    openModal<FrmUninstall>(host, key, registry.read(key, kDisplayNameValue));
}

void Get_Uninstall(product::MainWindowHost& host)
{
    const QString key = host.selectedKey();
    if (key.isEmpty())
        return;
    launchUninstall(EntryRegistry(host.uninstallKeyPath()), key);
}

bool launchUninstall(const EntryRegistry& registry, const QString& keyName)
{
    // An empty path or name gives no subkey, so there is nothing to launch and no message is
    // shown.
    if (registry.subKey(keyName).isEmpty())
        return false;
    const QString command = registry.read(keyName, kUninstallStringValue);
    const unsigned result = platform::WinExec(command, platform::SW_SHOWNORMAL);
    // WinExec returns a value above 31 on success and an error code of 31 or less otherwise.
    if (result > 31)
        return true;
    QString name = registry.read(keyName, kDisplayNameValue);
    // Falls back to the key name, so the message always names something.
    if (name.isEmpty())
        name = keyName;
    platform::MsgBox(uninstallNotStartedMessage(name, command, result), platform::MsgButtons::Ok,
                     platform::MsgIcon::Critical, platform::kApplicationTitle);
    return false;
}

bool removeEntry(product::MainWindowHost& host, const EntryRegistry& registry, const QString& keyName)
{
    if (registry.subKey(keyName).isEmpty())
        return false;
    // The registry deletes no key that has subkeys: such a removal would be
    // refused, so nothing is backed up as removed.
    if (registry.hasSubKeys(keyName))
        return false;
    // This runs before the deletion, so an error it raises leaves the key untouched.
    host.beforeEntryRemoved(keyName);
    registry.deleteKey(keyName);
    // deleteKey reports no failure, so success is judged by whether the key is still there.
    return !registry.exists(keyName);
}

void MnuHapusEntry_Click(product::MainWindowHost& host)
{
    const QString key = host.selectedKey();
    if (key.isEmpty())
        return;
    const EntryRegistry registry(host.uninstallKeyPath());
    // The remove window is closed (and gone) before the uninstall flow opens.
    if (openModal<FrmHapusEntry>(host, key, registry.read(key, kDisplayNameValue)) ==
        FrmHapusEntry::UninstallChosen)
        Show_FormUninstall(host);
}

void MnuEditEntry_Click(product::MainWindowHost& host)
{
    const QString key = host.selectedKey();
    if (key.isEmpty())
        return;
    const EntryRegistry registry(host.uninstallKeyPath());
    EntryEdit edit;
    edit.key = key;
    edit.displayName = registry.read(key, kDisplayNameValue);
    edit.uninstallString = registry.read(key, kUninstallStringValue);
    openModal<FrmEditEntry>(host, edit);
}

void showNewEntry(product::MainWindowHost& host)
{
    openModal<FrmEntryBaru>(host);
}

void showDetails(product::MainWindowHost& host)
{
    if (host.selectedKey().isEmpty())
        return;
    openModal<FrmInformasi>(host);
}

void showRequest(product::MainWindowHost& host)
{
    // Only the host's window is passed, so no selected row is needed.
    openModal<FrmRequest>(host.hostWindow());
}

}  // namespace orv::entries
