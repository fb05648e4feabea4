#pragma once
// What a test sees of a registry store's files from outside the store code:
// the files of the store that this process still has open although another
// process deleted them, and SQLite's own verdict on a file.

#include "store/Sqlite.h"

#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>

#include <unistd.h>

namespace orv::test {

// The files below folder that this process holds open after they were
// deleted ("/path/machine.db-wal (deleted)" in /proc/self/fd): a store
// connection that writes into such a file writes where nobody else looks.
inline QStringList unlinkedStoreFiles(const QString& folder)
{
    const QByteArray prefix = QFile::encodeName(QDir(folder).canonicalPath()) + '/';
    QStringList unlinked;
    const QDir fds(QStringLiteral("/proc/self/fd"));
    for (const QString& fd : fds.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
        char target[4096];
        const ssize_t length = ::readlink(QFile::encodeName(fds.filePath(fd)).constData(), target, sizeof target);
        if (length <= 0 || length == static_cast<ssize_t>(sizeof target))
            continue;
        const QByteArray path(target, static_cast<qsizetype>(length));
        if (path.startsWith(prefix) && path.endsWith(" (deleted)"))
            unlinked << QFile::decodeName(path);
    }
    return unlinked;
}

// "ok", or what PRAGMA integrity_check found (or why it could not run).
inline QString storeIntegrity(const QString& path)
{
    store::sqlite::Database db;
    if (db.open(QFile::encodeName(path).toStdString(), SQLITE_OPEN_READONLY) != SQLITE_OK)
        return QStringLiteral("cannot open: ") + QString::fromStdString(db.lastError());
    store::sqlite::Statement check;
    if (check.prepare(db, "PRAGMA integrity_check") != SQLITE_OK)
        return QStringLiteral("cannot check: ") + QString::fromStdString(db.lastError());
    QStringList found;
    while (check.step() == SQLITE_ROW)
        found << QString::fromStdString(check.columnText(0));
    return found.isEmpty() ? QStringLiteral("no answer: ") + QString::fromStdString(db.lastError())
                           : found.join(u'\n');
}

}  // namespace orv::test
