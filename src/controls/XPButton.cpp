/*
 * A self-drawn push button widget that turns Qt events into calls on its XPButtonStates object.
 * That object chooses the drawing state and raises Click, DblClick, MouseMove and FormActivate
 * through the hooks set in create(). Drawing runs from a states_ request to the paint hook
 * (paintState), which draws body and caption into surface_ and calls update(); paintEvent then
 * copies surface_ to the screen. create() suspends drawing, and ReadProperties ends by resuming
 * it, attaching the event filter to the top-level window and redrawing. Each property setter
 * stores its value, asks for a redraw and emits propertyChanged with the property's name.
 */
#include "controls/XPButton.h"

#include "controls/AccessKey.h"
#include "controls/ControlsAccessible.h"

#include <QAccessible>
#include <QApplication>
#include <QCursor>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QShortcutEvent>

namespace orv::controls {

namespace {

// Maps the Qt keys the button handles to its own key codes. 0 means the key is not handled, and
// the key handlers then pass the event on to QWidget.
int keyCode(int qtKey)
{
    switch (qtKey) {
    case Qt::Key_Return:
    case Qt::Key_Enter: return kKeyEnter;
    case Qt::Key_Space: return kKeySpace;
    case Qt::Key_Left: return kKeyLeft;
    case Qt::Key_Up: return kKeyUp;
    case Qt::Key_Right: return kKeyRight;
    case Qt::Key_Down: return kKeyDown;
    default: return 0;
    }
}

// Focus that comes and goes with the whole window (another application
// activated, a menu opened) is not a focus change inside the window.
bool windowLevelReason(Qt::FocusReason reason)
{
    return reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason;
}

// With kMinimumTwips = 100 this is (100 + 14) / 15 = 7 pixels, because 6 pixels would be only 90
// twips.
int minimumPixels()
{
    // The smallest whole pixel size that is at least the minimum in twips.
    return (XPButton::kMinimumTwips + kTwipsPerPixel - 1) / kTwipsPerPixel;
}

}  // namespace

// create() must run first so that the hooks exist and drawing is suspended. Reading an empty bag
// then sends every property through its setter with its default value.
XPButton::XPButton(QWidget* parent) : QWidget(parent)
{
    create();
    ReadProperties(PropertyBag());
}

// The caption is set after the delegated constructor has loaded the defaults, so it replaces
// "&OK".
XPButton::XPButton(const QString& caption, QWidget* parent) : XPButton(parent)
{
    setCaption(caption);
}

XPButton::~XPButton() = default;

// create() sets this font before ReadProperties runs. ReadProperties falls back to the current
// font when Font is missing, so this font is what a bag without Font leaves in place.
QFont XPButton::builtInFont()
{
    QFont font(QStringLiteral("Verdana"));
    font.setPointSizeF(8.25);
    font.setWeight(QFont::Normal);
    font.setItalic(false);
    return font;
}

// The hooks capture this, so they are set before any state change can ask for a paint or raise an
// event.
void XPButton::create()
{
    installControlsAccessibility();
    states_.setDrawingSuspended(true);
    states_.setHooks(XPButtonStates::Hooks{
        [this](DrawState state) { paintState(state); },
        [this] { emit Click(); },
        [this] { emit DblClick(); },
        [this](short button, short shift, float x, float y) { emit MouseMove(button, shift, x, y); },
        [this](int& active) { emit FormActivate(active); },
        [this](bool forward) { focusNextPrevChild(forward); },
    });
    // Tab moves the focus here; of the mouse buttons only the left one does
    // (mousePressEvent), as with the platform's own buttons.
    setFocusPolicy(Qt::TabFocus);
    // Move events then arrive with no button held, which states_ needs for the Hot state and for
    // the MouseMove event.
    setMouseTracking(true);
    // paintEvent covers every pixel, either with surface_ or with a fill, so Qt need not clear the
    // background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // With the numbers above, both minimums are 7 pixels; the starting size is then sizeHint, 75 x
    // 23.
    setMinimumSize(minimumPixels(), minimumPixels());
    resize(sizeHint());
    setFont(builtInFont());
}

void XPButton::setCaption(const QString& caption)
{
    caption_ = caption;
    accessKey_ = accessKeyFromCaption(caption);
    // The previous shortcut is released first, so a change from "&OK" to "&Cancel" leaves only the
    // new key grabbed.
    grabAccessKey();
    states_.redraw();
    QAccessibleEvent nameChanged(this, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&nameChanged);
    emit propertyChanged(QStringLiteral("Caption"));
}

void XPButton::setForeColor(OleColor colour)
{
    foreColor_ = colour;
    states_.redraw();
    emit propertyChanged(QStringLiteral("ForeColor"));
}

// Redraws only while states_ has the focus, because drawButtonCaption draws the focus rectangle
// only for a focused button.
void XPButton::setFocusRect(bool on)
{
    focusRect_ = on;
    if (states_.hasFocus())
        states_.redraw();
    emit propertyChanged(QStringLiteral("FocusRect"));
}

// ambientChanged redraws only for the name "DisplayAsDefault". Unlike the other setters, no
// propertyChanged is emitted.
void XPButton::setDisplayAsDefault(bool on)
{
    states_.ambientChanged(QStringLiteral("DisplayAsDefault"), on);
}

// Example: a 75 x 23 button gives 37.5 and 11.5, which round half to even to 38 and 12 from its
// top-left corner.
void XPButton::SnapMouseTo()
{
    const QPoint topLeft = mapToGlobal(QPoint(0, 0));
    QCursor::setPos(topLeft.x() + int(roundHalfEven(width() / 2.0)),
                    topLeft.y() + int(roundHalfEven(height() / 2.0)));
}

// Collects the caption of every XPButton in the window, with an empty entry standing for this
// button, then sets the remaining new-button defaults.
void XPButton::InitProperties()
{
    QStringList captions;
    for (const XPButton* button : window()->findChildren<XPButton*>())
        captions.append(button == this ? QString() : button->caption());
    // findChildren does not list the window itself, so a button that is its own window is added
    // here as an empty entry.
    if (window() == this)
        captions.append(QString());
    setCaption(defaultButtonCaption(captions, objectName()));
    setForeColor(0);
    applyEnabled(true);
    setFocusRect(true);
}

// The defaults passed to ReadProperty are the ones WriteProperties leaves out. A bag written from
// a button with default values therefore reads back to the same values.
void XPButton::ReadProperties(const PropertyBag& bag)
{
    // Each value is taken through its setter; one that cannot be read is skipped.
    const QVariant caption = bag.ReadProperty(QStringLiteral("Caption"), QStringLiteral("&OK"));
    if (caption.canConvert<QString>())
        setCaption(caption.toString());
    bool ok = false;
    // A stored value that does not convert to an unsigned number leaves the colour unchanged.
    const uint colour = bag.ReadProperty(QStringLiteral("ForeColor"), 0u).toUInt(&ok);
    if (ok)
        setForeColor(colour);
    const QVariant storedFont = bag.ReadProperty(QStringLiteral("Font"), font());
    if (storedFont.canConvert<QFont>())
        setFont(storedFont.value<QFont>());
    const QVariant focus = bag.ReadProperty(QStringLiteral("FocusRect"), true);
    if (focus.canConvert<bool>())
        setFocusRect(focus.toBool());
    const QVariant enabled = bag.ReadProperty(QStringLiteral("Enabled"), true);
    if (enabled.canConvert<bool>())
        applyEnabled(enabled.toBool());

    // loaded_ must be set before event() may re-attach the window on Show or ParentChange.
    loaded_ = true;
    attachParentWindow();
    states_.setDrawingSuspended(false);
    states_.redraw();
}

// Each value equal to its default is left out of the bag. Font has no default, so it is always
// written.
void XPButton::WriteProperties(PropertyBag& bag) const
{
    bag.WriteProperty(QStringLiteral("Caption"), caption_, QStringLiteral("&OK"));
    // WA_ForceDisabled is set only by an explicit setEnabled(false) on this button. A button that
    // is disabled only because a parent is disabled is therefore stored as enabled.
    bag.WriteProperty(QStringLiteral("Enabled"), !testAttribute(Qt::WA_ForceDisabled), true);
    bag.WriteProperty(QStringLiteral("ForeColor"), uint(foreColor_), 0u);
    bag.WriteProperty(QStringLiteral("Font"), font());
    bag.WriteProperty(QStringLiteral("FocusRect"), focusRect_, true);
}

// While applyingEnabled_ is set, changeEvent skips its EnabledChange handling, so states_ is
// updated and propertyChanged is emitted once, here. This happens even when the enabled state did
// not change.
void XPButton::applyEnabled(bool enabled)
{
    applyingEnabled_ = true;
    setEnabled(enabled);
    applyingEnabled_ = false;
    // isEnabled(), not enabled, is used: inside a disabled parent, setEnabled(true) still leaves
    // the button disabled.
    states_.setEnabled(isEnabled());
    emit propertyChanged(QStringLiteral("Enabled"));
}

// Moves the event filter from the window watched before to the current top-level window.
// parentWindow_ is a QPointer, so a window already destroyed reads as null and is not touched.
void XPButton::attachParentWindow()
{
    QWidget* top = window();
    if (parentWindow_ == top)
        return;
    if (parentWindow_)
        parentWindow_->removeEventFilter(this);
    parentWindow_ = top;
    top->installEventFilter(this);
    // Loading normally happens before the window is first shown and
    // activated; a button added to a window that is already active starts
    // out knowing so.
    states_.setFormActive(top->isActiveWindow());
}

// shortcutId_ 0 marks that no shortcut is held, for example when the caption has no access key.
void XPButton::grabAccessKey()
{
    if (shortcutId_ != 0)
        releaseShortcut(shortcutId_);
    shortcutId_ = 0;
    const QKeySequence sequence = accessKeySequence(accessKey_);
    if (!sequence.isEmpty())
        shortcutId_ = grabShortcut(sequence);
}

// The paint hook of states_. The image is reallocated only when the size has changed, and the mask
// is set only when the shape differs, so repeated draws at one size reuse both.
void XPButton::paintState(DrawState state)
{
    if (surface_.size() != size())
        surface_ = QImage(size(), QImage::Format_RGB32);
    drawButtonBody(surface_, state, palette().color(QPalette::Active, QPalette::Button));
    const QRegion shape = buttonShape(width(), height());
    if (mask() != shape)
        setMask(shape);
    drawButtonCaption(surface_, state,
                      ButtonCaption{caption_, font(), foreColor_, states_.enabled(), states_.hasFocus(), focusRect_});
    update();
}

// Shortcut events for other ids fall through to QWidget::event. The ambiguous case arises when
// several widgets have grabbed the same key.
bool XPButton::event(QEvent* event)
{
    switch (event->type()) {
    case QEvent::Shortcut: {
        auto* shortcut = static_cast<QShortcutEvent*>(event);
        if (shortcut->shortcutId() != shortcutId_)
            break;
        if (shortcut->isAmbiguous()) {
            setFocus(Qt::ShortcutFocusReason);  // several buttons answer: move among them
            return true;
        }
        // accessKeyPressed returns false when the button is disabled or when the key only cancels
        // a pending Space press.
        if (states_.accessKeyPressed()) {
            // processEvents may run a handler that deletes this button, so the QPointer is checked
            // before emitting Click.
            QPointer<XPButton> self(this);
            QCoreApplication::processEvents();
            if (self)
                emit Click();
        }
        return true;
    }
    case QEvent::ParentChange:
    case QEvent::Show:
        // A container moved into another window tells only itself, so the
        // window is looked up again whenever the button is shown.
        if (loaded_)
            attachParentWindow();
        break;
    default: break;
    }
    return QWidget::event(event);
}

// Events are only observed, never consumed. The formActive checks keep a repeated activate or
// deactivate from raising FormActivate again.
bool XPButton::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parentWindow_) {
        if (event->type() == QEvent::WindowActivate && !states_.formActive())
            states_.parentActivated();
        else if (event->type() == QEvent::WindowDeactivate && states_.formActive())
            states_.parentDeactivated();
    }
    return QWidget::eventFilter(watched, event);
}

