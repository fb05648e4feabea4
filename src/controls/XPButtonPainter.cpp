/*
 * Draws the XP-style button pixel by pixel into a QImage of the button's size. drawButtonBody
 * clears the image to the background colour, then draws the edge, a gradient rim and face or a
 * flat fill, the highlight rows and the corner pixels, using the colour set for the state.
 * buttonShape gives the window mask, and drawButtonCaption draws the text over the body and then
 * inverts the dotted focus rectangle. Every pixel write goes through setPixel, which ignores
 * coordinates outside the image, so ranges may extend past small images.
 */
#include "controls/XPButtonPainter.h"

#include <QPainter>

#include <array>

namespace orv::controls {

namespace {

// OleColor keeps red in the lowest byte, then green, then blue. Example: 0x0000FF gives red 255.
QRgb toRgb(OleColor colour)
{
    return qRgb(int(colour & 0xFF), int((colour >> 8) & 0xFF), int((colour >> 16) & 0xFF));
}

void setPixel(QImage& image, int x, int y, OleColor colour)
{
    if (x >= 0 && y >= 0 && x < image.width() && y < image.height())
        image.setPixel(x, y, toRgb(colour));
}

// Pixels x1..x2 of row y, both included.
void row(QImage& image, int y, int x1, int x2, OleColor colour)
{
    for (int x = x1; x <= x2; ++x)
        setPixel(image, x, y, colour);
}

// Pixels y1..y2 of column x, both included.
void column(QImage& image, int x, int y1, int y2, OleColor colour)
{
    for (int y = y1; y <= y2; ++y)
        setPixel(image, x, y, colour);
}

constexpr OleColor kNone = 0;

}  // namespace

// Indexed by the DrawState value, 0 to 4 in enum order. kNone marks colours that Disabled and
// Pressed never draw.
const ButtonColours& buttonColours(DrawState state)
{
    static const std::array<ButtonColours, 5> table = {{
        // Disabled
        {rgb(201, 199, 186), rgb(196, 177, 140), rgb(206, 199, 189), rgb(196, 177, 140), kNone, kNone, kNone, kNone,
         kNone, kNone},
        // Normal
        {rgb(0, 60, 116), rgb(33, 85, 132), rgb(123, 150, 173), rgb(82, 125, 165), rgb(255, 255, 255),
         rgb(254, 254, 254), rgb(226, 223, 214), rgb(214, 208, 197), rgb(252, 252, 251), rgb(236, 235, 230)},
        // Focused
        {rgb(0, 60, 116), rgb(33, 85, 132), rgb(123, 150, 173), rgb(82, 125, 165), rgb(206, 231, 255),
         rgb(189, 215, 247), rgb(140, 174, 231), rgb(107, 130, 239), rgb(189, 211, 247), rgb(140, 174, 231)},
        // Hot
        {rgb(0, 60, 116), rgb(33, 85, 132), rgb(123, 150, 173), rgb(82, 125, 165), rgb(255, 243, 206),
         rgb(255, 219, 140), rgb(255, 178, 49), rgb(230, 150, 0), rgb(225, 223, 156), rgb(255, 182, 48)},
        // Pressed
        {rgb(0, 60, 116), rgb(33, 85, 132), rgb(123, 150, 173), rgb(82, 125, 165), kNone, kNone, kNone, kNone, kNone,
         kNone},
    }};
    return table[static_cast<size_t>(state)];
}

// Example: top 3, bottom 5 and a channel going from 252 down to 236 give n = 2 and step 8. Rows 5,
// 4 and 3 then get 236, 244 and 252. There are n + 1 rows, with the ends exactly bottomColour and
// topColour.
void drawVerticalGradient(QImage& image, int left, int top, int right, int bottom, OleColor topColour,
                          OleColor bottomColour)
{
    const int n = bottom - top;
    if (n == 0)
        return;  // the step would divide by zero
    auto channel = [](OleColor colour, int shift) { return int((colour >> shift) & 0xFF); };
    float step[3];
    int base[3];
    for (int c = 0; c < 3; ++c) {
        // The channels at shifts 0, 8 and 16 are red, green and blue, which is the order rgb()
        // takes them back in.
        base[c] = channel(bottomColour, 8 * c);
        step[c] = float(channel(topColour, 8 * c) - base[c]) / float(n);
    }
    for (int i = 0; i <= n; ++i) {
        int value[3];
        for (int c = 0; c < 3; ++c)
            value[c] = int(roundHalfEven(double(i) * double(step[c]) + double(base[c])));
        row(image, bottom - i, left, right - 1, rgb(value[0], value[1], value[2]));
    }
}

// Later steps overwrite earlier ones. The face gradient covers the rim except columns 1, 2, w-3
// and w-2; the four highlight rows cover both gradients; the corners are drawn last.
void drawButtonBody(QImage& image, DrawState state, const QColor& background)
{
    const int w = image.width();
    const int h = image.height();
    const ButtonColours& c = buttonColours(state);
    image.fill(background);

    row(image, 0, 3, w - 4, c.outerEdge);
    row(image, h - 1, 3, w - 4, c.outerEdge);
    column(image, 0, 3, h - 4, c.outerEdge);
    column(image, w - 1, 3, h - 4, c.outerEdge);

    if (state == DrawState::Normal || state == DrawState::Focused || state == DrawState::Hot) {
        drawVerticalGradient(image, 1, 3, w - 1, h - 2, c.rimTop, c.rimBottom);
        drawVerticalGradient(image, 3, 3, w - 3, h - 3, kFaceTop, kFaceBottom);
        row(image, 1, 1, w - 1, c.row1);
        row(image, 2, 1, w - 1, c.row2);
        row(image, h - 3, 1, w - 1, c.rowHm3);
        row(image, h - 2, 2, w - 2, c.rowHm2);
    } else {
        const OleColor fill = state == DrawState::Disabled ? kDisabledFill : kPressedFill;
        for (int y = 1; y <= h - 2; ++y)
            row(image, y, 1, w - 2, fill);
    }

    // Corners: outer (F), edge (G) and inner (H) pixels of each corner.
    const int r = w - 1, b = h - 1;
    // For each corner, the outer pixels lie two steps along the edge, the edge pixels one step,
    // and the inner pixel one step diagonally. The extreme corner pixel is left at the background
    // colour.
    for (auto [x, y] : {std::pair{0, 2}, {2, 0}, {r, 2}, {r - 2, 0}, {0, b - 2}, {2, b}, {r, b - 2}, {r - 2, b}})
        setPixel(image, x, y, c.cornerOuter);
    for (auto [x, y] : {std::pair{0, 1}, {1, 0}, {r, 1}, {r - 1, 0}, {0, b - 1}, {1, b}, {r, b - 1}, {r - 1, b}})
        setPixel(image, x, y, c.cornerEdge);
    for (auto [x, y] : {std::pair{1, 1}, {r - 1, 1}, {1, b - 1}, {r - 1, b - 1}})
        setPixel(image, x, y, c.cornerInner);
}

// Example: 75 x 23 removes (0, 0), (74, 0), (0, 22) and (74, 22).
QRegion buttonShape(int width, int height)
{
    QRegion shape(0, 0, width, height);
    for (auto [x, y] : {std::pair{0, 0}, {width - 1, 0}, {0, height - 1}, {width - 1, height - 1}})
        shape -= QRegion(x, y, 1, 1);
    return shape;
}

// Parity is counted from the rectangle's top-left corner, and XOR with 0xFFFFFF flips the colour
// bits while leaving alpha alone. The bottom != top and right != left checks keep a one-row or
// one-column rectangle from being inverted twice, which would restore it.
void invertFocusRect(QImage& image, const QRect& rect)
{
    if (rect.width() <= 0 || rect.height() <= 0)
        return;
    auto invert = [&](int x, int y) {
        if (((x - rect.left()) + (y - rect.top())) % 2 != 0)
            return;
        if (x < 0 || y < 0 || x >= image.width() || y >= image.height())
            return;
        image.setPixel(x, y, image.pixel(x, y) ^ 0x00FFFFFFu);
    };
    for (int x = rect.left(); x <= rect.right(); ++x) {
        invert(x, rect.top());
        if (rect.bottom() != rect.top())
            invert(x, rect.bottom());
    }
    // Starts and stops one row inside, because the top and bottom rows, corners included, were
    // handled by the loop above.
    for (int y = rect.top() + 1; y < rect.bottom(); ++y) {
        invert(rect.left(), y);
        if (rect.right() != rect.left())
            invert(rect.right(), y);
    }
}

void drawButtonCaption(QImage& image, DrawState state, const ButtonCaption& caption)
{
    const int w = image.width();
    const int h = image.height();
    // For a 75 x 23 button this covers x 3..71 and y 3..19.
    const QRect textRect(QPoint(3, 3), QPoint(w - 4, h - 4));  // (3, 3, W-3, H-3), right and bottom excluded
    {
        // Text is drawn without antialiasing, so caption pixels carry exact colours. The painter
        // closes at the end of this block, before invertFocusRect reads back and rewrites pixels.
        QPainter painter(&image);
        QFont font = caption.font;
        font.setStyleStrategy(QFont::NoAntialias);
        painter.setFont(font);
        painter.setPen(toQColor(caption.enabled ? caption.foreColor : kDisabledCaption, QPalette()));
        painter.drawText(textRect, Qt::AlignCenter | Qt::TextSingleLine | Qt::TextShowMnemonic, caption.caption);
    }
    // A focused button drawn in Normal or Disabled gets no focus rectangle.
    const bool focusState = state == DrawState::Focused || state == DrawState::Hot || state == DrawState::Pressed;
    if (caption.hasFocus && caption.focusRect && focusState)
        invertFocusRect(image, textRect);
}

}  // namespace orv::controls
