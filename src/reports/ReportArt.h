#pragma once
// The report windows' pictures, drawn in code: a small report sheet and the
// ruler strip above the viewer's text. Window placement helper in twips.

#include <QPixmap>
#include <QRect>

namespace orv::reports {

// A sheet with a few printed lines, size x size pixels.
QPixmap reportPicture(int size);
// A ruler with inch and eighth marks along its length.
QPixmap rulerPicture(QSize size);

// A rectangle given in twips (15 to a pixel).
constexpr QRect twips(int x, int y, int width, int height)
{
    return QRect(x / 15, y / 15, width / 15, height / 15);
}

}  // namespace orv::reports
