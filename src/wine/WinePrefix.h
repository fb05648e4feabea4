#pragma once
// Finding the Wine prefixes of a user: the folders that hold system.reg and
// user.reg in the places Wine, the prefix managers and game launchers keep
// them, each with the number of programs the list would show.

#include <QList>
#include <QString>
#include <QStringList>

namespace orv::wine {

struct WinePrefixFound {
    QString path;   // the prefix folder
    QString place;  // where it was found, for people: "Wine", "Steam (Proton), app 620", ...
    int programs = -1;  // listed programs; -1 when its registry cannot be read
};

// Takes "--wine-prefix DIR" (or "--wine-prefix=DIR") out of arguments and
// puts DIR into prefix (left as it is when the option is absent). False
// when the option stands without a folder.
bool takeWinePrefixArgument(QStringList& arguments, QString& prefix);

// Whether folder is a Wine prefix (it holds system.reg and user.reg).
bool isWinePrefix(const QString& folder);

// The prefixes below home, each once (by its real path), in the order of
// the places: $WINEPREFIX, ~/.wine, winetricks' prefixes, Bottles (also as
// a Flatpak), Lutris' and Heroic's game folders, PlayOnLinux, CrossOver, and
// Proton's compatdata/<app>/pfx of every Steam library (Steam also as a
// Flatpak). Counts each prefix's programs when countPrograms is set.
QList<WinePrefixFound> findWinePrefixes(const QString& home, bool countPrograms = true);

// The number of programs the list shows for the prefix (entries of its
// uninstall view with a display name); -1 when its registry cannot be read.
int countWinePrograms(const QString& prefix);

}  // namespace orv::wine
