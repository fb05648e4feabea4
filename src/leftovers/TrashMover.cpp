#include "leftovers/TrashMover.h"

#include "leftovers/PathMap.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <unistd.h>

namespace orv::leftovers {

TrashMover::TrashMover(QString dataHome) : trash_(PathMap::resolved(dataHome) + QStringLiteral("/Trash")) {}

bool TrashMover::prepare(QString* error) const
{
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
    if (!info.exists() && !info.isSymLink())
        return fail(QStringLiteral("it is no longer there"));
    if (!prepare(error))
        return false;
    QString where;
    if (!QFile::moveToTrash(path, &where))
        return fail(QStringLiteral("it could not be moved to the trash"));
    if (!isInTrash(where)) {
        // Not a trash: put it back where it was.
        if (!QFileInfo::exists(path) && !where.isEmpty())
            QFile::rename(where, path);
        return fail(QStringLiteral("no trash folder could be found for it, so it was left where it was"));
    }
    if (trashedPath)
        *trashedPath = where;
    return true;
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
            outcome.moved.append(item.path);
            outcome.trashed.append(where);
        } else {
            outcome.failed.append(QStringLiteral("%1: %2").arg(item.path, error));
        }
    }
    return outcome;
}

}  // namespace orv::leftovers
