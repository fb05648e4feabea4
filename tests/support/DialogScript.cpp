/*
 * Scripts modal dialogs for tests: while a DialogScript lives, it replaces the dialog runner, so
 * each dialog shown goes to run instead of a real event loop. next queues one action per opening
 * of a window with the given object name, always sets a fallback action for that name, and never
 * marks names that must not open. run records each opening, shows the dialog, waits until it is
 * active, applies the action and rejects a window still visible. The destructor restores the
 * previous runner and fails the script for queued steps that never ran or always-entries never
 * used.
 */
#include "support/DialogScript.h"

#include "support/ScriptFailure.h"

#include <QDialog>
#include <QPointer>
#include <QTest>

namespace orv::test {

DialogScript::DialogScript()
{
    previous_ = ui::setDialogRunner([this](QDialog& dialog) { return run(dialog); });
}

DialogScript::~DialogScript()
{
    ui::setDialogRunner(std::move(previous_));
    for (auto it = queued_.cbegin(); it != queued_.cend(); ++it) {
        if (!it->isEmpty())
            failScript(QStringLiteral("DialogScript: %1 step(s) scripted for the window \"%2\" never ran: "
                                      "the window opened %3 time(s)")
                           .arg(it->size())
                           .arg(it.key())
                           .arg(opened.count(it.key())));
    }
    for (auto it = always_.cbegin(); it != always_.cend(); ++it) {
        if (!alwaysUsed_.contains(it.key()))
            failScript(QStringLiteral("DialogScript: the window \"%1\" was scripted but never opened").arg(it.key()));
    }
}

void DialogScript::next(const QString& objectName, Action action)
{
    queued_[objectName].enqueue(std::move(action));
}

void DialogScript::always(const QString& objectName, Action action)
{
    always_.insert(objectName, std::move(action));
}

void DialogScript::never(const QString& objectName)
{
    never_.insert(objectName);
}

int DialogScript::run(QDialog& dialog)
{
    const QString name = dialog.objectName();
    opened.append(name);
    if (never_.contains(name))
        failScript(QStringLiteral("DialogScript: the window \"%1\" opened, which must not open").arg(name));
    QPointer<QDialog> window(&dialog);
    // As QDialog::exec() does: a window that deletes itself when closed lives
    // until the run ends, so an action may still look at it after closing it.
    const bool deleteOnClose = dialog.testAttribute(Qt::WA_DeleteOnClose);
    dialog.setAttribute(Qt::WA_DeleteOnClose, false);
    int result = QDialog::Rejected;
    const QMetaObject::Connection finished =
        QObject::connect(&dialog, &QDialog::finished, [&result](int code) { result = code; });

    dialog.show();
    dialog.activateWindow();
    // Waiting for the window handle to be active is not enough: it counts as
    // active while its owner still has the focus.
    if (!QTest::qWaitFor([&] { return window && window->isActiveWindow() && window->windowHandle()->isExposed(); }))
        activationFailed = true;

    Action action;
    // Queued actions are used first, in order; the always action serves a name only once its queue
    // is empty.
    if (auto it = queued_.find(name); it != queued_.end() && !it->isEmpty()) {
        action = it->dequeue();
    } else if (always_.contains(name)) {
        action = always_.value(name);
        alwaysUsed_.insert(name);
    }
    if (action && window)
        action(*window);

    if (window && window->isVisible()) {
        leftOpen.append(name);
        window->reject();
    }
    if (window) {
        QObject::disconnect(finished);
        // With the finished handler disconnected, the window's own result is returned, whether the
        // action or the reject above set it.
        result = window->result();
        if (deleteOnClose)
            delete window.data();
    }
    return result;
}

}  // namespace orv::test
