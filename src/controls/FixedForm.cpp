/*
 * Gives each fixed form its window flags, name, caption, twips size and white background, and
 * paints the vertical caption strip. windowFlagsFor turns a WindowBorder into Qt hints,
 * setWindowBorder applies them, and setUpFixedForm runs setWindowBorder first and then the other
 * settings.
 */
#include "controls/FixedForm.h"

#include "controls/Twips.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPalette>
#include <QWidget>

namespace orv::controls {

Qt::WindowFlags windowFlagsFor(WindowBorder border)
{
    // CustomizeWindowHint: only the buttons named here, none by default.
    const Qt::WindowFlags captionBar = Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    switch (border) {
    case WindowBorder::FixedWithMinimise:
        return Qt::Window | captionBar | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
               Qt::WindowCloseButtonHint;
    // No system menu or close hint is given, so only the title bar shows.
    case WindowBorder::FixedNoControlBox: return Qt::Dialog | captionBar;
    case WindowBorder::CloseBoxOnly: return Qt::Dialog | captionBar | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    case WindowBorder::NoCaption: break;
    }
    // Reached for NoCaption and for any value not listed in the switch.
    return Qt::SplashScreen | Qt::FramelessWindowHint;
}

void setWindowBorder(QWidget& window, WindowBorder border)
{
    // setWindowFlags hides a widget that is already shown, so this belongs before show().
    window.setWindowFlags(windowFlagsFor(border));
}

void setUpFixedForm(QWidget& form, const QString& objectName, const QString& caption, int widthTwips,
                    int heightTwips, WindowBorder border)
{
    setWindowBorder(form, border);
    form.setObjectName(objectName);
    form.setWindowTitle(caption);
    // Only the size of the twips rectangle is used; its origin is 0, 0.
    form.setFixedSize(twips(0, 0, widthTwips, heightTwips).size());
    form.setAutoFillBackground(true);
    QPalette white = form.palette();
    white.setColor(QPalette::Window, Qt::white);
    form.setPalette(white);
}

QPixmap sidePicture(QSize size, const QString& caption)
{
    QPixmap picture(size);
    QPainter painter(&picture);
    QLinearGradient gradient(0, 0, 0, size.height());
    gradient.setColorAt(0, QColor(0, 0, 192));
    gradient.setColorAt(1, QColor(120, 160, 255));
    painter.fillRect(picture.rect(), gradient);
    painter.setPen(Qt::white);
    // After the turn by -90 degrees the text runs upwards from 12 px above the bottom, and the
    // glyphs rise to the left of the baseline, so a baseline 6 px right of the centre keeps the
    // letters near the middle.
    painter.translate(size.width() / 2 + 6, size.height() - 12);
    painter.rotate(-90);
    QFont font(QStringLiteral("Tahoma"));
    font.setPointSizeF(12);
    font.setBold(true);
    painter.setFont(font);
    painter.drawText(0, 0, caption);
    return picture;
}

}  // namespace orv::controls
