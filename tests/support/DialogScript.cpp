#include "support/DialogScript.h"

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
}

void DialogScript::next(const QString& objectName, Action action)
{
    queued_[objectName].enqueue(std::move(action));
}

void DialogScript::always(const QString& objectName, Action action)
{
    always_.insert(objectName, std::move(action));
}

int DialogScript::run(QDialog& dialog)
{
    const QString name = dialog.objectName();
    opened.append(name);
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
    if (auto it = queued_.find(name); it != queued_.end() && !it->isEmpty())
        action = it->dequeue();
    else
        action = always_.value(name);
    if (action && window)
        action(*window);

    if (window && window->isVisible()) {
        leftOpen.append(name);
        window->reject();
    }
    if (window) {
        QObject::disconnect(finished);
        result = window->result();
        if (deleteOnClose)
            delete window.data();
    }
    return result;
}

}  // namespace orv::test
