#pragma once
// The messenger removal window frmrequest: warns that the removal cannot be
// undone; "&OK" asks once more and, after Yes, starts the batch file
// unMSN.bat of the program's folder (MessengerRemoval). The window stays open
// until "&Cancel".

#include "entries/EntryWindow.h"

class QLabel;

namespace orv::controls {
class XPButton;
class XPFrame;
}

namespace orv::entries {

class FrmRequest : public EntryWindow {
    Q_OBJECT
public:
    explicit FrmRequest(QWidget* owner);

    void LblOK_Click();
    void LblBatal_Click();

private:
    // Controls; tests reach them by their object names.
    QLabel* SidePicture;
    controls::XPFrame* Frame1;
    QLabel* LblTitle;
    QLabel* Image1;
    QLabel* LblWarning;
    QLabel* LblInfo;
    QLabel* Image2;
    controls::XPButton* LblOK;
    controls::XPButton* LblBatal;
};

}  // namespace orv::entries
