/*
 * Keeps the button's flags (focus, mouse over, pressed, Space held, left button held, window
 * active, enabled, shown as default) and decides from them which DrawState to paint. Painting and
 * events go out through the hooks_ callbacks. draw always repaints, while drawUnlessShown skips a
 * state already on screen. Direct draw calls therefore repaint the same state when something else
 * in the picture, such as the focus, may have changed. Flags are reset before an event is raised,
 * so a handler sees the final state.
 */
#include "controls/XPButtonStates.h"

namespace orv::controls {

XPButtonStates::XPButtonStates(Hooks hooks) : hooks_(std::move(hooks)) {}

// While suspended, drawState_ keeps the state last drawn, so a dropped request also leaves
// drawUnlessShown comparing against the state last shown.
void XPButtonStates::draw(DrawState state)
{
    if (drawingSuspended_)
        return;
    drawState_ = state;
    drawingSuspended_ = true;  // a request arriving while painting is dropped
    if (hooks_.paint)
        hooks_.paint(state);
    drawingSuspended_ = false;
}

void XPButtonStates::drawUnlessShown(DrawState state)
{
    if (drawState_ != state)
        draw(state);
}

void XPButtonStates::raiseClick()
{
    if (hooks_.click)
        hooks_.click();
}

// lastButton_ is recorded for every button, because doubleClick checks it; only the left button
// changes the state.
void XPButtonStates::mouseDown(short button)
{
    lastButton_ = button;
    if (button != kLeftButton)
        return;
    hasFocus_ = true;
    buttonPressed_ = true;
    leftButtonDown_ = true;
    drawUnlessShown(DrawState::Pressed);
}

void XPButtonStates::mouseMove(short button, short shift, float x, float y, int width, int height)
{
    // The bounds are inclusive: on a button 75 wide, x = 75 counts as over it and 75.5 does not.
    mouseOver_ = x >= 0 && x <= width && y >= 0 && y <= height;
    // While the window is inactive or Space is held, only mouseOver_ is updated: nothing is drawn
    // and MouseMove is not raised.
    if (!formActive_ || spaceDown_)
        return;
    if (mouseOver_)
        drawUnlessShown(buttonPressed_ ? DrawState::Pressed : DrawState::Hot);
    else
        drawUnlessShown(hasFocus_ ? DrawState::Focused : DrawState::Normal);
    if (hooks_.mouseMove)
        hooks_.mouseMove(button, shift, x, y);
}

void XPButtonStates::mouseUp(short button)
{
    if (button != kLeftButton)
        return;
    bool click = false;
    if (formActive_) {
        if (mouseOver_)
            drawUnlessShown(DrawState::Hot);
        else if (hasFocus_)
            draw(DrawState::Focused);
        // Example: press, drag out, release outside leaves mouseOver_ false, so no Click.
        click = mouseOver_ && hasFocus_ && buttonPressed_;
    }
    // Reset before the event, so that its handler may close the window.
    buttonPressed_ = false;
    leftButtonDown_ = false;
    if (click)
        raiseClick();
}

// The first release already cleared buttonPressed_, and this does not set it again. The second
// click of a pair therefore raises DblClick and its release raises no Click.
void XPButtonStates::doubleClick()
{
    if (lastButton_ != kLeftButton)
        return;
    draw(DrawState::Pressed);
    if (hooks_.dblClick)
        hooks_.dblClick();
}

void XPButtonStates::keyDown(int key)
{
    switch (key) {
    // Enter raises Click at once, without drawing the pressed picture.
    case kKeyEnter: raiseClick(); break;
    case kKeySpace:
        if (leftButtonDown_)
            break;
        spaceDown_ = true;
        buttonPressed_ = true;
        drawUnlessShown(DrawState::Pressed);
        break;
    case kKeyLeft:
    case kKeyUp:
        if (hooks_.moveFocus)
            hooks_.moveFocus(false);
        break;
    case kKeyRight:
    case kKeyDown:
        if (hooks_.moveFocus)
            hooks_.moveFocus(true);
        break;
    default: break;
    }
}

// buttonPressed_ is cleared by lostFocus, accessKeyPressed and parentDeactivated, so after any of
// these the Space release raises no Click.
void XPButtonStates::keyUp(int key)
{
    if (key != kKeySpace || leftButtonDown_)
        return;
    if (!mouseOver_)
        draw(DrawState::Focused);
    else
        drawUnlessShown(DrawState::Hot);
    const bool click = buttonPressed_;
    spaceDown_ = false;
    buttonPressed_ = false;
    if (click)
        raiseClick();
}

void XPButtonStates::gotFocus()
{
    hasFocus_ = true;
    if (mouseOver_) {
        if (drawState_ != DrawState::Hot && drawState_ != DrawState::Pressed)
            draw(DrawState::Hot);
    } else if (!buttonPressed_) {
        draw(DrawState::Focused);
    }
}

// The flags are cleared even when disabled. In an active window with the mouse away, a button
// shown as default keeps the Focused picture.
void XPButtonStates::lostFocus()
{
    hasFocus_ = false;
    buttonPressed_ = false;
    spaceDown_ = false;
    if (!enabled_)
        return;
    DrawState target = DrawState::Normal;
    if (formActive_) {
        if (mouseOver_) {
            target = DrawState::Hot;
        } else if (showAsDefault_) {
            draw(DrawState::Focused);
            return;
        }
    }
    drawUnlessShown(target);
}

bool XPButtonStates::accessKeyPressed()
{
    if (!enabled_)
        return false;
    if (spaceDown_) {
        spaceDown_ = false;
        buttonPressed_ = false;
        if (!mouseOver_)
            draw(DrawState::Focused);
        else
            drawUnlessShown(DrawState::Hot);
        return false;
    }
    return true;
}

// The flag is stored whatever the name; the redraw happens only when enabled, away from the mouse
// and for "DisplayAsDefault".
void XPButtonStates::ambientChanged(const QString& name, bool displayAsDefault)
{
    showAsDefault_ = displayAsDefault;
    if (!enabled_ || mouseOver_ || name != QLatin1String("DisplayAsDefault"))
        return;
    if (showAsDefault_)
        draw(DrawState::Focused);
    else
        drawUnlessShown(DrawState::Normal);
}

// Leaving with the button still pressed redraws Focused, and without a press Normal, unless Space
// is held.
void XPButtonStates::mouseLeft()
{
    mouseOver_ = false;
    if (spaceDown_ || drawState_ == DrawState::Disabled)
        return;
    if (hasFocus_ || showAsDefault_) {
        if (drawState_ == DrawState::Pressed)
            draw(buttonPressed_ ? DrawState::Focused : DrawState::Normal);
        else if (drawState_ != DrawState::Focused && formActive_)
            draw(DrawState::Focused);
    } else {
        drawUnlessShown(DrawState::Normal);
    }
}

void XPButtonStates::parentActivated()
{
    formActive_ = true;
    if (enabled_) {
        if (mouseOver_)
            drawUnlessShown(DrawState::Hot);
        else if (hasFocus_ || showAsDefault_)
            draw(DrawState::Focused);
    }
    // active is passed by reference, so handlers may change it, but its value is not read back
    // here.
    int active = 1;
    if (hooks_.formActivate)
        hooks_.formActivate(active);
}

void XPButtonStates::parentDeactivated()
{
    formActive_ = false;
    buttonPressed_ = false;
    leftButtonDown_ = false;
    spaceDown_ = false;
    if (enabled_)
        drawUnlessShown(DrawState::Normal);
    int active = 0;
    if (hooks_.formActivate)
        hooks_.formActivate(active);
}

void XPButtonStates::setEnabled(bool enabled)
{
    enabled_ = enabled;
    // Clearing drawingSuspended_ here means an enable change made during loading already paints.
    drawingSuspended_ = false;
    if (mouseOver_ && enabled)
        draw(DrawState::Hot);
    else if (showAsDefault_ && enabled)
        draw(DrawState::Focused);
    else
        drawUnlessShown(enabled ? DrawState::Normal : DrawState::Disabled);
}

}  // namespace orv::controls
