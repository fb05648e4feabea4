/*
 * Hands a path or web address to platform::ShellExecuteA with the default action, shown normally;
 * ShellOpen turns a thrown std::exception into 0, and OpenURL ignores the result.
 */
#include "ui/ShellOpen.h"

#include "platform/Shell.h"

#include <exception>

namespace orv::ui {

qintptr ShellOpen(const QString& path)
{
    try {
        return platform::ShellExecuteA(nullptr, QString(), path, QString(), QString(), platform::SW_SHOWNORMAL);
    } catch (const std::exception&) {
        return 0;
    }
}

void OpenURL(const QString& address, QObject* owner)
{
    platform::ShellExecuteA(owner, QString(), address, QStringLiteral(""), QString(), platform::SW_SHOWNORMAL);
}

}  // namespace orv::ui
