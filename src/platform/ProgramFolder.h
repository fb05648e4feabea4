#pragma once
// The program's own folder (App.Path) and executable name
// (App.EXEName). The temporary file, the backup folder, the manifest and the
// messenger batch file live in this folder.

#include <QString>

namespace orv::platform {

// $ORVINTALE_HOME when set and not empty, otherwise
// $XDG_DATA_HOME/orvintale-uninstaller ($XDG_DATA_HOME defaulting to
// ~/.local/share). Missing folders are created, the program's own folder with
// mode 0700 (private to the user); an existing folder is left as it is.
// Never ends with a slash.
QString programFolder();

// Makes the folder path with every missing folder on the way, each created
// with mode 0700 (private to the user, as the XDG base directories ask);
// folders that exist are left as they are. Whether path is a folder after.
bool makePrivateFolder(const QString& path);

// The executable's file name without its folder and without an extension
// ("orvintale-uninstaller"); the name of the running program when a
// QCoreApplication exists, else "orvintale-uninstaller".
QString executableName();

// The file name `name` inside programFolder(), joined with one slash.
QString programFile(const QString& name);

}  // namespace orv::platform
