/*
 * Hands a path or address to the shell's default open action, shown in a normal window.
 */
#include "ShellOpen.h"

#include "Shell.h"

#include <exception>

namespace orv::platform {

qintptr ShellOpen(const QString& path)
{
    try {
        return ShellExecuteA(nullptr, QString(), path, QString(), QString(), SW_SHOWNORMAL);
    } catch (const std::exception&) {
        return 0;
    }
}

void OpenURL(const QString& address, QObject* owner)
{
    // Unlike ShellOpen, the result is discarded and nothing is caught.
    ShellExecuteA(owner, QString(), address, QStringLiteral(""), QString(), SW_SHOWNORMAL);
}

}  // namespace orv::platform
