/*
 * Runs a callable and turns any exception into a false return, adding a critical message box only
 * in Show mode.
 */
#include "platform/Guarded.h"

#include "platform/MessageBox.h"

#include <QString>

#include <exception>

namespace orv::platform {

bool runGuarded(const std::function<void()>& work, ErrorMode mode)
{
    QString error;
    try {
        work();
        return true;
    } catch (const std::exception& e) {
        error = QString::fromUtf8(e.what());
    } catch (...) {
        error = QStringLiteral("An unexpected error occurred.");
    }
    if (mode == ErrorMode::Show) {
        // An exception whose what() text is empty still gets a readable message.
        if (error.isEmpty())
            error = QStringLiteral("An unexpected error occurred.");
        // The message box itself must not throw out of here either.
        try {
            MsgBox(error, MsgButtons::Ok, MsgIcon::Critical);
        } catch (...) {
        }
    }
    return false;
}

}  // namespace orv::platform
