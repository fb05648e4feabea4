#pragma once
// The report windows' pictures, drawn in code: a small report sheet and the
// ruler strip above the viewer's text. Window placement helper in twips.

#include "controls/Twips.h"

#include <QPixmap>
#include <QRect>

namespace orv::reports {

// A sheet with a few printed lines, size x size pixels.
QPixmap reportPicture(int size);
// A ruler with inch and eighth marks along its length.
QPixmap rulerPicture(QSize size);

using controls::twips;

}  // namespace orv::reports
