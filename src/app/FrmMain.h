#pragma once
// The main window frmmain: its load (Part 1.1), the catalogue list lstview with
// its count labels (Part 1.2) and its unload. For now the list and the labels
// sit in a plain layout; the frames, buttons and menus of Part 1.3 come later.

#include "Catalogue.h"

#include <QStringList>
#include <QWidget>

#include <optional>

class QLabel;

namespace orv::platform {
class ListView;
}

namespace orv::app {

class FrmMain : public QWidget {
    Q_OBJECT
public:
    // Creating the window loads it (Form_Load). It deletes itself when closed.
    explicit FrmMain(QWidget* parent = nullptr);
    ~FrmMain() override;

    // The single main window while one exists (the spec's frmmain), else null.
    static FrmMain* instance();

    // Controls.
    orv::platform::ListView* lstview = nullptr;
    QLabel* LblInfo = nullptr;    // "Found :"
    QLabel* LblStatus = nullptr;  // "<n> Installed Programs"

    // State of Part 1.2.
    QString UninstallKeyPath;                 // set by LoadUninstallKeys, emptied on unload
    std::optional<QStringList> UninstallKeyNames;  // exists only around a fill
    UninstallEntry CurrentEntry;              // the window's current UninstallEntry

    // Part 1.2.
    void LoadUninstallKeys();
    void FillProgramList();
    void New_Refresh();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void Form_Load();
    void Form_Unload();
    void WriteFirstRunStamp();
};

// Shows the main window, creating (loading) it when none exists: the hand-over
// target of the splash window and of the login gate.
FrmMain* showMainWindow();

}  // namespace orv::app
