#pragma once
// The options window: the main list's view and sort direction (applied at
// once), the "Show Uninstall Dialog !" switch that the uninstall command
// reads, and shortcuts to the program. "&OK" only hides the window, so its
// settings last for the run; the main window owns it and destroys it.

#include <QDialog>

class QRadioButton;

namespace orv::ui {
class ListView;
}
namespace orv::controls {
class Check;
class XPButton;
class XPFrame;
}

namespace orv::options {

class FrmOption : public QDialog {
    Q_OBJECT
public:
    // list is the main window's list, which the view and sort controls change.
    explicit FrmOption(ui::ListView* list, QWidget* owner = nullptr);

    // The program a shortcut starts; the running executable unless set.
    void setShortcutTarget(const QString& target) { shortcutTarget_ = target; }
    // Whether "Show Uninstall Dialog !" is checked.
    bool showsUninstallDialog() const;

    void OptDetail_Click();
    void OptList_Click();
    void OptIconKecil_Click();
    void OptIconBesar_Click();
    void chkUrut_Click();
    void cmdApply_Click();
    void cmdOK_Click();

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    // Controls; tests reach them by their object names.
    QRadioButton* OptDetail;
    QRadioButton* OptList;
    QRadioButton* OptIconKecil;
    QRadioButton* OptIconBesar;
    controls::Check* chkUrut;
    QRadioButton* Option1[4];
    controls::Check* ChkUninstall;
    controls::XPButton* cmdApply;
    controls::XPButton* cmdOK;

    void setListView(int view);

    ui::ListView* list_;
    QString shortcutTarget_;
};

}  // namespace orv::options
