#pragma once
// Moving a dialog by its background: the dialogs call DragForm from their
// mouse-press handlers, whatever button is pressed, and the window manager
// then moves the window with the pointer as if its title bar had been
// grabbed.

class QWidget;

namespace orv::ui {

// Releases any mouse grab and asks the window system to move window's
// top-level window interactively. Does nothing for a window that has no
// native window yet or where the window system offers no move request.
void DragForm(QWidget* window);

}  // namespace orv::ui
