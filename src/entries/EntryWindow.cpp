/*
 * Builds the shared base of the entry dialogs and the helpers they draw with. The constructor sets
 * up the fixed form and the Tahoma font. A press on the background, or on a child registered
 * through dragBy, starts a window drag through ui::DragForm. The first showEvent places the window
 * once, centred on the owner's frame or on a screen's available area. addLabel, addTextBox and
 * setBoldColour give each control the same font, and the picture functions paint icons on
 * transparent pixmaps laid out on a 16-unit grid, so any side length gives the same shape.
 */
#include "entries/EntryWindow.h"

#include "controls/FixedForm.h"
#include "ui/DragForm.h"
#include "ui/FittedText.h"

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>

namespace orv::entries {
namespace {

QFont windowFont()
{
    QFont font(QStringLiteral("Tahoma"));
    // 8.25 pt is a fractional size, so it needs setPointSizeF; the int-taking setPointSize could
    // not hold it.
    font.setPointSizeF(8.25);
    return font;
}

}  // namespace

EntryWindow::EntryWindow(QWidget* owner, const QString& objectName, const QString& caption, QSize size,
                         Placement placement)
    : QDialog(owner), placement_(placement)
{
    // Width and height are passed on in twips, as the caller gave them.
    controls::setUpFixedForm(*this, objectName, caption, size.width(), size.height());
    // Children inherit this font unless they set their own; addLabel and addTextBox set it
    // explicitly as well.
    setFont(windowFont());
}

void EntryWindow::dragBy(QWidget* child)
{
    // The window becomes the child's event filter, so eventFilter below sees the child's presses
    // before the child does.
    child->installEventFilter(this);
}

void EntryWindow::mousePressEvent(QMouseEvent* event)
{
    // Any button pressed on the background moves the window.
    ui::DragForm(this);
    // The base handler still runs after the drag starts, so the dialog's normal press handling is
    // kept.
    QDialog::mousePressEvent(event);
}

bool EntryWindow::eventFilter(QObject* watched, QEvent* event)
{
    // Only presses are taken, and only from widgets; every other event goes to the base filter.
    if (event->type() == QEvent::MouseButtonPress && watched->isWidgetType()) {
        ui::DragForm(this);
        // Returning true consumes the press, so the filtered child never receives it.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void EntryWindow::showEvent(QShowEvent* event)
{
    // placed_ limits placement to the first show; a later show, after the user has dragged the
    // window, keeps its position.
    if (!placed_) {
        placed_ = true;
        place();
    }
    QDialog::showEvent(event);
}

void EntryWindow::place()
{
    // window() climbs from the parent to its top-level window, so an owner that is a child control
    // still centres on the whole window.
    QWidget* owner = parentWidget() ? parentWidget()->window() : nullptr;
    QRect area;
    // CentreOfScreen, or CentreOfOwner with no owner, falls to the screen branch: the owner's
    // screen if there is an owner, else the primary screen.
    if (placement_ == Placement::CentreOfOwner && owner)
        area = owner->frameGeometry();
    else if (QScreen* screen = owner ? owner->screen() : QApplication::primaryScreen())
        area = screen->availableGeometry();
    // With no screen, area stays an invalid default QRect and the window is left where it is. For
    // a 400x300 owner frame at (100,100) and a 200x100 window, the centre is (299,249) and the
    // window moves to (199,199).
    if (area.isValid())
        move(area.center() - QPoint(width() / 2, height() / 2));
}

QLabel* addLabel(QWidget* parent, const QString& objectName, const QString& text, QRect where, Wrap wrap)
{
    auto* label = new QLabel(parent);
    label->setObjectName(objectName);
    label->setGeometry(where);
    label->setFont(windowFont());
    label->setTextFormat(Qt::PlainText);  // registry texts are shown as they are, never as markup
    label->setAttribute(Qt::WA_TransparentForMouseEvents);  // presses reach the window: drag
    // Wrapped labels keep the text and break it at words inside where; single-line labels hand the
    // text to ui::setFittedText instead of setText.
    if (wrap == Wrap::Words) {
        label->setWordWrap(true);
        label->setText(text);
    } else {
        ui::setFittedText(label, text);
    }
    return label;
}

QLineEdit* addTextBox(QWidget* parent, const QString& objectName, const QString& accessibleName, QRect where)
{
    // The box starts empty; callers fill it and pair it with its label through setBuddy.
    auto* box = new QLineEdit(parent);
    box->setObjectName(objectName);
    box->setGeometry(where);
    box->setFont(windowFont());
    box->setAccessibleName(accessibleName);
    return box;
}

void setBoldColour(QWidget* widget, QColor colour)
{
    // Copies of the widget's font and palette are changed and set back, so only boldness and the
    // two text colours change.
    QFont font = widget->font();
    font.setBold(true);
    widget->setFont(font);
    QPalette palette = widget->palette();
    // WindowText colours labels and Text colours editable text, so one call serves both kinds of
    // widget.
    palette.setColor(QPalette::WindowText, colour);
    palette.setColor(QPalette::Text, colour);
    widget->setPalette(palette);
    // Bold text is wider, so a single-line label that has text is fitted again; wrapped or empty
    // labels are left as they are.
    if (auto* label = qobject_cast<QLabel*>(widget); label && !label->wordWrap() && !label->text().isEmpty())
        ui::setFittedText(label, label->text());
}

namespace {

// A new QPixmap holds uninitialised data, so the transparent fill keeps the unpainted corners of
// every icon clear.
QPixmap blank(QSize size)
{
    QPixmap picture(size);
    picture.fill(Qt::transparent);
    return picture;
}

}  // namespace

QPixmap uninstallPicture(int side)
{
    // A box with a red arrow leaving it.
    QPixmap picture = blank(QSize(side, side));
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    // u is one sixteenth of side, so every coordinate below lies on a 16-unit grid. For side 32, u
    // is 2 and the box spans x 4 to 24 and y 14 to 30.
    const qreal u = side / 16.0;
    p.setPen(QPen(QColor(120, 80, 20), u * 0.6));
    p.setBrush(QColor(230, 180, 90));
    p.drawRect(QRectF(2 * u, 7 * u, 10 * u, 8 * u));
    p.drawLine(QPointF(2 * u, 9 * u), QPointF(12 * u, 9 * u));
    p.setPen(QPen(QColor(200, 30, 30), u * 1.6, Qt::SolidLine, Qt::RoundCap));
    // The shaft runs from inside the box up to the top right; the two shorter strokes from the
    // same tip form the arrowhead.
    p.drawLine(QPointF(7 * u, 10 * u), QPointF(13 * u, 3 * u));
    p.drawLine(QPointF(13 * u, 3 * u), QPointF(9.5 * u, 3.2 * u));
    p.drawLine(QPointF(13 * u, 3 * u), QPointF(12.8 * u, 6.5 * u));
    return picture;
}

QPixmap warningPicture(int side)
{
    QPixmap picture = blank(QSize(side, side));
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal u = side / 16.0;
    QPainterPath triangle;
    triangle.moveTo(8 * u, 1 * u);
    triangle.lineTo(15 * u, 14.5 * u);
    triangle.lineTo(1 * u, 14.5 * u);
    triangle.closeSubpath();
    p.setPen(QPen(QColor(120, 90, 0), u * 0.6));
    p.setBrush(QColor(255, 210, 0));
    p.drawPath(triangle);
    p.setPen(QPen(Qt::black, u * 1.6, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(8 * u, 5.5 * u), QPointF(8 * u, 9.5 * u));
    // A wide round-capped pen draws a point as a dot, which sits below the stroke of the
    // exclamation mark.
    p.drawPoint(QPointF(8 * u, 12.2 * u));
    return picture;
}

QPixmap informationPicture(int side)
{
    QPixmap picture = blank(QSize(side, side));
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal u = side / 16.0;
    p.setPen(QPen(QColor(0, 0, 128), u * 0.6));
    p.setBrush(QColor(60, 110, 230));
    p.drawEllipse(QRectF(1 * u, 1 * u, 14 * u, 14 * u));
    p.setPen(QPen(Qt::white, u * 1.8, Qt::SolidLine, Qt::RoundCap));
    // As in the warning sign, the wide round pen turns this point into the dot above the stem.
    p.drawPoint(QPointF(8 * u, 4.5 * u));
    p.drawLine(QPointF(8 * u, 7.5 * u), QPointF(8 * u, 11.5 * u));
    return picture;
}

QPixmap linkPicture(int side)
{
    // A globe.
    QPixmap picture = blank(QSize(side, side));
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal u = side / 16.0;
    p.setPen(QPen(QColor(0, 70, 160), u));
    p.setBrush(QColor(150, 200, 255));
    const QRectF globe(1.5 * u, 1.5 * u, 13 * u, 13 * u);
    p.drawEllipse(globe);
    p.setBrush(Qt::NoBrush);
    // The narrower ellipse draws a meridian; with NoBrush set it is only outlined, so the globe's
    // fill stays visible.
    p.drawEllipse(QRectF(5 * u, 1.5 * u, 6 * u, 13 * u));
    p.drawLine(QPointF(1.5 * u, 8 * u), QPointF(14.5 * u, 8 * u));
    p.drawLine(QPointF(8 * u, 1.5 * u), QPointF(8 * u, 14.5 * u));
    return picture;
}

QPixmap messengerPicture(QSize size)
{
    // Two figures side by side, the messenger's sign.
    QPixmap picture = blank(size);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    // s is the side of each figure's square: half the width or the full height, whichever is
    // smaller, so both figures fit. For 64x24, s is 24.
    const qreal s = qMin(size.width() / 2.0, qreal(size.height()));
    const QColor colours[2] = {QColor(40, 160, 60), QColor(40, 110, 220)};
    for (int i = 0; i < 2; ++i) {
        // The second figure starts 0.8 s right of the first, so the two overlap slightly. For
        // 64x24, they start at x 8 and 27.2.
        const qreal x = size.width() / 2.0 - s + i * s * 0.8;
        p.setPen(Qt::NoPen);
        p.setBrush(colours[i]);
        p.drawEllipse(QRectF(x + s * 0.3, s * 0.05, s * 0.4, s * 0.4));
        p.drawRoundedRect(QRectF(x + s * 0.15, s * 0.5, s * 0.7, s * 0.45), s * 0.2, s * 0.2);
    }
    return picture;
}

}  // namespace orv::entries
