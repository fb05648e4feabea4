#pragma once
// The four places the options window can put a shortcut to the program, as
// the parent folder macro and the folder below it that the shortcut
// function takes.

#include <QString>

namespace orv::options {

enum class ShortcutPlace { StartMenu = 1, Desktop = 2, QuickLaunch = 3, StartUp = 4 };

struct ShortcutFolder {
    QString parentFolder;
    QString folderName;
};

ShortcutFolder shortcutFolderFor(ShortcutPlace place);

// Creates the shortcut named "Orvintale Uninstaller" to target in place;
// nonzero when it was written.
int createProgramShortcut(ShortcutPlace place, const QString& target);

}  // namespace orv::options
