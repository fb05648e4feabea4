#pragma once
// What the finder never proposes: the system's folders (a drive root,
// windows, Program Files, Program Files (x86), ProgramData, users and each
// user's profile with its standard folders; the home folder and its
// standard folders), anything outside the prefix or the home folder or
// reached through a link that leaves them, and anything that a still
// registered program's InstallLocation, UninstallString, DisplayIcon or
// ModifyPath lies in, or that lies in one of them.

#include "leftovers/LeftoverPlaces.h"
#include "leftovers/PathMap.h"
#include "leftovers/ProgramValues.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace orv::leftovers {

class ProtectedPaths {
public:
    ProtectedPaths(const PathMap& paths, const LeftoverPlaces& places, const QList<ProgramValues>& registered);

    // Whether path (a folder or a file, as PathMap gives it) is a system
    // folder.
    bool isSystemFolder(const QString& path) const;
    // Whether path lies where a program's files may be proposed: inside the
    // prefix's drive C (on a prefix) or the home folder (on the store).
    bool isInsideRoot(const QString& path) const;
    // Whether a registered program's path lies in path, or path lies in one
    // of them. The registered paths are compared as text (PathMap's quick
    // paths); path is given as it is and, where it differs, as text too.
    bool isUsedByRegistered(const QString& path, const QString& asText = {}) const;
    // Whether a program's folder (or file) may be proposed: inside the
    // root, no system folder, used by no registered program.
    bool mayPropose(const QString& path, const QString& asText = {}) const;

    const QStringList& registeredPaths() const { return registered_; }

private:
    QString relativeToRoot(const QString& path) const;

    const PathMap& paths_;
    LeftoverPlaces places_;
    QString root_;             // the prefix's drive C, or the home folder
    QStringList homeFolders_;  // the home's standard folders (store)
    QStringList ownFolders_;   // the program's own folder and the store (store)
    QStringList driveRoots_;   // the prefix's drives
    QStringList registered_;   // the registered programs' paths and folders, as text
};

}  // namespace orv::leftovers
