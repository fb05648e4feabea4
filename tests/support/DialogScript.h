#pragma once
// Replaces the modal-window runner (DialogRunner.h) for the lifetime of the
// object. Each window that a command opens modally is noted by its object
// name, shown and made active, and handed to the action scripted for that
// name, which works its real controls (clicks, typing). Whatever the action
// leaves open is closed, so the command that opened the window goes on and
// returns; a window that deletes itself when closed is deleted then, as
// QDialog::exec() would. No event loop is nested: a failed check inside an
// action fails the test at once instead of leaving a window waiting for a
// time-out.
//
// The script is strict: a step scripted with next() or always() whose window
// never opened fails the test when the script ends, and a window named with
// never() fails it as soon as it opens. A window opened with nothing scripted
// for it is closed at once and noted in leftOpen.

#include "ui/DialogRunner.h"

#include <QHash>
#include <QQueue>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>

class QDialog;

namespace orv::test {

class DialogScript {
public:
    using Action = std::function<void(QDialog&)>;

    DialogScript();
    ~DialogScript();
    DialogScript(const DialogScript&) = delete;
    DialogScript& operator=(const DialogScript&) = delete;

    // The next window named objectName runs action; several queued actions
    // for one name run one per window, in order.
    void next(const QString& objectName, Action action);
    // Every window named objectName with no queued action runs action; at
    // least one such window has to open.
    void always(const QString& objectName, Action action);
    // No window named objectName may open.
    void never(const QString& objectName);

    // Object names of the windows opened, in order.
    QStringList opened;
    // Object names of the windows that the actions left open (closed here).
    QStringList leftOpen;
    // Whether a window could not be made active before its action ran.
    bool activationFailed = false;

private:
    int run(QDialog& dialog);

    QHash<QString, QQueue<Action>> queued_;
    QHash<QString, Action> always_;
    QSet<QString> alwaysUsed_;
    QSet<QString> never_;
    ui::DialogRunner previous_;
};

}  // namespace orv::test
