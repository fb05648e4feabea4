#pragma once
// What the entry windows share: a fixed-size dialog with a title bar and no
// control box, a white background, placed in the centre of its owner or of
// the screen, moved by dragging its background (DragForm); positions and
// sizes in twips; the fonts, colours and pictures they are drawn with.

#include "controls/FixedForm.h"
#include "controls/Twips.h"

#include <QDialog>
#include <QPixmap>
#include <QRect>

class QLabel;
class QLineEdit;

namespace orv::entries {

using controls::twips;

class EntryWindow : public QDialog {
    Q_OBJECT
public:
    enum class Placement { CentreOfOwner, CentreOfScreen };

    // size in twips.
    EntryWindow(QWidget* owner, const QString& objectName, const QString& caption, QSize size,
                Placement placement = Placement::CentreOfOwner);

    // Makes presses on child (a picture) move the window as presses on the
    // background do.
    void dragBy(QWidget* child);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void place();

    Placement placement_;
    bool placed_ = false;
};

enum class Wrap { No, Words };

// A label in the windows' font, "Tahoma" 8.25 pt, at a place given in twips.
// A single-line text is drawn smaller where a substituted font would cut it.
QLabel* addLabel(QWidget* parent, const QString& objectName, const QString& text, QRect where,
                 Wrap wrap = Wrap::No);
// A single-line text box at a place given in twips, named for assistive
// technology by the label it stands beside.
QLineEdit* addTextBox(QWidget* parent, const QString& objectName, const QString& accessibleName, QRect where);
// Bold text in a colour; a single-line label is fitted again.
void setBoldColour(QWidget* widget, QColor colour);

inline const QColor kDarkBlue(0, 0, 128);
inline const QColor kBlue(0, 0, 255);

// The pictures of the windows.
using controls::sidePicture;  // the tall picture on a window's left edge
QPixmap uninstallPicture(int side);                      // image1 of the uninstall window
QPixmap warningPicture(int side);
QPixmap informationPicture(int side);                    // Picture1 of the details window
QPixmap linkPicture(int side);                           // the two link pictures
QPixmap messengerPicture(QSize size);

}  // namespace orv::entries
