#pragma once
// The picture of the XP-style group frame: a one-pixel border that stops two
// pixels short of each corner, three points closing each corner, the top
// edge at half the caption's height and the caption 7 pixels in from the
// left (or, right to left, ending 7 pixels from the right).

#include <QColor>
#include <QFont>
#include <QPainter>
#include <QRect>
#include <QString>

namespace orv::controls {

struct FrameLook {
    QString caption;
    bool rightToLeft = false;
    QFont font;
    QColor border;
    QColor text;
    QColor background;
};

// The row of the top edge for a caption of the given text height: half the
// height in twips, to the nearest whole twip, shown at the nearest pixel
// (both halves to even).
int frameEdgeRow(int textHeightPixels);

// Where the caption goes on a frame of the given size, measured with the
// painter's device.
QRect frameCaptionRect(const QPainter& painter, const QSize& size, const FrameLook& look);

void paintXPFrame(QPainter& painter, const QSize& size, const FrameLook& look);

}  // namespace orv::controls
