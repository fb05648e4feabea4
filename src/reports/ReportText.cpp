#include "reports/ReportText.h"

#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>

#include <optional>

namespace orv::reports {
namespace {

constexpr qsizetype kChunk = 64 * 1024;
const QByteArray kUtf8Mark("\xEF\xBB\xBF");
const QByteArray kUtf16LEMark("\xFF\xFE");
const QByteArray kUtf16BEMark("\xFE\xFF");

QByteArray markOf(TextEncoding encoding)
{
    switch (encoding) {
    case TextEncoding::Utf8WithMark: return kUtf8Mark;
    case TextEncoding::Utf16LE: return kUtf16LEMark;
    case TextEncoding::Utf16BE: return kUtf16BEMark;
    case TextEncoding::Utf8:
    case TextEncoding::Latin1: break;
    }
    return {};
}

// Turns a file's bytes, chunk by chunk, into characters; false as soon as
// the bytes are not in the encoding.
class ChunkDecoder {
public:
    explicit ChunkDecoder(TextEncoding encoding) : encoding_(encoding) {}

    bool decode(QByteArrayView bytes, QString& out)
    {
        if (encoding_ == TextEncoding::Latin1) {
            out = QString::fromLatin1(bytes);
            return true;
        }
        carry_.append(bytes.data(), bytes.size());
        const qsizetype whole = completeLength();
        const bool ok = decodeWhole(QByteArrayView(carry_).first(whole), out);
        carry_.remove(0, whole);
        return ok;
    }

    // The end of the file: bytes left over (a cut sequence, an odd byte of
    // UTF-16) are not in the encoding.
    bool finish() const { return carry_.isEmpty(); }

private:
    // How many bytes of carry_ end on a whole character.
    qsizetype completeLength() const
    {
        const qsizetype size = carry_.size();
        if (encoding_ == TextEncoding::Utf16LE || encoding_ == TextEncoding::Utf16BE)
            return size - size % 2;
        // UTF-8: a sequence started in the last three bytes may still go on.
        for (qsizetype back = 1; back <= 3 && back <= size; ++back) {
            const uchar byte = uchar(carry_[size - back]);
            if ((byte & 0xC0) == 0x80)
                continue;  // a continuation byte: look further back
            const qsizetype length = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC0 ? 2 : 1;
            return length > back ? size - back : size;
        }
        return size;
    }

    bool decodeWhole(QByteArrayView bytes, QString& out) const
    {
        if (encoding_ == TextEncoding::Utf16LE || encoding_ == TextEncoding::Utf16BE) {
            // Unit for unit: a lone surrogate of the file stays as it is.
            const bool little = encoding_ == TextEncoding::Utf16LE;
            out.resize(bytes.size() / 2);
            char16_t* units = reinterpret_cast<char16_t*>(out.data());
            for (qsizetype i = 0; i < out.size(); ++i) {
                const uchar first = uchar(bytes[2 * i]);
                const uchar second = uchar(bytes[2 * i + 1]);
                units[i] = little ? char16_t(first | second << 8) : char16_t(first << 8 | second);
            }
            return true;
        }
        // Each piece ends on a whole character, so it decodes on its own; a
        // U+FEFF at its start is a character of the text, not a mark.
        QStringDecoder utf8(QStringConverter::Utf8,
                            QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom);
        out = utf8.decode(bytes);
        return !utf8.hasError();
    }

    TextEncoding encoding_;
    QByteArray carry_;
};

// Builds the text from the file's characters as they arrive.
class LineBuilder {
public:
    explicit LineBuilder(qsizetype limit) : limit_(limit) {}

