#pragma once
// The about box: the program's credit and licence notice and a "&Close"
// button. The button, a click on the notice and a click on the box's
// background each close it.

#include <QDialog>

class QLabel;

namespace orv::controls {
class XPButton;
}

namespace orv::app {

class FrmAbout : public QDialog {
    Q_OBJECT
public:
    explicit FrmAbout(QWidget* owner = nullptr);

    void cmdClose_Click();
    void Label1_Click();
    void Form_Click();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    // Controls; tests reach them by their object names.
    QLabel* Label1 = nullptr;
    controls::XPButton* cmdClose = nullptr;

    bool pressedOnBackground_ = false;
    bool pressedOnLabel_ = false;
};

// The credit and licence text the box shows.
QString aboutText();

}  // namespace orv::app
