#pragma once
// The backup folder ("Backup Registry" in the program's folder) and the
// files in it: the list of backups, their names, and saving and deleting
// one. A save replaces the file atomically (a temporary file renamed into
// place), so a crash never leaves half a backup, and never writes outside
// the folder: a symbolic link in it is an existing file that a save
// replaces, not a way to another place.

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

namespace orv::backups {

// What a typed backup name gives: the file name in the folder (the name in
// lower case followed by ".reg"), or why the name is refused.
struct BackupName {
    QString fileName;  // empty when refused
    QString error;     // the message for a refused name
    bool ok() const { return !fileName.isEmpty(); }
};

// Checks a typed name. Refused: an empty or blank name, a name holding a
// path separator (/ or \), "..", a colon, a wildcard (* or ?), one of
// " < > |, or a control character, and a name too long for a file name.
BackupName checkBackupName(const QString& typed);

// The automatic backup's file name for an entry changed at `when`:
// "<what>-<key>-<yyyymmdd-hhmmss>.reg" (what: "removed", "replaced"), the
// key in lower case with the characters that checkBackupName refuses
// replaced by "_", shortened where the name would be too long for a file
// name.
QString entryBackupFileName(const QString& what, const QString& key, const QDateTime& when);

class BackupFolder {
public:
    explicit BackupFolder(QString path);
    // The backups of the current registry: "Backup Registry" in the
    // program's folder for the embedded store; for a Wine prefix, a folder
    // of that prefix's own in "Wine Prefix Backups" there (ofWinePrefix).
    static BackupFolder ofProgram();
    // "Wine Prefix Backups/<prefix folder's name>-<hash of its path>" in the
    // program's folder: a prefix's backups, kept apart from the store's and
    // from every other prefix's.
    static BackupFolder ofWinePrefix(const QString& prefix);

    QString path() const { return path_; }
    // Creates the folder (and its parents); true when it exists afterwards.
    bool create() const;
    // The folder's files whose names end in ".reg" in any case, hidden ones
    // included, sorted by name ignoring case.
    QStringList files() const;
    // The path of a file in the folder.
    QString filePath(const QString& fileName) const;
    // Whether the folder holds something of that name: a file, a folder, a
    // symbolic link (dangling or not).
    bool contains(const QString& fileName) const;

    // Writes bytes as fileName, replacing any file of that name atomically.
    // A symbolic link of that name is replaced by the file; what it points
    // to is left alone. The folder is created when missing. false with
    // *error when nothing could be written; an old file or link then stays
    // as it was.
    bool save(const QString& fileName, const QByteArray& bytes, QString* error = nullptr) const;
    // Deletes fileName; false with *error when it could not be deleted.
    bool remove(const QString& fileName, QString* error = nullptr) const;

private:
    QString path_;
};

}  // namespace orv::backups
