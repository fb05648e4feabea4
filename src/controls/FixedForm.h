#pragma once
// What every fixed-border form of the program shares: its name, caption, size
// in twips and white background, and the tall caption picture some forms show
// down their left edge.

#include <QPixmap>
#include <QString>

class QWidget;

namespace orv::controls {

// Names the form, sets its caption, fixes its size (given in twips) and fills
// its background white.
void setUpFixedForm(QWidget& form, const QString& objectName, const QString& caption, int widthTwips,
                    int heightTwips);

// A blue gradient with caption written upwards in white bold Tahoma, for the
// strip along a form's left edge.
QPixmap sidePicture(QSize size, const QString& caption);

}  // namespace orv::controls
