#pragma once
// The text of registry files as the backup manager shows and saves it. A
// file is decoded by its byte-order mark (UTF-16LE as exported, UTF-16BE,
// UTF-8; without one UTF-8, or Latin-1 when the bytes are not UTF-8) and
// read line by line, each line followed by CR LF, as the manager's text box
// holds it. Reading stops after the line that reaches the length limit, so
// a long file costs no more than the limit. A backup is written back in the
// export's own format: UTF-16LE with a byte-order mark, so that any
// registry editor imports it.

#include <QByteArray>
#include <QString>
#include <QStringView>

#include <memory>

class QFile;
class QIODevice;

namespace orv::backups {

// The longest text the manager shows of a file: reading stops after the
// line that reaches it.
inline constexpr qsizetype kLoadTextLimit = 500000;

// A file's text as lines each followed by CR LF.
struct LinesText {
    QString text;           // the lines read, up to the limit
    bool tooLarge = false;  // the limit was reached (reading stopped after the line that reached it)
    bool cut = false;       // more of the file follows after text
};

// The text of a file's bytes (the whole file; the UTF-8 or Latin-1 choice
// looks at all of it).
QString decodeRegText(const QByteArray& bytes);

// Splits text into lines (ended by CR LF, LF or CR; a last line without an
// end counts) and joins them again, each followed by CR LF. With a limit
// (>= 0), stops after the first line that brings it to limit characters or
// more.
LinesText readLines(QStringView text, qsizetype limit = -1);

// Reads a file from where `in` stands as readLines does, decoding as it
// goes and reading no further than the limit needs (the UTF-8 or Latin-1
// choice looks at what was read). false when it cannot be read.
bool readText(QIODevice& in, LinesText& out, qsizetype limit = -1, QString* error = nullptr);
// The same for the file at path.
bool readTextFile(const QString& path, LinesText& out, qsizetype limit = -1, QString* error = nullptr);

// The bytes of a backup holding text: byte-order mark and UTF-16LE.
QByteArray encodeBackup(QStringView text);

// What the backup manager shows and Save writes: a file's text up to the
// limit, or a text of its own. When the file is longer, it is kept open,
// so that the whole can still be read after the file was deleted (the
// export file is, right after loading) or replaced.
class BackupContent {
public:
    BackupContent();
    ~BackupContent();
    BackupContent(BackupContent&&) noexcept;
    BackupContent& operator=(BackupContent&&) noexcept;

    // A complete text (Save writes it as it is).
    static BackupContent ofText(const QString& text);
    // Reads path up to limit; false (and empty) when it cannot be read.
    bool load(const QString& path, qsizetype limit, QString* error = nullptr);
    void clear();

    // The lines read, as shown.
    const QString& text() const { return lines_.text; }
    bool tooLarge() const { return lines_.tooLarge; }
    bool cut() const { return lines_.cut; }
    // Whether there is anything to back up: a text of white space only, as
    // a failed export leaves, has nothing.
    bool hasContent() const;
    // The whole text: text() or, when it was cut, every line of the file,
    // read now. false when the rest cannot be read.
    bool wholeText(QString& out, QString* error = nullptr) const;

private:
    LinesText lines_;
    std::unique_ptr<QFile> rest_;  // the open file a cut text continues in
};

}  // namespace orv::backups
