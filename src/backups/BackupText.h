#pragma once
// The text of registry files as the backup manager shows and saves it. A
// file is decoded by its byte-order mark (UTF-16LE as exported, UTF-16BE,
// UTF-8; without one UTF-8, or Latin-1 when the bytes are not UTF-8) and
// read line by line, each line followed by CR LF, as the manager's text box
// holds it. A backup is written back in the export's own format: UTF-16LE
// with a byte-order mark, so that any registry editor imports it.

#include <QByteArray>
#include <QString>
#include <QStringView>

namespace orv::backups {

// The longest text the manager shows of an export: reading stops after the
// line that reaches it.
inline constexpr qsizetype kLoadTextLimit = 500000;

// A file's text as lines each followed by CR LF.
struct LinesText {
    QString shown;          // the lines read, up to the limit
    QString whole;          // every line of the file
    bool tooLarge = false;  // whether the limit was reached (shown may stop before the end)
};

// The text of a file's bytes.
QString decodeRegText(const QByteArray& bytes);

// Splits text into lines (ended by CR LF, LF or CR; a last line without an
// end counts) and joins them again, each followed by CR LF. With a limit,
// shown stops after the first line that brings it to limit characters or more.
LinesText readLines(const QString& text, qsizetype limit = -1);

// Reads a whole file as readLines does; false when it cannot be read.
bool readTextFile(const QString& path, LinesText& out, qsizetype limit = -1, QString* error = nullptr);

// The bytes of a backup holding text: byte-order mark and UTF-16LE.
QByteArray encodeBackup(QStringView text);

}  // namespace orv::backups
