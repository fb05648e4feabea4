/*
 * Maps each of the four shortcut places to a parent folder macro and a folder below it. The
 * shortcut named after the program is then created there through the shell link function, which
 * returns nonzero on success.
 */
#include "options/ShortcutPlaces.h"

#include "platform/ShellLink.h"

namespace orv::options {

ShortcutFolder shortcutFolderFor(ShortcutPlace place)
{
    switch (place) {
    case ShortcutPlace::StartMenu: return {QStringLiteral("$(Start Menu)"), QStringLiteral("Programs")};
    case ShortcutPlace::Desktop: return {QStringLiteral("$(Programs)"), QStringLiteral("..\\..\\Desktop")};
    case ShortcutPlace::QuickLaunch:
        return {QStringLiteral("$(Programs)"),
                QStringLiteral("..\\..\\Application Data\\Microsoft\\Internet Explorer\\Quick Launch")};
    case ShortcutPlace::StartUp: return {QStringLiteral("$(Programs)"), QStringLiteral("StartUp")};
    }
    // Reached only for a value outside the enum, and it gives empty folder strings.
    return {};
}

int createProgramShortcut(ShortcutPlace place, const QString& target)
{
    const ShortcutFolder folder = shortcutFolderFor(place);
    const QString nul(QChar(u'\0'));
    return platform::fCreateShellLink(folder.folderName + nul, QStringLiteral("Orvintale Uninstaller"), target, nul,
                                      -1, folder.parentFolder);
}

}  // namespace orv::options
