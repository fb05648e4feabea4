#pragma once
// The details window frmInformasi: the key and seven values of the selected
// registration, read afresh when the window loads (GetInformasi), in locked
// boxes, "(Not available)" for what is missing. The two link pictures open
// the help link and the "about" address with the desktop's handler.

#include "entries/EntryRules.h"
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

class LinkPicture;

class FrmInformasi : public EntryWindow {
    Q_OBJECT
public:
    // Loading the window fills it with GetInformasi for the host's selected row.
    explicit FrmInformasi(product::MainWindowHost& host);

    void Image1_Click();
    void Image2_Click();
    void LblOK_Click();

private:
    // Controls; tests reach them by their object names.
    QLabel* SidePicture;
    controls::XPFrame* Frame1;
    QLineEdit* TxtRName;
    QLineEdit* TxtDName;
    QLineEdit* TxtUString;
    QLineEdit* TxtPublisher;
    QLineEdit* TxtDVersion;
    QLineEdit* TxtHLink;
    QLineEdit* TxtUIAbout;
    QLineEdit* TxtContact;
    LinkPicture* Image1;  // opens the help link
    LinkPicture* Image2;  // opens the "about" address
    QLabel* Picture1;
    controls::XPButton* LblOK;

    void openLink(DetailLink link, const QString& text);
};

// GetInformasi: reads the selected row's registration afresh.
product::UninstallEntry GetInformasi(product::MainWindowHost& host);

// The working folder links are opened in: the user's home folder.
QString linkWorkingFolder();

}  // namespace orv::entries