    // Takes the next characters; false once the text is sure to reach the
    // limit: the line being read ends with at least a CR LF of its own.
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
                return text_.size() + line_.size() + 2 < limit_;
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

TextEncoding encodingByMark(QFile& file, qint64& markLength)
{
    const QByteArray head = file.peek(3);
    markLength = 0;
    if (head.startsWith(kUtf8Mark)) {
        markLength = 3;
        return TextEncoding::Utf8WithMark;
    }
    if (head.startsWith(kUtf16LEMark)) {
        markLength = 2;
        return TextEncoding::Utf16LE;
    }
    if (head.startsWith(kUtf16BEMark)) {
        markLength = 2;
        return TextEncoding::Utf16BE;
    }
    return TextEncoding::Utf8;
}

LoadedText unreadable(const QFile& file)
{
    LoadedText result;
    result.error = file.errorString();
    return result;
}

// Reads the file from its first byte after the mark as encoding; nullopt
// when its bytes are not in that encoding.
std::optional<LoadedText> readAs(QFile& file, TextEncoding encoding, qint64 markLength, qsizetype limit)
{
    if (!file.seek(markLength))
        return unreadable(file);
    ChunkDecoder decoder(encoding);
    LineBuilder lines(limit);
    QByteArray chunk(kChunk, Qt::Uninitialized);
    QString characters;
    for (;;) {
        const qint64 read = file.read(chunk.data(), chunk.size());
        if (read < 0)
            return unreadable(file);
        if (read == 0)
            break;
        if (!decoder.decode(QByteArrayView(chunk.constData(), read), characters))
            return std::nullopt;
        if (!lines.take(characters))
            return LoadedText{LoadedText::TooLarge, QString(), encoding, QString()};
    }
    if (!decoder.finish())
        return std::nullopt;
    if (!lines.finish())
        return LoadedText{LoadedText::TooLarge, QString(), encoding, QString()};
    return LoadedText{LoadedText::Loaded, lines.text(), encoding, QString()};
}

}  // namespace

QString encodingName(TextEncoding encoding)
{
    switch (encoding) {
    case TextEncoding::Utf8: return QStringLiteral("UTF-8");
    case TextEncoding::Utf8WithMark: return QStringLiteral("UTF-8 with byte-order mark");
    case TextEncoding::Utf16LE: return QStringLiteral("UTF-16LE");
    case TextEncoding::Utf16BE: return QStringLiteral("UTF-16BE");
    case TextEncoding::Latin1: break;
    }
    return QStringLiteral("Latin-1");
}

LoadedText loadTextFile(const QString& path, qsizetype limit)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return unreadable(file);
    qint64 markLength = 0;
    const TextEncoding byMark = encodingByMark(file, markLength);
    if (std::optional<LoadedText> loaded = readAs(file, byMark, markLength, limit))
        return *loaded;
    // Not UTF-8 (or UTF-16 of an odd length): every byte is a character.
    return *readAs(file, TextEncoding::Latin1, 0, limit);
}

bool canEncode(QStringView text, TextEncoding encoding)
{
    switch (encoding) {
    case TextEncoding::Latin1:
        for (const QChar c : text)
            if (c.unicode() > 0xFF)
                return false;
        return true;
    case TextEncoding::Utf8:
    case TextEncoding::Utf8WithMark: return text.isValidUtf16();
    case TextEncoding::Utf16LE:
    case TextEncoding::Utf16BE: break;
    }
    return true;
}

TextEncoding encodingThatHolds(QStringView text)
{
    return canEncode(text, TextEncoding::Utf8) ? TextEncoding::Utf8 : TextEncoding::Utf16LE;
}

QByteArray encodeText(QStringView text, TextEncoding encoding)
{
    QByteArray bytes = markOf(encoding);
    switch (encoding) {
    case TextEncoding::Latin1: return text.toLatin1();
    case TextEncoding::Utf8:
    case TextEncoding::Utf8WithMark: return bytes + text.toUtf8();
    case TextEncoding::Utf16LE:
    case TextEncoding::Utf16BE: break;
    }
    const bool little = encoding == TextEncoding::Utf16LE;
    bytes.reserve(bytes.size() + text.size() * 2);
    for (const QChar c : text) {
        const char low = char(c.unicode() & 0xFF);
        const char high = char(c.unicode() >> 8);
        bytes.append(little ? low : high);
        bytes.append(little ? high : low);
    }
    return bytes;
}

bool saveTextFile(const QString& path, const QString& text, TextEncoding encoding, QString& error)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        error = file.errorString();
        return false;
    }
    const QByteArray bytes = encodeText(QString(text + QStringLiteral("\r\n")), encoding);
    if (file.write(bytes) != bytes.size() || !file.commit()) {
        error = file.errorString();
        return false;
    }
    return true;
}

}  // namespace orv::reports
