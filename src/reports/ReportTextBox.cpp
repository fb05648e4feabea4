#include "reports/ReportTextBox.h"

#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <utility>

namespace orv::reports {
namespace {

// The character a marked symbol stands for.
constexpr int kStandsFor = QTextFormat::UserProperty + 1;

constexpr char16_t kLineSeparator = 0x2028;

// The symbol shown for c, or 0 when c is shown as it is.
char16_t symbolFor(char16_t c)
{
    switch (c) {
    case u'\n': return 0x240A;  // SYMBOL FOR LINE FEED
    case u'\r': return 0x240D;  // SYMBOL FOR CARRIAGE RETURN
    case 0x2029: return 0x00B6;  // PILCROW SIGN for the paragraph separator
    case kLineSeparator: return kLineSeparator;
    case 0xFDD0:
    case 0xFDD1: return 0xFFFD;
    default: return 0;
    }
}

}  // namespace

void showText(QPlainTextEdit& box, const QString& text)
{
    QString shown;
    shown.reserve(text.size());
    QList<std::pair<qsizetype, char16_t>> marks;  // position in shown, character
    const char16_t* s = reinterpret_cast<const char16_t*>(text.utf16());
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        if (s[i] == u'\r' && i + 1 < n && s[i + 1] == u'\n') {
            shown += u'\n';
            ++i;
        } else if (const char16_t symbol = symbolFor(s[i])) {
            marks.append({shown.size(), s[i]});
            shown += QChar(symbol);
        } else {
            shown += QChar(s[i]);
        }
    }
    box.setPlainText(shown);
    if (marks.isEmpty())
        return;
    // The box's positions are those of shown: a line break is one position.
    QTextDocument* document = box.document();
    document->setUndoRedoEnabled(false);
    QTextCursor cursor(document);
    for (const auto& [at, c] : std::as_const(marks)) {
        cursor.setPosition(int(at));
        cursor.setPosition(int(at) + 1, QTextCursor::KeepAnchor);
        QTextCharFormat mark;
        mark.setProperty(kStandsFor, int(c));
        cursor.mergeCharFormat(mark);
    }
    document->setUndoRedoEnabled(true);
}

QString textOf(const QTextDocument& document)
{
    QString text;
    text.reserve(document.characterCount() + document.blockCount());
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        if (block != document.begin())
            text += QStringLiteral("\r\n");
        for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const QVariant mark = fragment.charFormat().property(kStandsFor);
            const char16_t standsFor = mark.isValid() ? char16_t(mark.toInt()) : 0;
            const char16_t symbol = standsFor ? symbolFor(standsFor) : 0;
            for (const QChar c : fragment.text()) {
                if (symbol && c.unicode() == symbol)
                    text += QChar(standsFor);
                else if (c.unicode() == kLineSeparator)
                    text += QStringLiteral("\r\n");
                else
                    text += c;
            }
        }
    }
    return text;
}

void keepMarksOnTheirSymbols(QPlainTextEdit& box)
{
    QObject::connect(&box, &QPlainTextEdit::cursorPositionChanged, &box, [&box] {
        // With a selection the format would be applied to the selected text.
        QTextCharFormat format = box.currentCharFormat();
        if (!format.hasProperty(kStandsFor) || box.textCursor().hasSelection())
            return;
        format.clearProperty(kStandsFor);
        box.setCurrentCharFormat(format);
    });
}

}  // namespace orv::reports
