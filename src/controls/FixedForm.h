#pragma once
// What every fixed-border form of the program shares: its border (the window
// hints that make the window manager show exactly its buttons), name,
// caption, size in twips and white background, and the tall caption picture
// some forms show down their left edge.

#include <QPixmap>
#include <QString>
#include <Qt>

class QWidget;

namespace orv::controls {

// The borders of the program's windows. None has a maximise button.
enum class WindowBorder {
    // Fixed single border with a minimise button and a close box, no
    // maximise button (the main window): caption bar, window menu,
    // minimise, close.
    FixedWithMinimise,
    // A fixed border without control box (the dialogs): a caption bar and
    // no button.
    FixedNoControlBox,
    // A caption bar with the window menu and a close box only (the Wine
    // prefix chooser, whose size its list sets).
    CloseBoxOnly,
    // No caption bar and no button, not in the taskbar (the splash).
    NoCaption,
};

// The window hints of a border.
Qt::WindowFlags windowFlagsFor(WindowBorder border);

// Gives window the hints of border (before it is shown).
void setWindowBorder(QWidget& window, WindowBorder border);

// Gives the form its border, names it, sets its caption, fixes its size
// (given in twips) and fills its background white.
void setUpFixedForm(QWidget& form, const QString& objectName, const QString& caption, int widthTwips,
                    int heightTwips, WindowBorder border = WindowBorder::FixedNoControlBox);

// A blue gradient with caption written upwards in white bold Tahoma, for the
// strip along a form's left edge.
QPixmap sidePicture(QSize size, const QString& caption);

}  // namespace orv::controls
