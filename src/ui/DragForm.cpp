#include "ui/DragForm.h"

#include <QWidget>
#include <QWindow>

namespace orv::ui {

void DragForm(QWidget* window)
{
    if (!window)
        return;
    // The press that started the drag grabbed the mouse; the window manager
    // takes the pointer over from here.
    if (QWidget* grabber = QWidget::mouseGrabber())
        grabber->releaseMouse();
    if (QWindow* handle = window->window()->windowHandle())
        handle->startSystemMove();
}

}  // namespace orv::ui
