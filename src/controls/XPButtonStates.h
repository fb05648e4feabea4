#pragma once
// The rules that move the XP-style push button among its five drawing
// states: mouse, keyboard, focus, access key, the parent window's activation
// and the mouse leaving. Plain state, no widgets: the widget feeds it its
// inputs and does the drawing and raises the events it is asked to.

#include "controls/InputCodes.h"
#include "controls/XPButtonPainter.h"

#include <functional>

namespace orv::controls {

class XPButtonStates {
public:
    struct Hooks {
        std::function<void(DrawState)> paint;  // draw the whole button in this state
        std::function<void()> click;
        std::function<void()> dblClick;
        std::function<void(short button, short shift, float x, float y)> mouseMove;
        std::function<void(int& active)> formActivate;
        std::function<void(bool forward)> moveFocus;  // to the next (true) or previous control
    };

    explicit XPButtonStates(Hooks hooks = {});
    void setHooks(Hooks hooks) { hooks_ = std::move(hooks); }

    // The drawing routine's entry: ignored while drawing is suspended.
    void draw(DrawState state);
    void drawUnlessShown(DrawState state);
    void redraw() { draw(drawState_); }

    void mouseDown(short button);
    void mouseMove(short button, short shift, float x, float y, int width, int height);
    void mouseUp(short button);
    void doubleClick();
    void keyDown(int key);
    void keyUp(int key);
    void gotFocus();
    void lostFocus();
    // True when the caller is to let pending events run and then raise Click.
    bool accessKeyPressed();
    void ambientChanged(const QString& name, bool displayAsDefault);
    void mouseLeft();
    void parentActivated();
    void parentDeactivated();
    void setEnabled(bool enabled);

    void setDrawingSuspended(bool suspended) { drawingSuspended_ = suspended; }
    void setFormActive(bool active) { formActive_ = active; }

    DrawState drawState() const { return drawState_; }
    bool drawingSuspended() const { return drawingSuspended_; }
    short lastButton() const { return lastButton_; }
    bool buttonPressed() const { return buttonPressed_; }
    bool hasFocus() const { return hasFocus_; }
    bool mouseOver() const { return mouseOver_; }
    bool formActive() const { return formActive_; }
    bool spaceDown() const { return spaceDown_; }
    bool leftButtonDown() const { return leftButtonDown_; }
    bool showAsDefault() const { return showAsDefault_; }
    bool enabled() const { return enabled_; }

private:
    void raiseClick();

    Hooks hooks_;
    DrawState drawState_ = DrawState::Disabled;
    bool drawingSuspended_ = true;  // until the stored properties are applied
    short lastButton_ = 0;
    bool buttonPressed_ = false;
    bool hasFocus_ = false;
    bool mouseOver_ = false;
    bool formActive_ = false;
    bool spaceDown_ = false;
    bool leftButtonDown_ = false;
    bool showAsDefault_ = false;
    bool enabled_ = true;
};

}  // namespace orv::controls
