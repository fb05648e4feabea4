/*
 * A custom check box whose value, enabled state, hover state and picture live in states_
 * (CheckStates). The widget passes mouse, hover and enabling events to states_, and states_ calls
 * back through hooks to emit MouseDown, Click and DblClick or to start tick_. Each change that may
 * alter the picture goes through pictureMayChange, which repaints it and keeps tick_ running while
 * states_ asks for it. The caption's access key is grabbed as a shortcut that only moves the
 * focus. The properties are read from and written to a PropertyBag in a fixed order.
 */
#include "controls/Check.h"

#include "controls/AccessKey.h"
#include "controls/ControlsAccessible.h"
#include "controls/InputCodes.h"
#include "controls/XPButtonPainter.h"

#include <QAccessible>
#include <QApplication>
#include <QEnterEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QShortcutEvent>

namespace orv::controls {

namespace {

// Interval of each step that tick_ drives through hoverTick.
constexpr int kTickMs = 10;
// Caption text is left-aligned, vertically centred, word-wrapped, and shows "&" access keys
// underlined.
constexpr int kCaptionFlags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextShowMnemonic | Qt::TextWordWrap;

}  // namespace

Check::Check(QWidget* parent) : QWidget(parent)
{
    // create must come first: ReadProperties calls setValue and setCaption, which need states_'
    // hooks, tick_ and the shortcut id ready.
    create();
    ReadProperties(PropertyBag());
    layOut();
}

Check::Check(const QString& caption, QWidget* parent) : Check(parent)
{
    setCaption(caption);
}

void Check::create()
{
    installControlsAccessibility();
    // Single-shot: every further step starts it again, either through the hook or through
    // pictureMayChange.
    tick_.setSingleShot(true);
    tick_.setInterval(kTickMs);
    connect(&tick_, &QTimer::timeout, this, &Check::hoverTick);
    states_.setHooks(CheckStates::Hooks{
        [this](short button, short shift, float x, float y) { emit MouseDown(button, shift, x, y); },
        [this] { emit Click(); },
        [this] { emit DblClick(); },
        [this] { tick_.start(); },
    });
    // Tab moves the focus here; of the mouse buttons only the left one does.
    setFocusPolicy(Qt::TabFocus);
    // paintEvent covers every pixel with its own image, so Qt need not clear the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    resize(sizeHint());
}

QFont Check::parentFont() const
{
    // window() is this widget itself when it has no parent; then the application font is used.
    if (const QWidget* top = window(); top != this)
        return top->font();
    return QApplication::font();
}

int Check::value() const
{
    const int result = states_.readValue();
    // Runs even on a read, so reading the value also repaints the picture and restarts tick_ when
    // states_ wants it.
    const_cast<Check*>(this)->pictureMayChange();
    return result;
}

void Check::setValue(int value)
{
    const int before = states_.value();
    states_.setValue(value);
    pictureMayChange();
    // Compares the value held before with the value asked for. Only a change announces the checked
    // and mixed states to accessibility clients.
    if (before != value) {
        QAccessible::State changed;
        changed.checked = true;
        changed.checkStateMixed = true;
        QAccessibleStateChangeEvent event(this, changed);
        QAccessible::updateAccessibility(&event);
    }
}

void Check::setCaption(const QString& caption)
{
    caption_ = caption;
    // The old access key is released and the one from the new caption is grabbed.
    grabAccessKey();
    updateGeometry();
    update();
    QAccessibleEvent nameChanged(this, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&nameChanged);
    emit propertyChanged(QStringLiteral("Caption"));
}

void Check::setForeColor(OleColor colour)
{
    foreColor_ = colour;
    emit propertyChanged(QStringLiteral("ForeColor"));
    // The caption colour changes at once, even while the check box is disabled.
    captionColor_ = colour;  // at once, also while disabled
    update();
}

void Check::setDisabledColor(OleColor colour)
{
    // captionColor_ is not touched here; layOut, applyEnabled or an enabling change picks up the
    // new colour.
    disabledColor_ = colour;  // shown from the next enabling change or layout
    emit propertyChanged(QStringLiteral("DisabledColor"));
}

void Check::setBackcolor(OleColor colour)
{
    backcolor_ = colour;
    update();
    emit propertyChanged(QStringLiteral("BackColor"));
}

void Check::toggle()
{
    states_.toggle();
    pictureMayChange();
}

QRect Check::pictureRect() const
{
    // The picture is centred vertically, at y = (height - kCheckPictureSize) / 2 rounded down.
    return QRect(0, (height() - kCheckPictureSize) / 2, kCheckPictureSize, kCheckPictureSize);
}

QRect Check::captionRect() const
{
    // Starts 2 pixels left of the widget, so a press on the caption reports x 2 higher than the
    // widget coordinate.
    return QRect(-2, 0, width() + 2, height());
}

QRect Check::captionTextRect() const
{
    // Clamped at zero width when the widget is narrower than kCaptionLeft.
    return QRect(kCaptionLeft, 0, std::max(0, width() - kCaptionLeft), height());
}

QSize Check::sizeHint() const
{
    const QFontMetrics metrics(font());
    const int textWidth = metrics.horizontalAdvance(captionText(caption_));
    // The width measures the caption as shown, without "&" markers, plus 4 pixels. The height is
    // at least 17.
    return QSize(kCaptionLeft + textWidth + 4, std::max(17, metrics.height() + 4));
}

void Check::InitProperties()
{
    setValue(0);
    setCaption(QStringLiteral("Check"));
    applyEnabled(true);
    setFont(parentFont());
    setForeColor(0);
    setDisabledColor(kDefaultDisabledColor);
}

void Check::ReadProperties(const PropertyBag& bag)
{
    // Taken in the order written; a value that cannot be read is skipped.
    bool ok = false;
    const int value = bag.ReadProperty(QStringLiteral("Value"), 0).toInt(&ok);
    if (ok)
        setValue(value);
    QVariant text = bag.ReadProperty(QStringLiteral("Caption"), QStringLiteral("Check"));
    if (text.canConvert<QString>())
        setCaption(text.toString());
    const QVariant enabled = bag.ReadProperty(QStringLiteral("Enabled"), true);
    if (enabled.canConvert<bool>())
        applyEnabled(enabled.toBool());
    const QVariant font = bag.ReadProperty(QStringLiteral("Font"), parentFont());
    if (font.canConvert<QFont>())
        setFont(font.value<QFont>());
    OleColor colour = bag.ReadProperty(QStringLiteral("ForeColor"), uint(kDesignedCaptionColor)).toUInt(&ok);
    if (ok)
        captionColor_ = colour;
    text = bag.ReadProperty(QStringLiteral("Caption"), QStringLiteral("Check1"));
    if (text.canConvert<QString>())
        setCaption(text.toString());
    colour = bag.ReadProperty(QStringLiteral("BackColor"), uint(kDefaultBackcolor)).toUInt(&ok);
    if (ok)
        setBackcolor(colour);
    colour = bag.ReadProperty(QStringLiteral("ForeColor"), 0u).toUInt(&ok);
    if (ok)
        setForeColor(colour);
    colour = bag.ReadProperty(QStringLiteral("DisabledColor"), uint(kDefaultDisabledColor)).toUInt(&ok);
    if (ok)
        setDisabledColor(colour);
}

void Check::WriteProperties(PropertyBag& bag) const
{
    bag.WriteProperty(QStringLiteral("Value"), states_.value(), 0);
    bag.WriteProperty(QStringLiteral("Caption"), caption_, QStringLiteral("Check"));
    // WA_ForceDisabled is set only by disabling this widget itself, so a check box disabled only
    // through its parent is written as enabled.
    bag.WriteProperty(QStringLiteral("Enabled"), !testAttribute(Qt::WA_ForceDisabled), true);
    bag.WriteProperty(QStringLiteral("Font"), font(), parentFont());
    bag.WriteProperty(QStringLiteral("ForeColor"), uint(captionColor_), uint(kDesignedCaptionColor));
    bag.WriteProperty(QStringLiteral("Caption"), caption_, QStringLiteral("Check1"));
    bag.WriteProperty(QStringLiteral("BackColor"), uint(backcolor_), uint(kDefaultBackcolor));
    bag.WriteProperty(QStringLiteral("ForeColor"), uint(foreColor_), 0u);
    bag.WriteProperty(QStringLiteral("DisabledColor"), uint(disabledColor_), uint(kDefaultDisabledColor));
}

void Check::applyEnabled(bool enabled)
{
    // The flag makes changeEvent skip its own enabling work during setEnabled, so that work runs
    // once, below. isEnabled() also reflects a disabled parent.
    applyingEnabled_ = true;
    setEnabled(enabled);
    applyingEnabled_ = false;
    states_.setEnabled(isEnabled());
    captionColor_ = isEnabled() ? foreColor_ : disabledColor_;
    pictureMayChange();
}

void Check::layOut()
{
    // Picks the caption colour from states_' enabled state, which applyEnabled and changeEvent
    // keep in step with isEnabled().
    captionColor_ = states_.enabled() ? foreColor_ : disabledColor_;
    update();
}

void Check::pictureMayChange()
{
    update(pictureRect());
    // Starts tick_ only when it is idle, so a running step is not pushed back.
    if (states_.timerRunning() && !tick_.isActive())
        tick_.start();
}

void Check::hoverTick()
{
    states_.tick();
    update(pictureRect());
}

void Check::grabAccessKey()
{
    // The old shortcut is released first, so a caption change never leaves the previous Alt key
    // active.
    if (shortcutId_ != 0)
        releaseShortcut(shortcutId_);
    shortcutId_ = 0;
    const QKeySequence sequence = accessKeySequence(accessKeyFromCaption(caption_));
    if (!sequence.isEmpty())
        shortcutId_ = grabShortcut(sequence);
}

bool Check::event(QEvent* event)
{
    // Only this widget's own shortcut is taken; every other event goes to QWidget.
    if (event->type() == QEvent::Shortcut && static_cast<QShortcutEvent*>(event)->shortcutId() == shortcutId_) {
        setFocus(Qt::ShortcutFocusReason);  // the access key only moves the focus here
        return true;
    }
    return QWidget::event(event);
}

void Check::changeEvent(QEvent* event)
{
    // Handles enabling changes that did not come through applyEnabled, such as a parent being
    // disabled.
    if (event->type() == QEvent::EnabledChange && !applyingEnabled_) {
        states_.setEnabled(isEnabled());
        captionColor_ = isEnabled() ? foreColor_ : disabledColor_;
        pictureMayChange();
        update();
    } else if (event->type() == QEvent::FontChange) {
        updateGeometry();
        update();
    }
    QWidget::changeEvent(event);
}

void Check::paintEvent(QPaintEvent*)
{
    // Everything is drawn into an RGB32 image, then copied to the widget in one draw.
    QImage image(size(), QImage::Format_RGB32);
    image.fill(toQColor(backcolor_, palette()));
    {
        QPainter painter(&image);
        if (const auto shown = states_.picture())
            painter.drawImage(pictureRect().topLeft(), checkPictureImage(*shown));
        QFont captionFont = font();
        // Caption text is drawn without antialiasing.
        captionFont.setStyleStrategy(QFont::NoAntialias);
        painter.setFont(captionFont);
        painter.setPen(toQColor(captionColor_, palette()));
        painter.drawText(captionTextRect(), kCaptionFlags, caption_);
    }
    if (hasFocus() && !caption_.isEmpty()) {
        const QFontMetrics metrics(font(), &image);
        const QRect text = metrics.boundingRect(captionTextRect(), kCaptionFlags, caption_);
        // The focus rectangle is inverted around the caption text's bounding box, widened by one
        // pixel on each side and clipped to the widget.
        invertFocusRect(image, text.adjusted(-1, 0, 1, 0).intersected(rect()));
    }
    QPainter(this).drawImage(0, 0, image);
}

void Check::resizeEvent(QResizeEvent* event)
{
    layOut();
    QWidget::resizeEvent(event);
}

void Check::pressAt(QMouseEvent* event)
{
    const QPointF pos = event->position();
    // Coordinates passed to states_ are relative to the picture when the press lands on it, and
    // otherwise relative to captionRect.
    const QRect part = pictureRect().contains(pos.toPoint()) ? pictureRect() : captionRect();
    states_.mouseDown(buttonCode(event->button()), shiftCode(event->modifiers()), float(pos.x() - part.x()),
                      float(pos.y() - part.y()));
    pictureMayChange();
}

void Check::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        setFocus(Qt::MouseFocusReason);
    pressAt(event);
}

