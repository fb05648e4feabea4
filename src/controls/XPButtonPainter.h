#pragma once
// The picture of the XP-style push button in each of its five drawing
// states, drawn pixel by pixel into an image of the button's size.

#include "controls/OleColor.h"

#include <QFont>
#include <QImage>
#include <QRegion>
#include <QString>

namespace orv::controls {

enum class DrawState { Disabled = 0, Normal = 1, Focused = 2, Hot = 3, Pressed = 4 };

// The colours of one drawing state. Rows B to E and the rim gradient I to J
// are drawn only in Normal, Focused and Hot.
struct ButtonColours {
    OleColor outerEdge;    // A
    OleColor cornerOuter;  // F
    OleColor cornerEdge;   // G
    OleColor cornerInner;  // H
    OleColor row1;         // B
    OleColor row2;         // C
    OleColor rowHm3;       // D, row H-3
    OleColor rowHm2;       // E, row H-2
    OleColor rimTop;       // I
    OleColor rimBottom;    // J
};

const ButtonColours& buttonColours(DrawState state);

constexpr OleColor kFaceTop = rgb(252, 252, 251);
constexpr OleColor kFaceBottom = rgb(236, 235, 230);
constexpr OleColor kDisabledFill = rgb(245, 244, 234);
constexpr OleColor kPressedFill = rgb(231, 227, 222);
constexpr OleColor kDisabledCaption = rgb(161, 161, 146);

// Rows top..bottom of x left..right-1, shading from topColour at row top to
// bottomColour at row bottom. Each channel steps by a 32-bit float and is
// rounded half to even. Nothing is drawn when top == bottom.
void drawVerticalGradient(QImage& image, int left, int top, int right, int bottom, OleColor topColour,
                          OleColor bottomColour);

// Clears image to background, then draws the edge, face, highlight rows and
// corner pixels of state. The four extreme corner pixels stay background.
void drawButtonBody(QImage& image, DrawState state, const QColor& background);

// The window shape of a W x H button: the rectangle without its four extreme
// corner pixels.
QRegion buttonShape(int width, int height);

struct ButtonCaption {
    QString caption;  // with "&" access-key marks
    QFont font;
    OleColor foreColor = 0;
    bool enabled = true;
    bool hasFocus = false;
    bool focusRect = true;
};

// Draws the caption centred in (3, 3, W-3, H-3) and, when the button has the
// focus in Focused, Hot or Pressed, the dotted focus rectangle around it.
void drawButtonCaption(QImage& image, DrawState state, const ButtonCaption& caption);

// Inverts every other pixel along the border of rect (the dotted focus
// rectangle), starting with the top-left corner pixel.
void invertFocusRect(QImage& image, const QRect& rect);

}  // namespace orv::controls
