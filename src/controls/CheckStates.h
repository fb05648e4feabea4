#pragma once
// The rules of the image check box: its three values, which of the twelve
// pictures shows in which situation, toggling on mouse down, and the hover
// tick that replaces the picture after the mouse has moved. Plain state, no
// widgets: the check box widget feeds it its inputs.
//
// The hover tick stands for a 10 ms polling timer: it runs only while the
// "timer" is on (enabled, not between mouse down and up), and the widget
// calls tick() when the mouse enters or leaves and shortly after anything
// that shows the idle picture, so nothing runs while the mouse is still.

#include "controls/CheckPictures.h"

#include <functional>

namespace orv::controls {

class CheckStates {
public:
    struct Hooks {
        std::function<void(short button, short shift, float x, float y)> mouseDown;
        std::function<void()> click;
        std::function<void()> dblClick;
        std::function<void()> timerStarted;  // a tick is due
    };

    explicit CheckStates(Hooks hooks = {});
    void setHooks(Hooks hooks) { hooks_ = std::move(hooks); }

    int value() const { return value_; }
    // Stores value and shows its idle (or disabled) picture; a value other
    // than 0, 1 and 2 is stored without changing the picture.
    void setValue(int value);
    // Reading the value shows its idle (or disabled) picture first.
    int readValue();

    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled);
    void setUserMode(bool userMode) { userMode_ = userMode; }

    void mouseDown(short button, short shift, float x, float y);
    void mouseUp(short button);
    void doubleClick();
    // Toggles as a click would, without the pushed picture or MouseDown.
    void toggle();

    void setMouseOver(bool over) { mouseOver_ = over; }
    bool mouseOver() const { return mouseOver_; }
    bool timerRunning() const { return timerRunning_; }
    void tick();

    std::optional<CheckPicture> picture() const { return picture_; }

    static int toggled(int value);

private:
    void show(CheckSituation situation);
    void startTimer();

    Hooks hooks_;
    int value_ = 0;
    bool enabled_ = true;
    bool userMode_ = true;
    bool mouseOver_ = false;
    bool timerRunning_ = false;
    std::optional<CheckPicture> picture_;
};

}  // namespace orv::controls
