#pragma once
// Driving the main window as a person would: clicks through the window
// system on its buttons, menus and list, a recorder in place of the windows
// its commands open, and a watcher that notes and closes each modal dialog.

#include "CommandTargets.h"
#include "Fixtures.h"
#include "FrmMain.h"
#include "ListView.h"
#include "XPButton.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDialog>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include <functional>
#include <stdexcept>

namespace orv::test {

// The three entries the main window tests list.
inline bool addSampleEntries()
{
    return addEntry(QStringLiteral("beta"), {{"DisplayName", "Beta Tool"}}) &&
           addEntry(QStringLiteral("alpha"), {{"DisplayName", "Alpha Suite"}}) &&
           addEntry(QStringLiteral("gamma"), {{"DisplayName", "gamma player"}});
}

// Shows the window and makes it the active one, as a person's click would.
inline bool showActive(QWidget* window)
{
    window->show();
    window->activateWindow();
    return QTest::qWaitForWindowActive(window);
}

// Closes the main window and waits until it has been destroyed.
inline bool closeMainWindow(QPointer<app::FrmMain>& window)
{
    if (window)
        window->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return QTest::qWaitFor([&] { return window.isNull(); });
}

// Notes every call that reaches another window, by the name of what it
// reaches; the names in `failing` raise an error after being noted.
class RecordingTargets : public app::CommandTargets {
public:
    QStringList calls;
    QStringList failing;

    void Show_FormUninstall(app::FrmMain&) override { note(QStringLiteral("Show_FormUninstall")); }
    void MnuEditEntry_Click(app::FrmMain&) override { note(QStringLiteral("MnuEditEntry_Click")); }
    void MnuHapusEntry_Click(app::FrmMain&) override { note(QStringLiteral("MnuHapusEntry_Click")); }
    void showInformasi(app::FrmMain&) override { note(QStringLiteral("frmInformasi")); }
    void showEntryBaru(app::FrmMain&) override { note(QStringLiteral("FrmEntryBaru")); }
    void showRequest(app::FrmMain&) override { note(QStringLiteral("frmrequest")); }
    void showPilihLaporan(app::FrmMain&) override { note(QStringLiteral("FrmPilihLaporan")); }
    void Backup_Registry(app::FrmMain&) override { note(QStringLiteral("Backup_Registry")); }
    void showBackupRegistry(app::FrmMain&) override { note(QStringLiteral("FrmBackupRegistry")); }
    void kembalikan_registry() override { note(QStringLiteral("kembalikan_registry")); }
    void Hapus() override { note(QStringLiteral("Hapus")); }
    void repaintBackupTree() override { note(QStringLiteral("repaintBackupTree")); }
    void panggil_Nodes() override { note(QStringLiteral("panggil_Nodes")); }
    void showTweak(app::FrmMain&) override { note(QStringLiteral("frmtweak")); }
    void showPassword(app::FrmMain&) override { note(QStringLiteral("frmPassword")); }

private:
    void note(const QString& name)
    {
        calls.append(name);
        if (failing.contains(name))
            throw std::runtime_error("failure raised by " + name.toStdString());
    }
};

// While it exists, every modal dialog that opens is noted in `seen` by its
// object name and handed to `inside`, which acts in it; a dialog still open
// afterwards is closed, so the command that opened it returns.
class ModalWatcher {
public:
    using Action = std::function<void(QDialog*)>;

    explicit ModalWatcher(QStringList* seen, Action inside = {}) : seen_(seen), inside_(std::move(inside))
    {
        timer_.setInterval(5);
        QObject::connect(&timer_, &QTimer::timeout, [this] { poll(); });
        timer_.start();
    }
    void setInside(Action inside) { inside_ = std::move(inside); }
    bool failed() const { return failed_; }

private:
    void poll()
    {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog || dialog == handling_)
            return;
        handling_ = dialog;
        seen_->append(dialog->objectName());
        if (inside_) {
            if (!QTest::qWaitForWindowActive(dialog))
                failed_ = true;
            else
                inside_(dialog);
        }
        if (dialog && dialog->isVisible())
            dialog->close();
    }

    QStringList* seen_;
    Action inside_;
    QTimer timer_;
    QPointer<QDialog> handling_;
    bool failed_ = false;
};

// A click as the window system delivers it: the pointer moves over the
// widget, then the left button goes down and up.
inline void click(QWidget* widget, QPoint at = QPoint(-1, -1))
{
    QWidget* top = widget->window();
    QWindow* window = top->windowHandle();
    if (at == QPoint(-1, -1))
        at = QPoint(6, widget->height() / 2);
    const QPoint p = widget->mapTo(top, at);
    QTest::mouseMove(window, p - QPoint(1, 1));
    QTest::mouseMove(window, p);
    QTest::mousePress(window, Qt::LeftButton, {}, p);
    QTest::mouseRelease(window, Qt::LeftButton, {}, p);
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
        if (action->menu()) {
            // Opening a menu or submenu by a click on its entry.
            QTest::mouseMove(current, where.center());
            QTest::mouseClick(current, Qt::LeftButton, {}, where.center());
            if (!QTest::qWaitFor([&] { return action->menu()->isVisible(); }, 1000))
                return false;
            current = action->menu();
        } else {
            QTest::mouseMove(current, where.center());
            QTest::mouseClick(current, Qt::LeftButton, {}, where.center());
        }
    }
    return true;
}

// The rectangle of the list's first row in the details view.
inline QRect firstRow(app::FrmMain& main)
{
    QAbstractItemView* view = main.lstview->itemView();
    return view->visualRect(view->model()->index(0, 0));
}

// The list's empty space below its rows, in viewport coordinates.
inline QPoint emptySpace(app::FrmMain& main)
{
    QWidget* viewport = main.lstview->itemView()->viewport();
    return QPoint(viewport->width() / 2, viewport->height() - 4);
}

inline void pressOnList(app::FrmMain& main, Qt::MouseButton button, QPoint at)
{
    QWidget* viewport = main.lstview->itemView()->viewport();
    QTest::mousePress(viewport, button, {}, at);
    QTest::mouseRelease(viewport, button, {}, at);
}

inline void selectFirstRow(app::FrmMain& main) { pressOnList(main, Qt::LeftButton, firstRow(main).center()); }

}  // namespace orv::test
