#pragma once
// Opens a test window the way a person finds it: shown, active, and the
// mouse pointer resting in its bottom-right corner, away from the controls.

#include <QTest>
#include <QWidget>
#include <QWindow>

namespace orv::test {

inline bool openWithPointerParked(QWidget& window)
{
    window.show();
    window.activateWindow();
    if (!QTest::qWaitForWindowActive(&window))
        return false;
    // Two moves, since a move to where the pointer already is reports nothing.
    const QPoint corner(window.width() - 10, window.height() - 10);
    QTest::mouseMove(window.windowHandle(), corner);
    QTest::mouseMove(window.windowHandle(), corner + QPoint(1, 1));
    return true;
}

}  // namespace orv::test