// An EnabledChange outside applyEnabled, for example from a parent being disabled, is mirrored
// into states_. A palette change redraws because the body is filled with the palette's Button
// colour.
void XPButton::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::EnabledChange && !applyingEnabled_) {
        states_.setEnabled(isEnabled());
        emit propertyChanged(QStringLiteral("Enabled"));
    } else if (event->type() == QEvent::FontChange) {
        states_.redraw();
        emit propertyChanged(QStringLiteral("Font"));
    } else if (event->type() == QEvent::PaletteChange) {
        states_.redraw();
    }
    QWidget::changeEvent(event);
}

// If the surface still does not match after the redraw, the widget is filled with the Button
// colour instead of showing an older picture.
void XPButton::paintEvent(QPaintEvent*)
{
    if (surface_.size() != size())
        states_.redraw();  // a resize not yet delivered
    QPainter painter(this);
    if (surface_.size() == size())
        painter.drawImage(0, 0, surface_);
    else
        painter.fillRect(rect(), palette().color(QPalette::Button));
}

// A size below 7 pixels is raised and the handler returns; that resize delivers another event,
// which then redraws. Example: 5 x 30 becomes 7 x 30.
void XPButton::resizeEvent(QResizeEvent* event)
{
    const int minimum = minimumPixels();
    if (width() < minimum || height() < minimum) {
        resize(std::max(width(), minimum), std::max(height(), minimum));
        return;
    }
    states_.redraw();
    QWidget::resizeEvent(event);
}

