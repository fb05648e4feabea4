#pragma once
// The report viewer's text rules, apart from its window: loading a text file
// line by line under a size limit, how the text is shown in the text box,
// and saving it.
//
// A loaded text is every line of the file followed by CR LF. A line ends at
// CR or at CR LF (the pair counts once); a lone LF stays inside its line.
// Files are UTF-8.

#include <QString>

namespace orv::reports {

// The size limits, in characters of the built text (line breaks included).
inline constexpr qsizetype kReportLimit = 500000;  // the report file at opening
inline constexpr qsizetype kOpenLimit = 30000;     // a file chosen with "&Open"

struct LoadedText {
    enum Status {
        Loaded,      // text holds the file's lines
        Unreadable,  // the file is missing or cannot be read; text is empty
        TooLarge,    // the text reached the limit; text is empty
    };
    Status status = Unreadable;
    QString text;
};

// Reads path line by line; as soon as the built text's length is at or above
// limit, stops with TooLarge. A file far larger than the limit is not read to
// its end.
LoadedText loadTextFile(const QString& path, qsizetype limit);

// The text as the text box shows it, and back: a CR LF pair is a line break
// of the box, and a lone LF (which stays inside its line) shows as the
// symbol for line feed (U+240A), so that the line is shown as one line and
// saved as it was read.
QString toDisplay(const QString& text);
QString fromDisplay(const QString& shown);

// Writes text and one CR LF to path, replacing the file only once everything
// was written. On failure returns false with the reason in error and leaves
// an existing file as it was.
bool saveTextFile(const QString& path, const QString& text, QString& error);

}  // namespace orv::reports
