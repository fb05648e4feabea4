#pragma once
// The report chooser: three kinds of report of the main list. "&OK" writes
// the chosen kind into the report file and shows it in the report viewer;
// the chooser stays open afterwards with the same kind chosen. "&Cancel"
// closes it.

#include <QDialog>

class QLabel;
class QRadioButton;

namespace orv::product {
class MainWindowHost;
}
namespace orv::controls {
class XPButton;
class XPFrame;
}

namespace orv::reports {

class FrmPilihLaporan : public QDialog {
    Q_OBJECT
public:
    // owned by the main window, whose list the reports describe.
    explicit FrmPilihLaporan(product::MainWindowHost& main);

    void Form_Load();
    void LblOK_Click();
    void LblBatal_Click();

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    // Controls; tests reach them by their object names.
    controls::XPFrame* XPFrame1 = nullptr;
    QRadioButton* OptDName = nullptr;
    QRadioButton* OptDnameUString = nullptr;
    QRadioButton* OptDetailInformasi = nullptr;
    controls::XPButton* LblOK = nullptr;
    controls::XPButton* LblBatal = nullptr;
    QLabel* Picture1 = nullptr;

    product::MainWindowHost& main_;
};

// Shows a new chooser modally over main's window; returns when it is closed.
void showReportChooser(product::MainWindowHost& main);

}  // namespace orv::reports
