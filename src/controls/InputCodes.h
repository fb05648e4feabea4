/*
 * Turns Qt mouse buttons and keyboard modifiers into the small integer codes the controls' events
 * carry, and names the key codes they compare against.
 */
#pragma once
// Mouse buttons, shift keys and key codes as the controls' events report
// them (left 1, right 2, middle 4; shift 1, ctrl 2, alt 4).

#include <Qt>

namespace orv::controls {

enum MouseButtonCode : short { kLeftButton = 1, kRightButton = 2, kMiddleButton = 4 };
enum ShiftCode : short { kShiftMask = 1, kCtrlMask = 2, kAltMask = 4 };
enum KeyCode : int { kKeyEnter = 13, kKeySpace = 32, kKeyLeft = 37, kKeyUp = 38, kKeyRight = 39, kKeyDown = 40 };

inline short buttonCode(Qt::MouseButton button)
{
    switch (button) {
    case Qt::LeftButton: return kLeftButton;
    case Qt::RightButton: return kRightButton;
    case Qt::MiddleButton: return kMiddleButton;
    // Buttons other than the three listed give 0.
    default: return 0;
    }
}

// A mask of all held buttons; for example, left and middle held together give 1 | 4 = 5.
inline short buttonsCode(Qt::MouseButtons buttons)
{
    short code = 0;
    if (buttons & Qt::LeftButton)
        code |= kLeftButton;
    if (buttons & Qt::RightButton)
        code |= kRightButton;
    if (buttons & Qt::MiddleButton)
        code |= kMiddleButton;
    return code;
}

// Only Shift, Ctrl and Alt count; Shift and Ctrl together give 3, and Meta and keypad flags are
// ignored.
inline short shiftCode(Qt::KeyboardModifiers modifiers)
{
    short code = 0;
    if (modifiers & Qt::ShiftModifier)
        code |= kShiftMask;
    if (modifiers & Qt::ControlModifier)
        code |= kCtrlMask;
    if (modifiers & Qt::AltModifier)
        code |= kAltMask;
    return code;
}

}  // namespace orv::controls
