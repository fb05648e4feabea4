/*
 * Draws the group frame onto any painter: a background fill, a one-pixel border whose top edge
 * sits at half the caption's line height, three pixels closing each corner, and the caption over a
 * gap in the top edge. frameEdgeRow and frameCaptionRect supply the geometry that paintXPFrame
 * uses.
 */
#include "controls/XPFramePainter.h"

#include "controls/OleColor.h"

#include <QFontMetrics>

namespace orv::controls {

int frameEdgeRow(int textHeightPixels)
{
    // Halving happens in twips, not pixels, and both roundings send halves to the even neighbour.
    const long long halfTwips = roundHalfEven(pixelsToTwips(textHeightPixels) / 2.0);
    return twipsToPixels(double(halfTwips));
}

QRect frameCaptionRect(const QPainter& painter, const QSize& size, const FrameLook& look)
{
    const QFontMetrics metrics(look.font, painter.device());
    const int textWidth = metrics.horizontalAdvance(look.caption);
    // Right to left, the caption ends 7 pixels from the right edge; on a 200-pixel frame, a
    // 50-pixel caption starts at 200 − 50 − 7 = 143.
    const int x = look.rightToLeft ? size.width() - textWidth - 7 : 7;
    return QRect(x, 0, textWidth, metrics.height());
}

void paintXPFrame(QPainter& painter, const QSize& size, const FrameLook& look)
{
    const int w = size.width();
    const int h = size.height();
    painter.fillRect(QRect(QPoint(0, 0), size), look.background);

    const QRect captionRect = frameCaptionRect(painter, size, look);
    // The caption's line height places the top edge even when the caption is empty, since the
    // font's height does not depend on the text.
    const int t = frameEdgeRow(captionRect.height());
    auto pixels = [&](int x1, int y1, int x2, int y2) {  // both ends included
        // Skips any run that would be reversed, which happens on a frame too small for its edges,
        // so nothing is drawn outside.
        if (x2 >= x1 && y2 >= y1)
            painter.fillRect(QRect(QPoint(x1, y1), QPoint(x2, y2)), look.border);
    };
    pixels(2, t, w - 3, t);          // top
    // The side edges begin two rows below the top edge and stop two rows above the bottom, leaving
    // room for the corner pixels.
    pixels(w - 1, t + 2, w - 1, h - 3);  // right
    pixels(0, t + 2, 0, h - 3);      // left
    pixels(2, h - 1, w - 3, h - 1);  // bottom
    const QPoint corners[] = {{2, t + 1},     {1, t + 2},     {1, t + 1},     {w - 3, t + 1},
                              {w - 2, t + 1}, {w - 2, t + 2}, {1, h - 3},     {2, h - 2},
                              {1, h - 2},     {w - 2, h - 2}, {w - 3, h - 2}, {w - 2, h - 3}};
    for (const QPoint& point : corners)
        pixels(point.x(), point.y(), point.x(), point.y());

    if (look.caption.isEmpty())
        return;
    // The caption sits in a gap of the top edge, two pixels either side.
    painter.fillRect(captionRect.adjusted(-2, 0, 2, 0), look.background);
    painter.setFont(look.font);
    painter.setPen(look.text);
    painter.drawText(captionRect, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, look.caption);
}

}  // namespace orv::controls
