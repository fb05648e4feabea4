#pragma once
// A fake main window that other windows are opened from: a real
// top-level widget (the dialogs' owner) holding a real ListView, which
// New_Refresh fills from the registry's uninstall key (one row per subkey
// with a DisplayName, its text the DisplayName). Every call that reaches the
// main window is recorded.

#include "product/MainWindowHost.h"
#include "ui/ListView.h"

#include <QPoint>
#include <QStringList>
#include <QWidget>

namespace orv::test {

class FakeMainHost : public QWidget, public product::MainWindowHost {
public:
    FakeMainHost();

    QWidget* hostWindow() override { return this; }
    ui::ListView& hostList() override { return *list; }
    QString uninstallKeyPath() const override { return keyPath; }
    void New_Refresh() override;
    bool showsUninstallDialog() override { return uninstallDialog; }
    void showBackupMenu(QPoint globalPos) override { backupMenus.append(globalPos); }
    void beforeEntryRemoved(const QString& keyName) override { removedKeys.append(keyName); }
    void beforeEntryReplaced(const QString& keyName) override { replacedKeys.append(keyName); }

    // Selects the row with this key; false when the list has none.
    bool select(const QString& key);

    ui::ListView* list;
    QString keyPath;  // "SOFTWARE\Microsoft\Windows\CurrentVersion\Uninstall\"
    bool uninstallDialog = true;
    int refreshes = 0;
    QStringList removedKeys;   // beforeEntryRemoved's keys, in order
    QStringList replacedKeys;  // beforeEntryReplaced's keys, in order
    QList<QPoint> backupMenus;
};

}  // namespace orv::test
