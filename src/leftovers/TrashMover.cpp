/*
 * Moves leftovers to the user's trash with QFile::moveToTrash and checks where they went. move
 * checks the path still exists, ensures the home trash's files and info folders, and moves the
 * item. settle then either undoes a move that missed every trash or percent-escapes the Path line
 * of its .trashinfo note. moveAll runs move over a list, sorting each item into moved, with its
 * trashed path, or failed.
 */
#include "leftovers/TrashMover.h"

#include "leftovers/PathMap.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QUrl>
#include <QStandardPaths>

#include <unistd.h>

namespace orv::leftovers {

// This is the home trash under the generic data folder, resolved like PathMap's paths so isInTrash
// can compare it as text.
TrashMover::TrashMover()
    : trash_(PathMap::resolved(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
                               QStringLiteral("/Trash")))
{
}

bool TrashMover::prepare(QString* error) const
{
    // Permissions are narrowed only when a subfolder had to be made; an existing trash keeps its
    // own.
    for (const char* sub : {"/files", "/info"}) {
        const QString folder = trash_ + QLatin1String(sub);
        if (QFileInfo(folder).isDir())
            continue;
        if (!QDir().mkpath(folder)) {
            if (error)
                *error = QStringLiteral("the trash folder %1 cannot be made").arg(folder);
            return false;
        }
        // The trash is the user's alone.
        QFile::setPermissions(trash_, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    return true;
}

bool TrashMover::isInTrash(const QString& path) const
{
    const QString resolved = PathMap::resolved(path);
    const QString files = QFileInfo(resolved).path();
    // A trashed item sits directly in a folder named files whose parent is the home trash or a
    // volume trash. With uid 1000, both /mnt/x/.Trash-1000/files/a and /mnt/x/.Trash/1000/files/a
    // qualify.
    if (QFileInfo(files).fileName() != QStringLiteral("files"))
        return false;
    const QString trash = QFileInfo(files).path();
    if (trash == trash_)
        return true;
    const QString uid = QString::number(::getuid());
    const QString name = QFileInfo(trash).fileName();
    return name == QStringLiteral(".Trash-") + uid ||
           (name == uid && QFileInfo(QFileInfo(trash).path()).fileName() == QStringLiteral(".Trash"));
}

bool TrashMover::move(const QString& path, QString* trashedPath, QString* error) const
{
    auto fail = [&](const QString& why) {
        if (error)
            *error = why;
        return false;
    };
    const QFileInfo info(path);
    // A dangling symlink does not exist for QFileInfo, yet it can still be moved.
    if (!info.exists() && !info.isSymLink())
        return fail(QStringLiteral("it is no longer there"));
    if (!prepare(error))
        return false;
    QString where;
    if (!QFile::moveToTrash(path, &where))
        return fail(QStringLiteral("it could not be moved to the trash"));
    return settle(path, where, trashedPath, error);
}

bool TrashMover::settle(const QString& path, const QString& where, QString* trashedPath, QString* error) const
{
    if (!isInTrash(where)) {
        // Not a trash (Qt 6.4 moves into the working folder when it finds
        // none, and says it succeeded): put it back where it was, and take
        // away the note and the folders Qt made for it in the working folder.
        if (!QFileInfo::exists(path) && !QFileInfo(path).isSymLink() && !where.isEmpty() &&
            QFile::rename(where, path)) {
            // Cleanup runs only after the item is back, and only when Qt's files folder sits
            // directly in the working folder.
            const QString files = QFileInfo(where).absolutePath();
            const QString made = QFileInfo(files).path();
            if (QFileInfo(files).fileName() == QStringLiteral("files") &&
                PathMap::resolved(made) == PathMap::resolved(QDir::currentPath())) {
                const QString info = made + QStringLiteral("/info");
                const QString note = info + u'/' + QFileInfo(where).fileName() + QStringLiteral(".trashinfo");
                QFile in(note);
                // The note is removed only when it records this very path, so another item's note
                // in the same folder stays.
                if (in.open(QIODevice::ReadOnly) && in.size() < 1 << 16 &&
                    in.readAll().contains("\nPath=" + QFileInfo(path).absoluteFilePath().toUtf8() + '\n')) {
                    in.close();
                    QFile::remove(note);
                }
                QDir().rmdir(files);  // only when empty
                QDir().rmdir(info);
            }
        }
        if (error)
            *error = QStringLiteral("no trash folder could be found for it, so it was left where it was");
        return false;
    }
    // Only a move into a real trash gets its note's path escaped and its trashed path reported.
    escapeInfoPath(where, QFileInfo(path).absoluteFilePath());
    if (trashedPath)
        *trashedPath = where;
    return true;
}

void TrashMover::escapeInfoPath(const QString& trashed, const QString& original)
{
    // The note is <trash>/info/<name>.trashinfo, beside the files folder that holds the item.
    const QString info = QFileInfo(QFileInfo(trashed).path()).path() + QStringLiteral("/info/") +
                         QFileInfo(trashed).fileName() + QStringLiteral(".trashinfo");
    QFile in(info);
    if (!in.open(QIODevice::ReadOnly) || in.size() > 1 << 16)
        return;
    QByteArray text = in.readAll();
    in.close();
    const qsizetype at = text.indexOf("\nPath=");
    if (at < 0)
        return;
    const qsizetype end = text.indexOf('\n', at + 1);
    // 6 is the length of "\nPath=", so written is the recorded path up to the end of its line.
    const QByteArray written = text.mid(at + 6, (end < 0 ? text.size() : end) - at - 6);
    // Only a path written as it is (the original, or its end below a
    // volume's top folder) is escaped; one escaped already stays.
    if (written.isEmpty() || !original.toUtf8().endsWith(written))
        return;
    // Everything but "/" is percent-encoded, so "/home/u/My App" becomes "/home/u/My%20App"; when
    // nothing changes there is nothing to write.
    const QByteArray escaped = QUrl::toPercentEncoding(QString::fromUtf8(written), "/");
    if (escaped == written)
        return;
    text.replace(at + 6, written.size(), escaped);
    // QSaveFile replaces the note only on commit, which happens only after the whole text was
    // written.
    QSaveFile out(info);
    if (out.open(QIODevice::WriteOnly) && out.write(text) == text.size())
        out.commit();
}

TrashOutcome TrashMover::moveAll(const LeftoverItems& items) const
{
    TrashOutcome outcome;
    for (const LeftoverItem& item : items) {
        // Something in it was kept: it stays, and that is no failure.
        if (item.onlyIfEmpty &&
            !QDir(item.path).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
            continue;
        QString where;
        QString error;
        if (move(item.path, &where, &error)) {
            // moved and trashed grow together, so their entries match by index.
            outcome.moved.append(item.path);
            outcome.trashed.append(where);
        } else {
            outcome.failed.append(QStringLiteral("%1: %2").arg(item.path, error));
        }
    }
    return outcome;
}

}  // namespace orv::leftovers
