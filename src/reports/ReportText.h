#pragma once
// The report viewer's text rules, apart from its window: loading a text file
// line by line under a size limit, and saving it back in the encoding it was
// read in.
//
// A loaded text is every line of the file followed by CR LF. A line ends at
// CR or at CR LF (the pair counts once); a lone LF stays inside its line.
//
// A file is read by its byte-order mark (UTF-8, UTF-16LE, UTF-16BE), else as
// UTF-8, else, when its bytes are not UTF-8, as Latin-1 (one character per
// byte, as the backup manager reads such files). The encoding is kept with
// the text, so that saving an unchanged text writes every character back as
// the bytes it was read from.

#include <QByteArray>
#include <QString>
#include <QStringView>

namespace orv::reports {

// The size limits, in characters of the built text (line breaks included).
inline constexpr qsizetype kReportLimit = 500000;  // the report file at opening
inline constexpr qsizetype kOpenLimit = 30000;     // a file chosen with "&Open"

enum class TextEncoding {
    Utf8,          // UTF-8 without a mark; the report file's and a new text's
    Utf8WithMark,  // UTF-8 after EF BB BF
    Utf16LE,       // after FF FE
    Utf16BE,       // after FE FF
    Latin1,        // any other bytes, one character each
};

// The encoding's name as messages show it ("UTF-8", "Latin-1", ...).
QString encodingName(TextEncoding encoding);

struct LoadedText {
    enum Status {
        Loaded,      // text holds the file's lines
        Unreadable,  // the file cannot be opened or read; error says why
        TooLarge,    // the text reached the limit; text is empty
    };
    Status status = Unreadable;
    QString text;
    TextEncoding encoding = TextEncoding::Utf8;
    QString error;
};

// Reads path line by line; as soon as the text being built is sure to reach
// limit (at or above it), stops with TooLarge: a file far larger than the
// limit is not read much beyond it, whatever its line ends.
LoadedText loadTextFile(const QString& path, qsizetype limit);

// Whether every character of text can be written in encoding (Latin-1 holds
// U+0000 to U+00FF only; UTF-8 holds no lone surrogate).
bool canEncode(QStringView text, TextEncoding encoding);

// The encoding to save text in when its own cannot hold it: UTF-8, or
// UTF-16LE for a text with a lone surrogate (read from a UTF-16 file).
TextEncoding encodingThatHolds(QStringView text);

// text's bytes in encoding, with its mark where it has one.
QByteArray encodeText(QStringView text, TextEncoding encoding);

// Writes text and one CR LF to path in encoding, replacing the file only once
// everything was written. On failure returns false with the reason in error
// and leaves an existing file as it was.
bool saveTextFile(const QString& path, const QString& text, TextEncoding encoding, QString& error);

}  // namespace orv::reports
