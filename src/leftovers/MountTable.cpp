/*
 * Tells whether a path exists, is gone or is unsure by walking it one name at a time with lstat. A
 * missing name is then judged against the mounts of /proc/self/mountinfo, the points /etc/fstab
 * declares and the places of removable volumes. ofSystem reads both tables, and the parse
 * functions split them into fields and undo their octal escapes.
 */
#include "leftovers/MountTable.h"

#include "leftovers/FolderFiles.h"
#include "leftovers/PathMap.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace orv::leftovers {
namespace {

// The octal escapes (\040 for a blank) of the mount tables' fields.
QString unescapeField(const QByteArray& field)
{
    QByteArray out;
    out.reserve(field.size());
    for (qsizetype i = 0; i < field.size(); ++i) {
        // A backslash needs three characters after it, and "\040" becomes byte 32, a blank.
        // Anything else, or a value above 255, is copied as it stands.
        if (field.at(i) == '\\' && i + 3 < field.size()) {
            const QByteArray digits = field.mid(i + 1, 3);
            bool ok = false;
            const int value = digits.toInt(&ok, 8);
            if (ok && digits.size() == 3 && value < 256) {
                out.append(char(value));
                i += 3;
                continue;
            }
        }
        out.append(field.at(i));
    }
    return QFile::decodeName(out);
}

QList<QByteArray> fieldsOf(const QByteArray& line)
{
    QList<QByteArray> fields;
    // simplified() turns tabs and runs of blanks into single blanks, so split(' ') yields the
    // fields.
    for (const QByteArray& field : line.simplified().split(' '))
        if (!field.isEmpty())
            fields.append(field);
    return fields;
}

bool liesBelow(const QString& path, const QString& folder)
{
    return path != folder && PathMap::liesIn(path, folder, Qt::CaseSensitive);
}

}  // namespace

MountTable::MountTable(QList<Mount> mounted, QStringList declared, QStringList removableRoots)
    : mounted_(std::move(mounted)), declared_(std::move(declared)), removableRoots_(std::move(removableRoots))
{
}

MountTable MountTable::ofSystem()
{
    auto read = [](const char* name) {
        QFile file(QString::fromLatin1(name));
        // The kernel's table has no size; neither file is ever large.
        return file.open(QIODevice::ReadOnly) ? file.read(1 << 22) : QByteArray();
    };
    QStringList roots{QStringLiteral("/media"), QStringLiteral("/run/media"), QStringLiteral("/mnt"),
                      QStringLiteral("/net"), QStringLiteral("/run/user/%1/gvfs").arg(::getuid())};
    return MountTable(parseMountInfo(read("/proc/self/mountinfo")), parseFstab(read("/etc/fstab")), roots);
}

QList<MountTable::Mount> MountTable::parseMountInfo(const QByteArray& text)
{
    // "36 35 98:0 /root /point options [optional fields] - type source options"
    QList<Mount> mounts;
    for (const QByteArray& line : text.split('\n')) {
        const QList<QByteArray> fields = fieldsOf(line);
        const qsizetype dash = fields.indexOf("-");
        // Six fixed fields come before the optional ones, so the "-" separator sits at index 6 or
        // later, with the type after it. Field 4 is the mount point.
        if (fields.size() < 5 || dash < 6 || dash + 1 >= fields.size())
            continue;
        mounts.append({unescapeField(fields.at(4)), QString::fromLatin1(fields.at(dash + 1))});
    }
    return mounts;
}

QStringList MountTable::parseFstab(const QByteArray& text)
{
    // "source point type options dump pass", '#' comments.
    QStringList points;
    for (const QByteArray& line : text.split('\n')) {
        const QList<QByteArray> fields = fieldsOf(line);
        if (fields.size() < 3 || fields.first().startsWith('#') || fields.at(2) == "swap")
            continue;
        const QString point = QDir::cleanPath(unescapeField(fields.at(1)));
        // Points that are no absolute path, such as "none", and the root itself are not kept.
        if (point.startsWith(u'/') && point != QStringLiteral("/"))
            points.append(point);
    }
    return points;
}

