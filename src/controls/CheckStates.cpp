/*
 * Applies the check box rules to plain state, with no widgets. Mouse input, toggle and enabling
 * change value_ and picture_, and each calls show() to choose the picture for the situation and
 * the current value. timerRunning_ decides whether tick() may swap in the hover picture. The Hooks
 * pass MouseDown, Click and DblClick back out and ask the widget for a tick.
 */
#include "controls/CheckStates.h"

#include "controls/InputCodes.h"

namespace orv::controls {

CheckStates::CheckStates(Hooks hooks) : hooks_(std::move(hooks)) {}

int CheckStates::toggled(int value)
{
    switch (value) {
    case 0: return 1;
    case 1:
    // Greyed toggles to unchecked, not to checked.
    case 2: return 0;
    default: return value;
    }
}

void CheckStates::show(CheckSituation situation)
{
    // For a value outside 0 to 2 no picture exists, so the previous picture stays.
    if (const auto picture = checkPictureFor(situation, value_))
        picture_ = picture;
}

void CheckStates::startTimer()
{
    timerRunning_ = true;
    if (hooks_.timerStarted)
        hooks_.timerStarted();
}

void CheckStates::setValue(int value)
{
    value_ = value;
    show(enabled_ ? CheckSituation::Idle : CheckSituation::Disabled);
}

int CheckStates::readValue()
{
    show(enabled_ ? CheckSituation::Idle : CheckSituation::Disabled);
    return value_;
}

void CheckStates::setEnabled(bool enabled)
{
    enabled_ = enabled;
    if (enabled) {
        show(CheckSituation::Idle);
        // When enabled outside user mode, no timer starts, so the hover picture never appears.
        if (userMode_)
            startTimer();
    } else {
        show(CheckSituation::Disabled);
        timerRunning_ = false;
    }
}

void CheckStates::tick()
{
    // Does not clear timerRunning_, so after one start, ticks keep working until a press or
    // disable.
    if (!timerRunning_ || !enabled_)
        return;
    show(mouseOver_ ? CheckSituation::Mouseover : CheckSituation::Idle);
}

void CheckStates::mouseDown(short button, short shift, float x, float y)
{
    if (!enabled_)
        return;
    // The hook fires even for the right button, which neither toggles nor changes the picture.
    if (hooks_.mouseDown)
        hooks_.mouseDown(button, shift, x, y);
    if (button == kRightButton)
        return;
    // Stopping the timer keeps a hover tick from replacing the pushed picture while the button is
    // held.
    timerRunning_ = false;
    show(CheckSituation::Pushed);  // the value from before the press
    // The value changes on press; the picture of the new value appears only at the first tick
    // after mouseUp.
    value_ = toggled(value_);
}

void CheckStates::mouseUp(short button)
{
    if (button == kRightButton || !enabled_)
        return;
    // The timer is started before the event is raised, so that a handler
    // may close the window; the first tick comes after the handler.
    startTimer();
    if (hooks_.click)
        hooks_.click();
}

void CheckStates::doubleClick()
{
    if (enabled_ && hooks_.dblClick)
        hooks_.dblClick();
}

void CheckStates::toggle()
{
    if (!enabled_)
        return;
    value_ = toggled(value_);
    show(CheckSituation::Idle);
    startTimer();
    if (hooks_.click)
        hooks_.click();
}

}  // namespace orv::controls
