/*
 * Decodes registry exports and backups into text, and encodes backups as UTF-16LE with a byte
 * order mark. Reading takes the encoding from a leading mark (UTF-16LE, UTF-16BE, UTF-8),
 * otherwise tries UTF-8 and falls back to Latin-1 when the bytes are not valid UTF-8.
 * LineCollector turns every line end into CR LF and stops at a length limit, noting whether more
 * follows. BackupContent keeps the possibly cut text and, when cut, the open file, so the whole
 * text can be read again for saving.
 */
#include "backups/BackupText.h"

#include <QFile>
#include <QStringDecoder>

#include <algorithm>
#include <bit>
#include <cstring>

namespace orv::backups {
namespace {

// How much of a file is read at a time.
constexpr qint64 kChunkBytes = 64 * 1024;

// Appends UTF-16 code units from bytes, unit for unit: lone surrogates (the
// escaped bytes of names that are not UTF-8) pass through unchanged.
void appendUtf16(QString& text, const char* data, qsizetype bytes, bool littleEndian)
{
    // An odd last byte makes no unit and is not appended.
    const qsizetype units = bytes / 2;
    const qsizetype start = text.size();
    text.resize(start + units);
    char16_t* out = reinterpret_cast<char16_t*>(text.data()) + start;
    // Little-endian input on a little-endian machine already has QString's layout; every other
    // case builds each unit from its two bytes.
    if (littleEndian && std::endian::native == std::endian::little) {
        std::memcpy(out, data, std::size_t(units) * 2);
        return;
    }
    const auto* in = reinterpret_cast<const unsigned char*>(data);
    for (qsizetype i = 0; i < units; ++i) {
        const unsigned lo = in[2 * i + (littleEndian ? 0 : 1)];
        const unsigned hi = in[2 * i + (littleEndian ? 1 : 0)];
        out[i] = char16_t(lo | (hi << 8));
    }
}

// The length of data without a UTF-8 sequence that the end cuts in two.
qsizetype wholeUtf8(const char* data, qsizetype size)
{
    // Looks at most four bytes back, the longest UTF-8 sequence. Example: data ending in E2 82,
    // back 1 is a continuation, back 2 is a lead needing 3, so size minus 2 is returned.
    for (qsizetype back = 1; back <= std::min<qsizetype>(4, size); ++back) {
        const uchar c = uchar(data[size - back]);
        if ((c & 0xC0) == 0x80)
            continue;  // a continuation byte: look further back
        const qsizetype needed = c < 0x80 ? 1 : (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : (c & 0xF8) == 0xF0 ? 4 : 1;
        return back >= needed ? size : size - back;
    }
    return size;  // nothing but continuation bytes: the decoder judges them
}

// Collects lines, each followed by CR LF, from text given piece by piece,
// up to the limit; after that it only notes whether anything follows.
class LineCollector {
public:
    explicit LineCollector(qsizetype limit) : limit_(limit) {}

    // A line may be split across calls: open_ and skipLf_ carry it over. Example: "a\r" then "\nb"
    // gives "a\r\n", the LF is skipped, and "b" waits for its end.
    void take(QStringView s)
    {
        const qsizetype n = s.size();
        qsizetype i = 0;
        if (stopped_) {
            lookBeyond(s, i);
            return;
        }
        while (i < n) {
            if (skipLf_) {
                skipLf_ = false;
                if (s[i] == u'\n') {
                    ++i;
                    continue;
                }
            }
            qsizetype j = i;
            while (j < n && s[j] != u'\r' && s[j] != u'\n')
                ++j;
            if (j > i) {
                out_.text.append(s.sliced(i, j - i));
                open_ = true;
            }
            if (j == n)
                return;
            out_.text.append(u"\r\n");
            open_ = false;
            skipLf_ = s[j] == u'\r';
            i = j + 1;
            // A negative limit means no limit. The check follows a line end, so the text can
            // exceed the limit by the line that reached it, and no line is cut.
            if (limit_ >= 0 && out_.text.size() >= limit_) {
                out_.tooLarge = true;
                stopped_ = true;
                lookBeyond(s, i);
                return;
            }
        }
    }

    // Whether reading may stop: the limit was reached and more text follows.
    bool done() const { return stopped_ && out_.cut; }

    // The end of the text: a last line without an end counts.
    LinesText finish()
    {
        if (!stopped_ && open_) {
            out_.text.append(u"\r\n");
            if (limit_ >= 0 && out_.text.size() >= limit_)
                out_.tooLarge = true;
        }
        return std::move(out_);
    }

private:
    // Sets cut when any character follows the stop, not counting an LF that completes the CR just
    // taken; once set, later pieces need no look.
    void lookBeyond(QStringView s, qsizetype i)
    {
        if (out_.cut)
            return;
        if (skipLf_ && i < s.size()) {
            skipLf_ = false;
            if (s[i] == u'\n')
                ++i;
        }
        if (i < s.size())
            out_.cut = true;
    }

    qsizetype limit_;
    LinesText out_;
    bool open_ = false;     // characters taken since the last line end
    bool skipLf_ = false;   // the last line ended in CR: an LF right after it belongs to it
    bool stopped_ = false;  // the limit was reached
};

enum class Encoding { Utf16LE, Utf16BE, Utf8, Latin1 };

}  // namespace

QString decodeRegText(const QByteArray& bytes)
{
    const char* data = bytes.constData();
    const qsizetype size = bytes.size();
    QString text;
    if (size >= 2 && uchar(data[0]) == 0xFF && uchar(data[1]) == 0xFE) {
        appendUtf16(text, data + 2, size - 2, true);
        return text;
    }
    if (size >= 2 && uchar(data[0]) == 0xFE && uchar(data[1]) == 0xFF) {
        appendUtf16(text, data + 2, size - 2, false);
        return text;
    }
    QByteArrayView rest(bytes);
    if (size >= 3 && uchar(data[0]) == 0xEF && uchar(data[1]) == 0xBB && uchar(data[2]) == 0xBF)
        rest = rest.sliced(3);
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    // Stateless, the whole text is decoded at once; any invalid byte sends all of it to Latin-1,
    // which maps every byte to a character.
    text = utf8.decode(rest);
    if (!utf8.hasError())
        return text;
    return QString::fromLatin1(rest);
}

LinesText readLines(QStringView text, qsizetype limit)
{
    LineCollector lines(limit);
    lines.take(text);
    return lines.finish();
}

bool readText(QIODevice& in, LinesText& out, qsizetype limit, QString* error)
{
    auto fail = [&] {
        if (error)
            *error = in.errorString();
        return false;
    };
    // peek does not consume, so without a mark the first bytes stay for the decoder; byte() gives
    // 0 past a shorter file.
    const QByteArray head = in.peek(3);
    const auto byte = [&](int i) { return i < head.size() ? uchar(head[i]) : 0; };
    Encoding encoding = Encoding::Utf8;
    qint64 mark = 0;
    if (byte(0) == 0xFF && byte(1) == 0xFE)
        encoding = Encoding::Utf16LE, mark = 2;
    else if (byte(0) == 0xFE && byte(1) == 0xFF)
        encoding = Encoding::Utf16BE, mark = 2;
    else if (byte(0) == 0xEF && byte(1) == 0xBB && byte(2) == 0xBF)
        mark = 3;
    if (mark > 0 && in.skip(mark) != mark)
        return fail();
    const qint64 body = in.pos();

    QByteArray chunk;
    for (;;) {  // once, or twice when what looked like UTF-8 was not
        LineCollector lines(limit);
        // Being stateless, each decode call starts afresh, which is why chunks are cut only at
        // whole characters; ConvertInitialBom keeps a U+FEFF that happens to start a later chunk
        // as a character instead of dropping it.
        QStringDecoder utf8(QStringConverter::Utf8,
                            QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom);
        QByteArray carried;  // bytes of a character that the chunk's end cut in two
        QString characters;
        bool notUtf8 = false;
        for (;;) {
            chunk = carried;
            const qsizetype kept = chunk.size();
            chunk.resize(kept + kChunkBytes);
            const qint64 read = in.read(chunk.data() + kept, kChunkBytes);
            if (read < 0)
                return fail();
            chunk.truncate(kept + read);
            carried.clear();
            characters.clear();
            const bool end = read == 0;
            if (encoding == Encoding::Utf16LE || encoding == Encoding::Utf16BE) {
                // Before the end, an odd byte waits in carried for its partner from the next
                // chunk.
                const qsizetype whole = end ? chunk.size() : chunk.size() & ~qsizetype(1);
                appendUtf16(characters, chunk.constData(), whole, encoding == Encoding::Utf16LE);
                carried = chunk.mid(whole);
            } else if (encoding == Encoding::Utf8) {
                // At the end nothing is carried over, so an incomplete last sequence reaches the
                // decoder and counts as an error.
                const qsizetype whole = end ? chunk.size() : wholeUtf8(chunk.constData(), chunk.size());
                characters = utf8.decode(QByteArrayView(chunk).first(whole));
                carried = chunk.mid(whole);
                if (utf8.hasError()) {
                    notUtf8 = true;
                    break;
                }
            } else {
                characters = QString::fromLatin1(chunk);
            }
            lines.take(characters);
            // done() stops reading once the limit is reached and more is known to follow; the rest
            // stays unread in the device.
            if (end || lines.done())
                break;
        }
        // Lines taken so far are dropped: the outer loop's new LineCollector starts again at the
        // body as Latin-1, which sets no error, so there are at most two passes.
        if (notUtf8) {
            encoding = Encoding::Latin1;
            if (!in.seek(body))
                return fail();
            continue;
        }
        out = lines.finish();
        return true;
    }
}

bool readTextFile(const QString& path, LinesText& out, qsizetype limit, QString* error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return readText(file, out, limit, error);
}

QByteArray encodeBackup(QStringView text)
{
    // Two bytes per UTF-16 unit after the FF FE mark; for example "A" gives FF FE 41 00.
    QByteArray bytes(2 + text.size() * 2, Qt::Uninitialized);
    bytes[0] = char(0xFF);
    bytes[1] = char(0xFE);
    char* out = bytes.data() + 2;
    if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(out, text.utf16(), std::size_t(text.size()) * 2);
    } else {
        for (qsizetype i = 0; i < text.size(); ++i) {
            const char16_t u = text.utf16()[i];
            out[2 * i] = char(u & 0xFF);
            out[2 * i + 1] = char(u >> 8);
        }
    }
    return bytes;
}

// --- BackupContent -----------------------------------------------------------

BackupContent::BackupContent() = default;
BackupContent::~BackupContent() = default;
BackupContent::BackupContent(BackupContent&&) noexcept = default;
BackupContent& BackupContent::operator=(BackupContent&&) noexcept = default;

BackupContent BackupContent::ofText(const QString& text)
{
    BackupContent content;
    content.lines_.text = text;
    return content;
}

bool BackupContent::load(const QString& path, qsizetype limit, QString* error)
{
    // Cleared first, so any failure leaves nothing shown and no file held.
    clear();
    auto file = std::make_unique<QFile>(path);
    if (!file->open(QIODevice::ReadOnly)) {
        if (error)
            *error = file->errorString();
        return false;
    }
    LinesText lines;
    if (!readText(*file, lines, limit, error))
        return false;
    lines_ = std::move(lines);
    // The open file is kept only when the text was cut, for wholeText to read it all again.
    if (lines_.cut)
        rest_ = std::move(file);
    return true;
}

void BackupContent::clear()
{
    lines_ = LinesText();
    rest_.reset();
}

bool BackupContent::hasContent() const
{
    // A cut text counts as content even when its shown part is only white space, since more
    // follows.
    return lines_.cut || std::any_of(lines_.text.cbegin(), lines_.text.cend(), [](QChar c) { return !c.isSpace(); });
}

bool BackupContent::wholeText(QString& out, QString* error) const
{
    if (!lines_.cut) {
        out = lines_.text;
        return true;
    }
    LinesText all;
    // Rereads from the start with no limit, readText skipping the mark again; when error is still
    // empty after a failure, the device's own message fills it.
    if (!rest_->seek(0) || !readText(*rest_, all, -1, error)) {
        if (error && error->isEmpty())
            *error = rest_->errorString();
        return false;
    }
    out = std::move(all.text);
    return true;
}

}  // namespace orv::backups