void XPButton::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        // A press on a window that is not active activates it before the
        // press counts, as the window system does for a click; and the
        // pointer is over the button wherever it is pressed there, even when
        // no move came first (a tap, a click delivered by a tool).
        if (!states_.formActive()) {
            window()->activateWindow();
            states_.parentActivated();
        }
        if (!states_.mouseOver()) {
            const QPointF pos = event->position();
            // A press with no preceding move is first reported as a move with no buttons. This
            // sets mouseOver_, so the release can raise Click.
            states_.mouseMove(0, shiftCode(event->modifiers()), float(pos.x()), float(pos.y()), width(), height());
        }
        setFocus(Qt::MouseFocusReason);
    }
    states_.mouseDown(buttonCode(event->button()));
}

// buttonsCode gives every button held, unlike buttonCode in press and release, which gives the one
// button that changed.
void XPButton::mouseMoveEvent(QMouseEvent* event)
{
    const QPointF pos = event->position();
    states_.mouseMove(buttonsCode(event->buttons()), shiftCode(event->modifiers()), float(pos.x()), float(pos.y()),
                      width(), height());
}

void XPButton::mouseReleaseEvent(QMouseEvent* event)
{
    states_.mouseUp(buttonCode(event->button()));
}

void XPButton::mouseDoubleClickEvent(QMouseEvent*)
{
    // Takes the place of the second press; the press rules do not run again.
    states_.doubleClick();
}

