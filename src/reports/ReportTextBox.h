#pragma once
// The viewer's text in its text box, and back.
//
// A CR LF pair is a line break of the box. A character that the box would
// take as a line or paragraph end of its own, or cannot hold, is shown by a
// symbol that carries, in its character format, the character it stands for:
// a lone LF (which stays inside its line) as U+240A, the symbol for line
// feed; a lone CR as U+240D; U+2029 as the pilcrow U+00B6; U+FDD0 and U+FDD1
// as U+FFFD. A U+2028 of the text stays itself, marked as well. Reading the
// box gives each marked symbol's character, CR LF for every line break and
// for a U+2028 typed there (Shift+Enter), and every other character as it
// stands: the same symbols typed or pasted are themselves. So a text comes
// back exactly as it was put in, edits included.

#include <QString>

class QPlainTextEdit;
class QTextDocument;

namespace orv::reports {

// Replaces the box's text (its undo history starts afresh).
void showText(QPlainTextEdit& box, const QString& text);

// The text the box holds.
QString textOf(const QTextDocument& document);

// Keeps what is typed next to a marked symbol from taking over its mark.
void keepMarksOnTheirSymbols(QPlainTextEdit& box);

}  // namespace orv::reports
