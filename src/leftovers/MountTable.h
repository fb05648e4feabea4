#pragma once
// Whether a path is there, gone, or cannot be told apart from gone because
// the volume it lies on may just not be mounted now. A missing path is only
// "unsure" when it lies below a place where removable and network volumes
// are mounted (/media, /run/media, /mnt, /net, GVFS's folder) and no volume
// is mounted there, below a mount point that /etc/fstab names and that is
// not mounted, or on an automount point that has not mounted anything; also
// when a folder on its way cannot be looked at (no permission, a network
// volume that does not answer). Symbolic links on the way are followed,
// dangling ones too, so a link to an unplugged disk counts as that disk.

#include <QList>
#include <QString>
#include <QStringList>

namespace orv::leftovers {

enum class Presence {
    Present,  // it exists
    Gone,     // it does not, and the volume it would lie on is mounted
    Unsure,   // it cannot be seen, and may come back
};

class MountTable {
public:
    struct Mount {
        QString point;  // where it is mounted
        QString type;   // its file system type ("ext4", "autofs", "nfs4", ...)
    };

    // The running system's: /proc/self/mountinfo, /etc/fstab and the usual
    // places of removable and network volumes.
    static MountTable ofSystem();
    MountTable(QList<Mount> mounted, QStringList declared, QStringList removableRoots);

    // The mount points of /proc/self/mountinfo's text, and those /etc/fstab's
    // text declares (swap and "none" left out), their escapes (\040) undone.
    static QList<Mount> parseMountInfo(const QByteArray& text);
    static QStringList parseFstab(const QByteArray& text);

    Presence presence(const QString& path) const;

private:
    // The mount that holds an existing, link-free path: the longest mount
    // point it lies in.
    const Mount* mountOf(const QString& existing) const;
    bool isMounted(const QString& point) const;

    QList<Mount> mounted_;
    QStringList declared_;
    QStringList removableRoots_;
};

}  // namespace orv::leftovers