void Check::mouseReleaseEvent(QMouseEvent* event)
{
    // states_ decides from the release whether Click fires.
    states_.mouseUp(buttonCode(event->button()));
    pictureMayChange();
}

void Check::mouseDoubleClickEvent(QMouseEvent* event)
{
    // The picture takes the second press of a double click as a double
    // click; the caption takes it as another press.
    if (pictureRect().contains(event->position().toPoint())) {
        states_.doubleClick();
        return;
    }
    pressAt(event);
}

void Check::enterEvent(QEnterEvent* event)
{
    states_.setMouseOver(true);
    // Steps the hover state and repaints the picture at once, without waiting for tick_;
    // leaveEvent does the same.
    hoverTick();
    QWidget::enterEvent(event);
}

void Check::leaveEvent(QEvent* event)
{
    states_.setMouseOver(false);
    hoverTick();
    QWidget::leaveEvent(event);
}

void Check::focusInEvent(QFocusEvent* event)
{
    // A full repaint, because the focus rectangle surrounds the caption rather than the picture;
    // focusOutEvent does the same.
    update();
    QWidget::focusInEvent(event);
}

void Check::focusOutEvent(QFocusEvent* event)
{
    update();
    QWidget::focusOutEvent(event);
}

}  // namespace orv::controls
