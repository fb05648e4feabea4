/*
 * Draws the program's pictures with QPainter alone: programIcon paints a blue box with a red round
 * mark scaled to any square size, programWindowIcon gathers it at three sizes, and
 * splashSidePicture lays one copy over a diagonal blue gradient.
 */
#include "app/Artwork.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace orv::app {

QPixmap programIcon(int size)
{
    QPixmap pixmap(size, size);
    // A new QPixmap's contents are undefined, so it is cleared first; the corners outside the box
    // and mark stay see-through.
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal s = size;
    // A box (the installed program) ...
    QLinearGradient box(0, 0, 0, s);
    box.setColorAt(0, QColor(86, 156, 230));
    box.setColorAt(1, QColor(20, 70, 160));
    p.setPen(QPen(QColor(10, 40, 110), std::max(1.0, s / 24)));
    p.setBrush(box);
    p.drawRoundedRect(QRectF(s * 0.08, s * 0.22, s * 0.70, s * 0.70), s * 0.10, s * 0.10);
    p.setPen(QPen(QColor(230, 240, 255), std::max(1.0, s / 20)));
    p.drawLine(QPointF(s * 0.08, s * 0.45), QPointF(s * 0.78, s * 0.45));
    // ... with a red removal mark.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(210, 40, 40));
    p.drawEllipse(QRectF(s * 0.52, s * 0.04, s * 0.44, s * 0.44));
    p.setPen(QPen(Qt::white, std::max(1.5, s / 12), Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(s * 0.63, s * 0.26), QPointF(s * 0.85, s * 0.26));
    return pixmap;
}

QIcon programWindowIcon()
{
    QIcon icon;
    for (int size : {16, 32, 48})
        icon.addPixmap(programIcon(size));
    return icon;
}

QPixmap splashSidePicture(int width, int height)
{
    QPixmap pixmap(width, height);
    QPainter p(&pixmap);
    QLinearGradient g(0, 0, width, height);
    g.setColorAt(0, QColor(0, 0, 192));
    g.setColorAt(1, QColor(90, 150, 235));
    p.fillRect(pixmap.rect(), g);
    p.setRenderHint(QPainter::Antialiasing);
    // The icon takes three quarters of the smaller side, centred across, its foot width/6 above
    // the bottom: for 120 x 300, icon 90 at x 15, y 300 - 90 - 20 = 190.
    const int icon = std::min(width, height) * 3 / 4;
    p.drawPixmap((width - icon) / 2, height - icon - width / 6, programIcon(icon));
    return pixmap;
}

}  // namespace orv::app
