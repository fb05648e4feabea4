#pragma once
// The Wine prefix chooser: shown at start-up for "--wine-prefix" without a
// folder. Lists the prefixes found with their program counts; "&Open" (or
// a double click, or Enter on a row) opens the program on the chosen one.
// Below the list it says how many stale Wine menu entries it found, and
// "Clean &Up..." offers them in the Leftovers window. Its rules are
// WinePrefixChoice.

#include "app/WinePrefixChoice.h"

#include <QDialog>

class QLabel;
class QTreeWidget;

namespace orv::controls {
class XPButton;
}

namespace orv::app {

class FrmWinePrefix : public QDialog {
    Q_OBJECT
public:
    explicit FrmWinePrefix(WinePrefixChoice choice, QWidget* owner = nullptr);

    const WinePrefixChoice& choice() const { return choice_; }

private:
    // Controls; tests reach them by their object names.
    QLabel* LblPrompt;
    QTreeWidget* LstPrefix;
    QLabel* LblOrphans;
    controls::XPButton* cmdOrphans;
    controls::XPButton* cmdOpen;
    controls::XPButton* cmdCancel;

    void LstPrefix_Change();
    void cmdOpen_Click();
    void cmdOrphans_Click();
    void showOrphans();

    WinePrefixChoice choice_;
};

// Finds the prefixes below home and the stale Wine menu entries of the
// user, and lets the user choose a prefix (a message when there is none and
// no stale entry either); the chosen folder, or empty when none was chosen.
QString chooseWinePrefix(const QString& home);

}  // namespace orv::app
