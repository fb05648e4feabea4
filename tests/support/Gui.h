#pragma once
// Driving windows as a person would: clicks delivered through the window
// system, menus chosen by their captions, typing into the focused control.

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QPoint>
#include <QString>
#include <QTest>
#include <QWidget>
#include <QWindow>

namespace orv::test {

// Shows the window and makes it the active one, as a person's click would.
inline bool showActive(QWidget* window)
{
    window->show();
    window->activateWindow();
    return QTest::qWaitForWindowActive(window);
}

// A left click as the window system delivers it: the pointer moves over the
// widget, then the button goes down and up. at defaults to a point near the
// left edge, halfway down (inside a caption of the self-drawn button).
inline void click(QWidget* widget, QPoint at = QPoint(-1, -1))
{
    QWidget* top = widget->window();
    QWindow* window = top->windowHandle();
    if (at == QPoint(-1, -1))
        at = QPoint(qMin(6, widget->width() / 2), widget->height() / 2);
    const QPoint p = widget->mapTo(top, at);
    if (!window) {
        QTest::mouseClick(widget, Qt::LeftButton, {}, at);
        return;
    }
    QTest::mouseMove(window, p - QPoint(1, 1));
    QTest::mouseMove(window, p);
    QTest::mousePress(window, Qt::LeftButton, {}, p);
    QTest::mouseRelease(window, Qt::LeftButton, {}, p);
}

// The child of holder with this object name and type; null when missing.
template <typename T>
T* child(const QObject* holder, const QString& objectName)
{
    return holder ? holder->findChild<T*>(objectName) : nullptr;
}

// The control of form with this object name and type, as a test reaches a
// window's controls (the window keeps them to itself). Stops the test with a
// message when the form has none.
template <typename T>
T* control(const QObject& form, const QString& objectName)
{
    T* found = form.findChild<T*>(objectName);
    if (!found)
        qFatal("%s has no control \"%s\" of the type asked for", qPrintable(form.objectName()), qPrintable(objectName));
    return found;
}

inline QAction* actionIn(const QWidget* holder, const QString& text)
{
    for (QAction* action : holder->actions())
        if (action->text() == text)
            return action;
    return nullptr;
}

// Chooses an item of a menu or menu bar by its path of captions
// ("View/Small Icon"), clicking each step with the mouse. Returns false when
// a step is missing.
inline bool choose(QWidget* holder, const QString& path)
{
    const QStringList steps = path.split(u'/');
    QWidget* current = holder;
    for (const QString& step : steps) {
        QAction* action = actionIn(current, step);
        if (!action)
            return false;
        QRect where;
        if (auto* bar = qobject_cast<QMenuBar*>(current))
            where = bar->actionGeometry(action);
        else if (auto* menu = qobject_cast<QMenu*>(current))
            where = menu->actionGeometry(action);
        if (!where.isValid())
            return false;
        QTest::mouseMove(current, where.center());
        QTest::mouseClick(current, Qt::LeftButton, {}, where.center());
        if (action->menu()) {
            if (!QTest::qWaitFor([&] { return action->menu()->isVisible(); }, 1000))
                return false;
            current = action->menu();
        }
    }
    return true;
}

}  // namespace orv::test
