#pragma once
// A Windows shortcut (.lnk) read with liblnk: where it points.

#include <QString>

namespace orv::leftovers {

struct ShellLinkFile {
    QString localPath;         // the target's path on its volume ("C:\App\app.exe"); empty when not recorded
    QString relativePath;      // the target relative to the shortcut's folder
    QString workingDirectory;  // the target's working folder
    QString error;             // why the file could not be read; empty when it was

    bool ok() const { return error.isEmpty(); }
    // Reads the shortcut in file (a Linux path).
    static ShellLinkFile read(const QString& file);
};

}  // namespace orv::leftovers
