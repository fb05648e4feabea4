#pragma once
// Shortcuts to the program: XDG launcher files named "Orvintale Uninstaller".
// The folder is given as a parent folder macro and a folder relative to it,
// in the Windows form the setup toolkit takes:
//   "$(Start Menu)" + "Programs"           -> $XDG_DATA_HOME/applications
//   "$(Programs)"   + "..\..\Desktop"      -> the XDG desktop folder
//   "$(Programs)"   + "StartUp"            -> $XDG_CONFIG_HOME/autostart
//   "$(Programs)"   + "..\..\Application Data\Microsoft\Internet Explorer\Quick Launch"
//                                          -> "Quick Launch" in the program's folder

#include <QString>

namespace orv::platform {

inline const QString kShortcutFileName = QStringLiteral("orvintale-uninstaller.desktop");

// The Linux folder for a parent macro and relative folder; empty when the
// pair names no place a shortcut can go. Text after a NUL is ignored.
QString shortcutFolder(const QString& parentFolder, const QString& folderName);

// Writes a launcher named linkName that starts target with arguments into the
// folder that parentFolder and folderName name, creating the folder. Returns
// nonzero when the file was written. privateFlag is accepted for the caller's
// sake; shortcuts are always the current user's.
int fCreateShellLink(const QString& folderName, const QString& linkName, const QString& target,
                     const QString& arguments, int privateFlag, const QString& parentFolder);

}  // namespace orv::platform
