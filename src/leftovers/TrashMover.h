#pragma once
// Moves leftovers to the desktop's trash (the freedesktop trash, through
// QFile::moveToTrash), so that a file manager restores them. Nothing is
// ever deleted. The home trash ($XDG_DATA_HOME/Trash with its files and
// info folders) is made first when missing, and a move that did not end in
// a trash folder is undone and reported, never taken for a success.

#include "leftovers/LeftoverItem.h"

#include <QString>
#include <QStringList>

namespace orv::leftovers {

struct TrashOutcome {
    QStringList moved;    // the items' paths that are in the trash now
    QStringList trashed;  // where each of them is in the trash, in the same order
    QStringList failed;   // "<path>: <why>" for each item that was not moved
};

class TrashMover {
public:
    // The home trash is the Trash folder of $XDG_DATA_HOME (the user's data
    // folder as Qt finds it, which is where QFile::moveToTrash looks).
    TrashMover();

    // Makes sure the home trash's folders exist; false with *error.
    bool prepare(QString* error) const;
    // Moves one file or folder; false with *error when it was not moved (it
    // is then where it was). *trashedPath gets its place in the trash.
    bool move(const QString& path, QString* trashedPath, QString* error) const;
    // Moves the items in order; a folder to be moved only if empty stays,
    // unreported, when it still holds something once the items before it
    // are gone.
    TrashOutcome moveAll(const LeftoverItems& items) const;

    // What QFile::moveToTrash did with path, which it says it moved to
    // where: true when where is in a trash's files folder (the trash's note
    // then escaped as the freedesktop.org trash format asks). Otherwise the item is moved
    // back to path, the folders and note Qt made for it in the working
    // folder are taken away, and *error says why it was not moved.
    bool settle(const QString& path, const QString& where, QString* trashedPath, QString* error) const;

    // Whether a path lies in a trash's files folder: the home trash's, or a
    // volume's ($topdir/.Trash/$uid/files or $topdir/.Trash-$uid/files).
    bool isInTrash(const QString& path) const;

private:
    // The trash specification keeps the original path in the .trashinfo
    // URL-escaped; Qt 6.4 writes it as it is, which file managers misread
    // for names holding "%" (and cannot restore): it is escaped here.
    static void escapeInfoPath(const QString& trashed, const QString& original);

    QString trash_;
};

}  // namespace orv::leftovers
