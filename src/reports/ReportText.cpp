#include "ReportText.h"

#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>

namespace orv::reports {
namespace {

constexpr QChar kLineFeedSymbol = QChar(0x240A);
constexpr QChar kParagraphSeparator = QChar(0x2029);
constexpr QChar kLineSeparator = QChar(0x2028);

// Builds the text from the file's characters as they arrive.
class LineBuilder {
public:
    explicit LineBuilder(qsizetype limit) : limit_(limit) {}

    // Takes the next characters; false once the limit is reached.
    bool take(QStringView chunk)
    {
        qsizetype start = 0;
        if (pendingCr_ && !chunk.isEmpty()) {
            pendingCr_ = false;
            if (chunk.front() == u'\n')
                start = 1;  // the LF of a CR LF pair
        }
        while (start < chunk.size()) {
            const qsizetype cr = chunk.indexOf(u'\r', start);
            if (cr < 0) {
                line_ += chunk.mid(start);
                return true;
            }
            line_ += chunk.mid(start, cr - start);
            if (!endLine())
                return false;
            start = cr + 1;
            if (start == chunk.size())
                pendingCr_ = true;  // an LF may follow in the next chunk
            else if (chunk[start] == u'\n')
                ++start;
        }
        return true;
    }

    // The end of the file: a last line without a line end still counts.
    bool finish() { return line_.isEmpty() ? true : endLine(); }

    QString text() const { return text_; }

private:
    bool endLine()
    {
        text_ += line_;
        text_ += QStringLiteral("\r\n");
        line_.clear();
        return text_.size() < limit_;
    }

    qsizetype limit_;
    QString text_;
    QString line_;
    bool pendingCr_ = false;
};

}  // namespace

LoadedText loadTextFile(const QString& path, qsizetype limit)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringDecoder decoder(QStringDecoder::Utf8);
    LineBuilder lines(limit);
    QByteArray chunk(64 * 1024, Qt::Uninitialized);
    for (;;) {
        const qint64 read = file.read(chunk.data(), chunk.size());
        if (read < 0)
            return {};
        if (read == 0)
            break;
        const QString characters = decoder.decode(QByteArrayView(chunk.constData(), read));
        if (!lines.take(characters))
            return {LoadedText::TooLarge, QString()};
    }
    if (!lines.finish())
        return {LoadedText::TooLarge, QString()};
    return {LoadedText::Loaded, lines.text()};
}

QString toDisplay(const QString& text)
{
    QString shown;
    shown.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') {
            shown += u'\n';
            ++i;
        } else if (c == u'\n') {
            shown += kLineFeedSymbol;
        } else {
            shown += c;
        }
    }
    return shown;
}

QString fromDisplay(const QString& shown)
{
    QString text;
    text.reserve(shown.size() + shown.size() / 16);
    for (const QChar c : shown) {
        if (c == u'\n' || c == kParagraphSeparator || c == kLineSeparator)
            text += QStringLiteral("\r\n");
        else if (c == kLineFeedSymbol)
            text += u'\n';
        else
            text += c;
    }
    return text;
}

bool saveTextFile(const QString& path, const QString& text, QString& error)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        error = file.errorString();
        return false;
    }
    const QByteArray bytes = (text + QStringLiteral("\r\n")).toUtf8();
    if (file.write(bytes) != bytes.size() || !file.commit()) {
        error = file.errorString();
        return false;
    }
    return true;
}

}  // namespace orv::reports
