/*
 * Every modal dialog goes through one replaceable runner held in a function-local static, and
 * runModal falls back to exec() while no runner is installed.
 */
#include "ui/DialogRunner.h"

#include <QDialog>

namespace orv::ui {
namespace {

DialogRunner& installed()
{
    static DialogRunner runner;
    return runner;
}

}  // namespace

int runModal(QDialog& dialog)
{
    dialog.setWindowModality(Qt::ApplicationModal);
    if (const DialogRunner& runner = installed())
        return runner(dialog);
    return dialog.exec();
}

DialogRunner setDialogRunner(DialogRunner runner)
{
    // The moved-from slot is reassigned immediately afterwards, so its leftover state never
    // matters.
    DialogRunner previous = std::move(installed());
    installed() = std::move(runner);
    return previous;
}

}  // namespace orv::ui
