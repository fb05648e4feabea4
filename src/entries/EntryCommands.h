#pragma once
// The entry operations as the main window's commands reach them. Each acts
// on the row selected in the host's list and reads what it needs afresh from
// the registry; with no row selected, the ones that need a row do nothing
// (no window opens, nothing is launched). Every window opens modal over the
// host's window, is created when opened and destroyed when closed.

#include <QString>

namespace orv::product {
class MainWindowHost;
}

namespace orv::entries {

class EntryRegistry;

// The uninstall flow: with the options window's "Show Uninstall Dialog !"
// checked, the confirmation window frmUninstall for the selected entry;
// otherwise Get_Uninstall at once.
void Show_FormUninstall(product::MainWindowHost& host);
// Starts the selected entry's uninstall command; does not wait.
void Get_Uninstall(product::MainWindowHost& host);

// The remove-entry window FrmHapusEntry; its "&Uninstall" closes it and then
// runs Show_FormUninstall.
void MnuHapusEntry_Click(product::MainWindowHost& host);
// The edit-entry window FrmEditEntry.
void MnuEditEntry_Click(product::MainWindowHost& host);
// The new-entry window FrmEntryBaru (needs no selected row).
void showNewEntry(product::MainWindowHost& host);
// The details window frmInformasi.
void showDetails(product::MainWindowHost& host);
// The messenger removal window frmrequest (needs no selected row).
void showRequest(product::MainWindowHost& host);

// Starts the stored "UninstallString" of registration keyName as a command
// line, unchanged (WinExec: split by the Windows rules, no shell, detached,
// not awaited). Returns whether it started; a program that could not be
// started at all (none registered, not found, not executable) is said in a
// message naming the program and why.
bool launchUninstall(const EntryRegistry& registry, const QString& keyName);
// Removes registration keyName: the host's beforeEntryRemoved (the automatic
// backup; an error it raises stops the removal and is passed on), then the
// deletion of its key. A key that still has subkeys cannot be deleted: it
// stays, and no backup is made of it. Returns whether the key was removed
// (the caller then runs the host's afterEntryRemoved).
bool removeEntry(product::MainWindowHost& host, const EntryRegistry& registry, const QString& keyName);

}  // namespace orv::entries
