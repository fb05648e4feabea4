#pragma once
// The paths that registry values and launchers name, as Linux paths. On a
// Wine prefix a Windows path ("C:\Program Files\App", quoted or followed by
// arguments, "Z:\home\me\app") goes through the prefix's drive links in
// dosdevices, its names matched without regard to case where they exist, as
// Wine matches them; on the embedded store only absolute Linux paths count.

#include <QHash>
#include <QString>
#include <QStringList>

namespace orv::leftovers {

class PathMap {
public:
    // prefix: the Wine prefix folder; empty for the embedded store.
    explicit PathMap(QString prefix = {});

    bool isWinePrefix() const { return !prefix_.isEmpty(); }
    const QString& prefix() const { return prefix_; }
    // How paths of this registry compare: without regard to case on a prefix.
    Qt::CaseSensitivity pathCase() const { return isWinePrefix() ? Qt::CaseInsensitive : Qt::CaseSensitive; }

    // A path value (quotes around it are dropped) as a Linux path, links of
    // its existing part resolved; empty when it names no absolute path (or a
    // drive the prefix does not have).
    QString unixPath(const QString& value) const;
    // The same as text alone, without looking at the disk (no names
    // matched, no links resolved but the drive's): fast enough for every
    // entry of a large registry, compared without regard to case.
    QString quickPath(const QString& value) const;
    // The program a command line starts: the quoted first word, or the
    // shortest run of words that names an existing file (as Windows finds an
    // unquoted path with spaces), or the words up to the first program
    // extension (.exe, .com, .bat, .cmd, .msi), or the first word. Empty when
    // it names no absolute path.
    QString programPath(const QString& commandLine) const;
    // The program of a command line as text alone: the quoted first word,
    // or the words up to the first program extension, or the first word.
    QString quickProgramPath(const QString& commandLine) const;
    // An icon value ("C:\App\app.exe,0", quoted or not) without its index.
    QString iconPath(const QString& value) const;
    QString quickIconPath(const QString& value) const;

    // A Linux path as text alone, its drive links (<prefix>/dosdevices/c:)
    // replaced by the drives' folders.
    QString quickUnix(const QString& path) const;
    // resolved() of a folder, remembered.
    QString resolvedFolder(const QString& folder) const;

    // path with the links of its longest existing part resolved and the rest
    // appended unchanged: where it really is, whether or not it exists.
    static QString resolved(const QString& path);
    // Whether path is folder or lies below it.
    static bool liesIn(const QString& path, const QString& folder, Qt::CaseSensitivity cs);

private:
    QString driveRoot(QChar letter) const;
    QString matchNames(QString base, const QStringList& names) const;
    QString mapOne(const QString& text, bool quick = false) const;
    static QString iconFile(const QString& value);

    QString prefix_;
    mutable QHash<QChar, QString> drives_;
    mutable QHash<QString, QStringList> listings_;
    mutable QHash<QString, QString> resolvedFolders_;
};

}  // namespace orv::leftovers
