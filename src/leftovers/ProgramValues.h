#pragma once
// The values of an uninstall entry that say where its program lives, read
// from the current registry (the other programs that are still registered)
// or from the automatic backup of a removed entry.

#include "product/RegistryOrigin.h"

#include <QList>
#include <QString>

namespace orv::leftovers {

struct ProgramValues {
    QString key;  // the entry's subkey name under the uninstall key
    QString displayName;
    QString installLocation;
    QString uninstallString;
    QString displayIcon;
    QString modifyPath;
};

// Every entry of the uninstall key of the current registry (for a Wine
// prefix, the merged view of its uninstall keys). False with *error when
// the key cannot be read; a registry without the key has no entries.
bool readRegisteredPrograms(QList<ProgramValues>& out, QString* error);

// The values of the entry key of the current registry's uninstall key;
// false when it has no such entry.
bool readRegisteredProgram(const QString& key, ProgramValues& out);

// The command that opens a file type (the ProgID's shell\open\command),
// from the current registry; empty when it has none.
QString openCommandOf(const QString& progId);

// A removed entry as its automatic backup keeps it.
struct RemovedProgram {
    ProgramValues values;
    product::RegistryOrigin origin;
    bool hasOrigin = false;  // the backup records the registry it was taken from
};

// Reads an automatic removal backup (a registry file holding the entry's
// key under the uninstall key). False with *error when the file cannot be
// read, does not parse, or holds no uninstall entry.
bool readRemovalBackup(const QString& file, RemovedProgram& out, QString* error);

}  // namespace orv::leftovers