// Unhandled keys go to QWidget, so keys such as Tab and Escape keep their usual handling.
void XPButton::keyPressEvent(QKeyEvent* event)
{
    const int key = keyCode(event->key());
    if (key == 0) {
        QWidget::keyPressEvent(event);
        return;
    }
    states_.keyDown(key);
    event->accept();
}

// Auto-repeat releases are swallowed. Only the final real release of a held Space reaches keyUp
// and can raise Click.
void XPButton::keyReleaseEvent(QKeyEvent* event)
{
    if (event->isAutoRepeat()) {
        event->accept();
        return;
    }
    const int key = keyCode(event->key());
    if (key == 0) {
        QWidget::keyReleaseEvent(event);
        return;
    }
    states_.keyUp(key);
    event->accept();
}

// When the window regains activation and states_ still holds the focus, gotFocus is not repeated.
void XPButton::focusInEvent(QFocusEvent* event)
{
    if (!(windowLevelReason(event->reason()) && states_.hasFocus()))
        states_.gotFocus();
    QWidget::focusInEvent(event);
}

// Losing focus with the window keeps hasFocus in states_; eventFilter handles the deactivation
// instead.
void XPButton::focusOutEvent(QFocusEvent* event)
{
    if (!windowLevelReason(event->reason()))
        states_.lostFocus();
    QWidget::focusOutEvent(event);
}

void XPButton::leaveEvent(QEvent* event)
{
    states_.mouseLeft();
    QWidget::leaveEvent(event);
}

}  // namespace orv::controls