const MountTable::Mount* MountTable::mountOf(const QString& existing) const
{
    // With >=, of two mounts at the same point the one listed last wins.
    const Mount* best = nullptr;
    for (const Mount& mount : mounted_)
        if (PathMap::liesIn(existing, mount.point, Qt::CaseSensitive) &&
            (!best || mount.point.size() >= best->point.size()))
            best = &mount;
    return best;
}

bool MountTable::isMounted(const QString& point) const
{
    for (const Mount& mount : mounted_)
        if (mount.point == point)
            return true;
    return false;
}

Presence MountTable::presence(const QString& path) const
{
    if (!path.startsWith(u'/'))
        return Presence::Unsure;
    QStringList todo = QDir::cleanPath(path).split(u'/', Qt::SkipEmptyParts);
    QString at = QStringLiteral("/");
    // Counts the links followed, and more than 40 gives Unsure, which ends loops of links.
    int links = 0;
    while (!todo.isEmpty()) {
        const QString name = todo.takeFirst();
        if (name == QStringLiteral("."))
            continue;
        if (name == QStringLiteral("..")) {
            at = QDir::cleanPath(at + QStringLiteral("/.."));
            continue;
        }
        const QString next = joined(at, name);
        const QByteArray native = QFile::encodeName(next);
        struct stat info {};
        if (::lstat(native.constData(), &info) != 0) {
            if (errno != ENOENT && errno != ENOTDIR)
                return Presence::Unsure;  // a folder on the way that cannot be looked at
            // at is the deepest folder there; where the path would be:
            const QString wouldBe = todo.isEmpty() ? next : joined(next, todo.join(u'/'));
            // For "/media/usb/game.exe" with nothing mounted below /media, "/media/usb" is missing
            // and at is "/media". Its mount "/" does not lie below "/media", so the answer is
            // Unsure. With a volume at "/media/usb" and only game.exe missing, that mount lies
            // below /media and the answer is Gone.
            const Mount* holding = mountOf(at);
            for (const QString& root : removableRoots_)
                if (liesBelow(wouldBe, root) && !(holding && liesBelow(holding->point, root)))
                    return Presence::Unsure;  // no volume mounted below the place of volumes
            for (const QString& point : declared_)
                if (PathMap::liesIn(wouldBe, point, Qt::CaseSensitive) && !isMounted(point))
                    return Presence::Unsure;
            // An automount point that has mounted nothing shows as an autofs mount holding the
            // deepest folder.
            if (holding && holding->type == QStringLiteral("autofs"))
                return Presence::Unsure;
            return Presence::Gone;
        }
        if (S_ISLNK(info.st_mode)) {
            // Followed where it leads, whether that exists or not.
            if (++links > 40)
                return Presence::Unsure;
            // readlink writes no terminator, and a result that fills the whole buffer is taken as
            // cut short.
            QByteArray target(4096, '\0');
            const ssize_t size = ::readlink(native.constData(), target.data(), size_t(target.size()));
            if (size <= 0 || size >= target.size())
                return Presence::Unsure;
            target.truncate(size);
            const QString text = QFile::decodeName(target);
            // An absolute target restarts the walk at the root, while a relative one goes on from
            // the link's folder. Either way its names go before those still to walk.
            if (text.startsWith(u'/'))
                at = QStringLiteral("/");
            todo = text.split(u'/', Qt::SkipEmptyParts) + todo;
            continue;
        }
        // For "/etc/passwd/x", passwd is a file, so x cannot exist there.
        if (!todo.isEmpty() && !S_ISDIR(info.st_mode))
            return Presence::Gone;  // a file where a folder would have to be
        at = next;
    }
    return Presence::Present;
}

}  // namespace orv::leftovers
