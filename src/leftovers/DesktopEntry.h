#pragma once
// The keys of a desktop entry file (.desktop) that the finder reads, and
// what the Exec line of a launcher made by Wine's menu builder says: the
// prefix (env WINEPREFIX="..."), the shortcut or program it starts, or the
// file type (start /ProgIDOpen <ProgID>) it opens.

#include <QString>
#include <QStringList>

namespace orv::leftovers {

struct DesktopEntry {
    QString exec;      // Exec, string escapes undone
    QString path;      // Path (the working folder)
    QString icon;      // Icon
    QString mimeType;  // MimeType
    bool valid = false;  // the file was read and holds a [Desktop Entry] group

    // Reads the [Desktop Entry] group of a file (localised keys ignored).
    static DesktopEntry read(const QString& file);
    // The same from the file's bytes.
    static DesktopEntry parse(const QByteArray& bytes);
};

// Splits an Exec value into its arguments: words separated by blanks,
// double quotes grouping (\" \` \$ \\ escaped inside), a backslash outside
// quotes escaping the next character, as the menu builder writes them.
QStringList splitExec(const QString& exec);

// What a Wine launcher's Exec starts.
struct WineExec {
    bool isWine = false;  // a Wine program is started (wine, wine-stable, wine64, ...)
    QString program;      // its file name as written ("wine-stable")
    QString prefix;       // WINEPREFIX as written; empty when not set (Wine's default prefix)
    QString target;       // the shortcut (.lnk) or program, as written (Windows or Linux path)
    QString progId;       // start /ProgIDOpen <ProgID>: the file type's ProgID
};
WineExec parseWineExec(const QString& exec);

}  // namespace orv::leftovers
