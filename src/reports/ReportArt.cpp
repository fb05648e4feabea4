/*
 * Draws the report windows' two pictures with QPainter on fresh pixmaps. Neither function keeps
 * any state.
 */
#include "reports/ReportArt.h"

#include <QPainter>

namespace orv::reports {

QPixmap reportPicture(int size)
{
    QPixmap picture(size, size);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    // Everything is placed on a 16-unit grid. At size 32 a unit is 2 px, so the sheet is a 22 x 28
    // px rectangle at (5, 2).
    const qreal unit = size / 16.0;
    const QRectF sheet(2.5 * unit, 1 * unit, 11 * unit, 14 * unit);
    // Pen widths scale with the unit but never fall below 1 px.
    painter.setPen(QPen(QColor(0, 0, 128), qMax(1.0, unit * 0.6)));
    painter.setBrush(Qt::white);
    painter.drawRect(sheet);
    painter.setPen(QPen(QColor(0, 70, 213), qMax(1.0, unit * 0.8)));
    // Five lines, 2.2 units apart from 3 units below the sheet's top; odd-numbered lines stop 3.5
    // units from the right edge, the others 2.
    for (int i = 0; i < 5; ++i) {
        const qreal y = sheet.top() + (3 + 2.2 * i) * unit;
        const qreal right = sheet.right() - (i % 2 ? 3.5 : 2) * unit;
        painter.drawLine(QPointF(sheet.left() + 2 * unit, y), QPointF(right, y));
    }
    return picture;
}

QPixmap rulerPicture(QSize size)
{
    QPixmap picture(size);
    picture.fill(QColor(255, 255, 225));
    QPainter painter(&picture);
    painter.setPen(QColor(128, 128, 128));
    painter.drawRect(picture.rect().adjusted(0, 0, -1, -1));
    painter.setPen(Qt::black);
    QFont small(QStringLiteral("Tahoma"));
    small.setPixelSize(qMax(7, size.height() / 2));
    painter.setFont(small);
    // 96 pixels to the inch, a mark every eighth.
    const int bottom = size.height() - 1;
    // Marks are 12 px apart; the loop stops before the right edge. With a height of 20, bottom is
    // 19, so inch marks are 9 px, half-inch marks 6 px and the others 3 px.
    for (int eighth = 1; eighth * 12 < size.width(); ++eighth) {
        const int x = eighth * 12;
        const int length = eighth % 8 == 0 ? bottom / 2 : eighth % 4 == 0 ? bottom / 3 : bottom / 5;
        painter.drawLine(x, bottom, x, bottom - length);
        if (eighth % 8 == 0)
            painter.drawText(QPointF(x + 2, small.pixelSize()), QString::number(eighth / 8));
    }
    return picture;
}

}  // namespace orv::reports
