#pragma once
// The tweaks window: the eight Add/Remove Programs policies as image check
// boxes. Load creates the policy key and shows the stored values; "&OK"
// writes them back and leaves the window open; "&Cancel" (or Escape) closes
// it. Closing after at least one "&OK" shows the restart prompt once.

#include "policies/PolicyTweaks.h"

#include <QDialog>

#include <array>

class QLabel;

namespace orv::controls {
class Check;
class XPButton;
class XPFrame;
}
namespace orv::product {
class MainWindowHost;
}

namespace orv::policies {

class frmtweak : public QDialog {
    Q_OBJECT
public:
    // Creating the window loads it: the key is created and gettweak runs.
    explicit frmtweak(QWidget* owner = nullptr);

    // Reads the eight values into the check boxes.
    void gettweak();
    void cmdapply_Click();
    void cmdcancel_Click();

    // Every way of closing ends here: the unload, then the window closes.
    void done(int result) override;

    // Check1 to Check8, in the order of policyTable().
    std::array<controls::Check*, kPolicyCount> checkBoxes() const;

private:
    // Controls; tests reach them by their object names.
    QLabel* Picture1 = nullptr;
    QLabel* Label1 = nullptr;
    controls::XPFrame* XPFrame1 = nullptr;
    controls::Check* Check1 = nullptr;
    controls::Check* Check2 = nullptr;
    controls::Check* Check3 = nullptr;
    controls::Check* Check4 = nullptr;
    controls::Check* Check5 = nullptr;
    controls::Check* Check6 = nullptr;
    controls::Check* Check7 = nullptr;
    controls::Check* Check8 = nullptr;
    controls::XPButton* cmdapply = nullptr;
    controls::XPButton* cmdcancel = nullptr;

    void Form_Load();

    PolicyTweaks tweaks_;
    bool unloaded_ = false;
};

// Opens the tweaks window modally over the main window.
void showTweak(product::MainWindowHost& host);

}  // namespace orv::policies
