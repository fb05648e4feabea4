// The registry file format without a registry: the writer's exact output and
// the parser's forms and errors (the text conversions: tests/platform).

#include "platform/RegistryNames.h"
#include "platform/TextCodec.h"
#include "regfile/RegFileParser.h"
#include "regfile/RegFileWriter.h"
#include "regfile/RegRoots.h"
#include "regfile/RegText.h"

#include <QTest>

#include <random>

using namespace orv::regfile;
using namespace std::string_literals;

namespace {

// Converts UTF-16 text to UTF-8 through the platform codec, so a test can compare the writer's
// UTF-16 text() with ordinary narrow literals such as "@=\"x\"".
std::string utf8(std::u16string_view s)
{
    std::string out;
    orv::platform::appendUtf8(out, s);
    return out;
}

// Builds the bytes of a UTF-16 little-endian file, the FF FE byte-order mark followed by the
// converted text; the parser tests use it as one encoding of the same content, and taking
// substr(2) of it gives the same bytes with no mark.
std::string utf16LeWithBom(std::string_view text)
{
    std::string out = "\xFF\xFE";
    orv::platform::appendUtf16Le(out, text);
    return out;
}

// Copies with the array's explicit size, so NUL bytes inside test data survive instead of ending
// the string at the first one.
std::string sv(const QByteArray& b) { return std::string(b.constData(), static_cast<std::size_t>(b.size())); }

// The text of one value line as the writer writes it (without CR LF).
std::string valueLine(std::string_view name, DWORD type, std::string_view data)
{
    RegFileWriter w;
    // A new writer already holds the header, so measuring it first lets substr keep only what
    // value() appends.
    const std::size_t headerSize = w.text().size();
    w.value(name, type, data);
    std::string line = utf8(w.text().substr(headerSize));
    // Only the final CR LF goes; a wrapped hex value keeps its inner ",\\" plus CR LF breaks,
    // which the wrapping test counts line by line.
    if (line.size() >= 2 && line.compare(line.size() - 2, 2, "\r\n") == 0)
        line.resize(line.size() - 2);
    return line;
}

const char* kV5 = "Windows Registry Editor Version 5.00\r\n\r\n";

bool parse(const std::string& text, ParsedRegFile& out, ParseError& error) { return parseRegFile(text, out, error); }

// Zeroes the line number recorded on every key and value, so a parsed file can be compared with
// changes built in memory without depending on where the writer placed each one.
void clearLines(ParsedRegFile& f)
{
    for (KeyChange& k : f.keys) {
        k.line = 0;
        for (ValueChange& v : k.values)
            v.line = 0;
    }
}

}  // namespace

// Checks the writer's exact text and the parser's accepted forms and errors with no store
// involved, so the test runs as an appless main.
class TestRegFileFormat : public QObject {
    Q_OBJECT

private slots:
    // Each beginKey/endKey pair gives a bracketed key line and a blank line, and an empty subkey
    // names the root alone; bytes() is text() as UTF-16LE behind the FF FE mark, so its size is 2
    // plus 2 per code unit.
    void writerHeaderAndKeys()
    {
        RegFileWriter w;
        QVERIFY(w.beginKey(HKEY_LOCAL_MACHINE, "SOFTWARE\\A b"));
        // The REG_SZ data carries its terminating NUL; the quoted form drops that NUL, which is
        // why "x\0" shows as "x".
        w.value("", REG_SZ, "x\0"s);
        w.endKey();
        QVERIFY(w.beginKey(HKEY_CURRENT_USER, ""));
        w.endKey();
        QCOMPARE(utf8(w.text()), std::string("Windows Registry Editor Version 5.00\r\n\r\n"
                                             "[HKEY_LOCAL_MACHINE\\SOFTWARE\\A b]\r\n@=\"x\"\r\n\r\n"
                                             "[HKEY_CURRENT_USER]\r\n\r\n"));
        const std::string bytes = w.bytes();
        // The first six bytes are the mark and the first two header characters, one zero byte
        // after each ASCII unit.
        QCOMPARE(bytes.substr(0, 6), std::string("\xFF\xFEW\0i\0", 6));
        QCOMPARE(bytes.size(), 2 + 2 * w.text().size());
    }

    // A refused key must append nothing: after a line feed, a carriage return and the unknown root
    // handle 0x1234 are each refused, text() still equals the header-only text.
    void writerRefusesLineBreakInKey()
    {
        RegFileWriter w;
        const auto before = w.text();
        QVERIFY(!w.beginKey(HKEY_LOCAL_MACHINE, "a\nb"));
        QVERIFY(!w.beginKey(HKEY_LOCAL_MACHINE, "a\rb"));
        QVERIFY(!w.beginKey(0x1234, "a"));
        QVERIFY(w.text() == before);
    }

    // Each row gives a name, a type, raw data and the exact line the writer must produce. In these
    // rows the quoted form appears only for REG_SZ data that ends in one NUL and holds no other
    // NUL or line break; other REG_SZ data falls back to hex(1) with UTF-16LE units, so "ab" with
    // no NUL becomes 61,00,62,00.
    void writerValueForms_data()
    {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<uint>("type");
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<QByteArray>("expected");
        // The std::string parameters keep the NULs of literals ending in s through fromStdString.
        auto row = [](const char* tag, std::string name, DWORD type, std::string data, std::string expected) {
            QTest::newRow(tag) << QByteArray::fromStdString(name) << uint(type) << QByteArray::fromStdString(data)
                               << QByteArray::fromStdString(expected);
        };
        row("string", "a", REG_SZ, "b\0"s, "\"a\"=\"b\"");
        row("default", "", REG_SZ, "d\0"s, "@=\"d\"");
        // Backslash and double quote are each preceded by a backslash, in the name as in the data:
        // the name a\"=b is written as a\\\"=b.
        row("escapes", "a\\\"=b", REG_SZ, "c:\\x \"y\"\0"s, "\"a\\\\\\\"=b\"=\"c:\\\\x \\\"y\\\"\"");
        row("empty string", "e", REG_SZ, "\0"s, "\"e\"=\"\"");
        row("string without NUL", "n", REG_SZ, "ab", "\"n\"=hex(1):61,00,62,00");
        row("string of no bytes", "n", REG_SZ, "", "\"n\"=hex(1):");
        row("string with inner NUL", "n", REG_SZ, "a\0b\0"s, "\"n\"=hex(1):61,00,00,00,62,00,00,00");
        // A line break in the data cannot stay in a one-line quoted string, so the value falls
        // back to hex(1), where LF shows as 0a,00.
        row("string with line break", "n", REG_SZ, "a\nb\0"s, "\"n\"=hex(1):61,00,0a,00,62,00,00,00");
        row("non-ASCII", "Größe", REG_SZ, "Ünï ✓ 😀\0"s, "\"Größe\"=\"Ünï ✓ 😀\"");
        // A name has no hex form, so its CR and LF are written as the escapes \r and \n inside the
        // quotes.
        row("name with line break", "a\r\nb", REG_SZ, "x\0"s, "\"a\\r\\nb\"=\"x\"");
        row("dword", "d", REG_DWORD, "\x2a\0\0\0"s, "\"d\"=dword:0000002a");
        row("dword max", "d", REG_DWORD, "\xff\xff\xff\xff", "\"d\"=dword:ffffffff");
        // The four bytes are read little-endian: 78 56 34 12 gives 12345678.
        row("dword order", "d", REG_DWORD, "\x78\x56\x34\x12", "\"d\"=dword:12345678");
        // Only exactly four bytes take the dword: form; three bytes keep the type in hex(4).
        row("dword of 3 bytes", "d", REG_DWORD, "\x01\x02\x03", "\"d\"=hex(4):01,02,03");
        row("qword", "q", REG_QWORD, "\x11\x22\x33\x44\x55\x66\x77\x88", "\"q\"=hex(b):11,22,33,44,55,66,77,88");
        row("binary", "b", REG_BINARY, "\x00\xff\x10"s, "\"b\"=hex:00,ff,10");
        row("empty binary", "b", REG_BINARY, "", "\"b\"=hex:");
        row("expandable", "x", REG_EXPAND_SZ, "%A%\0"s, "\"x\"=hex(2):25,00,41,00,25,00,00,00");
        row("multi", "m", REG_MULTI_SZ, "a\0b\0\0"s, "\"m\"=hex(7):61,00,00,00,62,00,00,00,00,00");
        // The UTF-8 é is written as the one UTF-16 unit e9,00, and the two NUL terminators as
        // 00,00 each.
        row("multi non-ASCII", "m", REG_MULTI_SZ, "é\0\0"s, "\"m\"=hex(7):e9,00,00,00,00,00");
        row("none", "z", REG_NONE, "", "\"z\"=hex(0):");
        row("big endian", "z", REG_DWORD_BIG_ENDIAN, "\0\0\0\1"s, "\"z\"=hex(5):00,00,00,01");
        row("link", "z", REG_LINK, "ab", "\"z\"=hex(6):61,62");
        // Type numbers inside hex(...) are written in lowercase hex with no leading zeros, up to
        // the full ffffffff.
        row("type 0x100", "z", 0x100, "\xff", "\"z\"=hex(100):ff");
        row("type 0xffffffff", "z", 0xffffffff, "\0"s, "\"z\"=hex(ffffffff):00");
    }

    void writerValueForms()
    {
        QFETCH(QByteArray, name);
        QFETCH(uint, type);
        QFETCH(QByteArray, data);
        QFETCH(QByteArray, expected);
        // Name and data pass through sv so their NUL bytes reach the writer.
        QCOMPARE(QByteArray::fromStdString(valueLine(sv(name), type, sv(data))), expected);
    }

    // Bytes that are not valid UTF-8, a lone FF and a C3 with no continuation byte, are written as
    // the lone surrogates DCFF and DCC3, DC00 plus the byte; the comparison is made in UTF-16
    // since utf8() could not carry these units.
    void writerEscapesInvalidUtf8AsLoneSurrogates()
    {
        RegFileWriter w;
        const std::size_t headerSize = w.text().size();
        w.value("\xff", REG_SZ, "a\xc3\0"s);
        QVERIFY(w.text().substr(headerSize) == u"\"\xDCFF\"=\"a\xDCC3\"\r\n");
    }

    void writerWrapsHexLikeTheRegistryEditor()
    {
        // Bytes 00 to 1d, so each byte's position can be read off the expected hex text.
        std::string bytes;
        for (int i = 0; i < 30; ++i)
            bytes.push_back(static_cast<char>(i));
        // "Data"=hex: is 11 characters; 22 bytes bring the line to 77, then "\".
        QCOMPARE(valueLine("Data", REG_BINARY, bytes),
                 std::string("\"Data\"=hex:00,01,02,03,04,05,06,07,08,09,0a,0b,0c,0d,0e,0f,10,11,12,13,14,15,\\\r\n"
                             "  16,17,18,19,1a,1b,1c,1d"));
        // Exactly 22 bytes fit the first line, so no continuation follows.
        QCOMPARE(valueLine("Data", REG_BINARY, bytes.substr(0, 22)),
                 std::string("\"Data\"=hex:00,01,02,03,04,05,06,07,08,09,0a,0b,0c,0d,0e,0f,10,11,12,13,14,15"));
        // The 23rd byte opens a continuation line, indented by two spaces after the trailing
        // ",\\".
        QCOMPARE(valueLine("Data", REG_BINARY, bytes.substr(0, 23)),
                 std::string("\"Data\"=hex:00,01,02,03,04,05,06,07,08,09,0a,0b,0c,0d,0e,0f,10,11,12,13,14,15,\\\r\n"
                             "  16"));

        // Several kilobytes: continuation lines hold 25 bytes, no line reaches 80 columns.
        std::string big(5000, '\0');
        // Multiplying by 7 and truncating to char gives varied byte values over the whole 5000
        // bytes.
        for (std::size_t i = 0; i < big.size(); ++i)
            big[i] = static_cast<char>(i * 7);
        const std::string text = valueLine("Blob", REG_BINARY, big);
        std::size_t start = 0, lines = 0;
        // Splits the text on CR LF and checks each physical line: every line stays under 80
        // columns, and every line but the last ends in ",\\".
        while (start < text.size()) {
            std::size_t end = text.find("\r\n", start);
            if (end == std::string::npos)
                end = text.size();
            const std::string line = text.substr(start, end - start);
            QVERIFY2(line.size() < 80, line.c_str());
            if (lines > 0) {
                QVERIFY(line.rfind("  ", 0) == 0);
                if (end != text.size())
                    QCOMPARE(line.size(), std::size_t(2 + 25 * 3 + 1));
            }
            if (end != text.size())
                QVERIFY(line.size() >= 2 && line.compare(line.size() - 2, 2, ",\\") == 0);
            ++lines;
            start = end + 2;
        }
        // The + 24 rounds the division up: (5000 - 21 + 24) / 25 is 200 in integer division, so
        // 201 lines are expected.
        QCOMPARE(lines, std::size_t(1 + (5000 - 21 + 24) / 25));
    }

    // deleteKey writes [-root\path] and a blank line with no values; deleteValue writes name=-
    // inside a key, and @=- for the default value.
    void writerDeletions()
    {
        RegFileWriter w;
        QVERIFY(w.deleteKey(HKEY_CURRENT_USER, "Software\\Gone"));
        QVERIFY(w.beginKey(HKEY_CURRENT_USER, "Software\\Kept"));
        w.deleteValue("old");
        w.deleteValue("");
        w.endKey();
        QCOMPARE(utf8(w.text()), std::string(kV5) + "[-HKEY_CURRENT_USER\\Software\\Gone]\r\n\r\n"
                                                   "[HKEY_CURRENT_USER\\Software\\Kept]\r\n\"old\"=-\r\n@=-\r\n\r\n");
    }

    void parserReadsEveryForm()
    {
        // One file covers every accepted form: comments, spaces around = and trailing comments,
        // dword and hex in either case, a hex list continued over lines with a comment among them,
        // a single-digit byte, a trailing comma, short root names in any case, a trailing
        // backslash on a key, and a ] inside a key name.
        const std::string text = std::string(kV5) +
                                 "; a comment\r\n"
                                 "[HKEY_LOCAL_MACHINE\\Software\\Test]\r\n"
                                 "@=\"default\"\r\n"
                                 "\"a\\\\b\\\"c\"=\"x\\\\y\\\"z\"\r\n"
                                 "  \"spaced\" = \"v\"   ; trailing comment\r\n"
                                 "\"dw\"=dword:2A\r\n"
                                 "\"DW\"=DWORD:0000000f\r\n"
                                 "\"bin\"=hex:01, 02,\\\r\n"
                                 "; a comment inside the list\r\n"
                                 "    03,\\\r\n"
                                 "  4\r\n"
                                 "\"trailing comma\"=hex:01,\r\n"
                                 "\"exp\"=hex(2):41,00,00,00\r\n"
                                 "\"odd text\"=hex(2):41,00,42\r\n"
                                 "\"q\"=HEX(B):01,02,03,04,05,06,07,08\r\n"
                                 "\"empty\"=hex(0):\r\n"
                                 "\"gone\"=-\r\n"
                                 "@=-\r\n"
                                 "\"esc\"=\"l1\\nl2\\r\"\r\n"
                                 "\r\n"
                                 "[-HKCU\\Software\\Old]\r\n"
                                 "[hkcr\\.reg\\]\r\n"
                                 "[HKEY_USERS]\r\n"
                                 "[HKU\\" + std::string(255, 'k') + "]\r\n"
                                 "[HKCC\\x]y]   \r\n"
                                 "[HKEY_PERFORMANCE_DATA\\p]\r\n[HKEY_DYN_DATA\\d]\r\n[HKEY_CURRENT_CONFIG\\c]\r\n";
        ParsedRegFile f;
        ParseError e;
        QVERIFY2(parse(text, f, e), e.message.c_str());
        QCOMPARE(f.format, RegFileFormat::Version5);
        QCOMPARE(f.keys.size(), std::size_t(9));
        const KeyChange& k = f.keys[0];
        QCOMPARE(k.line, 4);
        QCOMPARE(k.root, HKEY_LOCAL_MACHINE);
        QCOMPARE(k.subKey, std::string("Software\\Test"));
        // Fourteen entries, including the two deletions; a value's position in the vector follows
        // its order in the file.
        QCOMPARE(k.values.size(), std::size_t(14));
        auto check = [&](std::size_t i, const std::string& name, DWORD type, const std::string& data, int line) {
            const ValueChange& v = k.values[i];
            QCOMPARE(v.name, name);
            QCOMPARE(v.type, type);
            QCOMPARE(v.data, data);
            QCOMPARE(v.line, line);
            QVERIFY(!v.remove);
        };
        check(0, "", REG_SZ, "default\0"s, 5);
        check(1, "a\\b\"c", REG_SZ, "x\\y\"z\0"s, 6);
        check(2, "spaced", REG_SZ, "v\0"s, 7);
        check(3, "dw", REG_DWORD, "\x2a\0\0\0"s, 8);
        check(4, "DW", REG_DWORD, "\x0f\0\0\0"s, 9);
        check(5, "bin", REG_BINARY, "\x01\x02\x03\x04", 10);
        check(6, "trailing comma", REG_BINARY, "\x01", 14);
        check(7, "exp", REG_EXPAND_SZ, "A\0"s, 15);
        // hex(2) data of odd length is kept as the raw bytes given, with no padding or added
        // terminator.
        check(8, "odd text", REG_EXPAND_SZ, "A\0B"s, 16);
        check(9, "q", REG_QWORD, "\x01\x02\x03\x04\x05\x06\x07\x08", 17);
        // hex(0): with nothing after the colon gives REG_NONE with empty data.
        check(10, "empty", REG_NONE, "", 18);
        QVERIFY(k.values[11].remove && k.values[11].name == "gone");
        QVERIFY(k.values[12].remove && k.values[12].name.empty());
        // The \n and \r escapes decode to LF and CR, and the parsed REG_SZ data gains one
        // terminating NUL.
        check(13, "esc", REG_SZ, "l1\nl2\r\0"s, 21);
        QVERIFY(f.keys[1].remove);
        QCOMPARE(f.keys[1].root, HKEY_CURRENT_USER);
        QCOMPARE(f.keys[1].subKey, std::string("Software\\Old"));
        // The lowercase alias hkcr names HKEY_CLASSES_ROOT, and the trailing backslash is dropped
        // from the subkey.
        QCOMPARE(f.keys[2].root, HKEY_CLASSES_ROOT);
        QCOMPARE(f.keys[2].subKey, std::string(".reg"));
        QCOMPARE(f.keys[3].root, HKEY_USERS);
        QCOMPARE(f.keys[3].subKey, std::string());
        // A level of exactly 255 characters is accepted; the error rows show 256 is refused.
        QCOMPARE(f.keys[4].subKey.size(), std::size_t(255));
        QCOMPARE(f.keys[5].root, HKEY_CURRENT_CONFIG);
        // The ] after x stays in the name and the spaces after the final ] are ignored, so the
        // last ] on the line closes it.
        QCOMPARE(f.keys[5].subKey, std::string("x]y"));
        QCOMPARE(f.keys[6].root, HKEY_PERFORMANCE_DATA);
        QCOMPARE(f.keys[7].root, HKEY_DYN_DATA);
    }

    void parserReadsRegedit4()
    {
        // A REGEDIT4 header with LF-only line ends; a quoted string keeps its UTF-8 bytes and
        // gains one NUL.
        const std::string text = "REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Old]\n\"s\"=\"Café\"\n"
                                 "\"x\"=hex(2):25,41,25,00\n\"m\"=hex(7):61,00,62,00,00\n";
        ParsedRegFile f;
        ParseError e;
        QVERIFY2(parse(text, f, e), e.message.c_str());
        QCOMPARE(f.format, RegFileFormat::Regedit4);
        QCOMPARE(f.keys.size(), std::size_t(1));
        QCOMPARE(f.keys[0].values[0].data, "Café\0"s);
        // In REGEDIT4 the text types hold ANSI bytes (UTF-8 here), not UTF-16.
        QCOMPARE(f.keys[0].values[1].data, "%A%\0"s);
        // hex(7) in REGEDIT4 likewise keeps its bytes as given, one byte per character.
        QCOMPARE(f.keys[0].values[2].data, "a\0b\0\0"s);
    }

    void parserEncodings()
    {
        // In version 5, hex(2) bytes are UTF-16LE; the check below shows them returned as UTF-8
        // with one NUL, unlike the REGEDIT4 case above.
        const std::string body = "[HKEY_CURRENT_USER\\Software\\Ü]\r\n\"Größe\"=\"😀 ✓\"\r\n"
                                 "\"e\"=hex(2):e9,00,3d,d8,00,de,00,00\r\n\r\n";
        const std::string text = std::string(kV5) + body;
        ParsedRegFile reference;
        ParseError e;
        QVERIFY2(parse(text, reference, e), e.message.c_str());
        QCOMPARE(reference.keys.size(), std::size_t(1));
        QCOMPARE(reference.keys[0].subKey, std::string("Software\\Ü"));
        QCOMPARE(reference.keys[0].values[0].name, std::string("Größe"));
        QCOMPARE(reference.keys[0].values[0].data, "😀 ✓\0"s);
        QCOMPARE(reference.keys[0].values[1].data, "é😀\0"s);

        // Erasing the CR of every CR LF gives LF-only text; erasing the LF after it instead gives
        // CR-only text.
        std::string lf = text, cr = text;
        for (std::size_t p; (p = lf.find("\r\n")) != std::string::npos;)
            lf.erase(p, 1);
        for (std::size_t p; (p = cr.find("\r\n")) != std::string::npos;)
            cr.erase(p + 1, 1);
        std::string noBom = utf16LeWithBom(text).substr(2);
        // Every variant must parse to keys equal to the reference: UTF-8 with its mark, UTF-16LE
        // with and without the FF FE mark, LF and CR line ends, and UTF-16 with LF.
        const std::string variants[] = {"\xEF\xBB\xBF" + text, utf16LeWithBom(text), noBom, lf, cr,
                                        utf16LeWithBom(lf)};
        for (const std::string& v : variants) {
            ParsedRegFile f;
            QVERIFY2(parse(v, f, e), e.message.c_str());
            QCOMPARE(f.keys, reference.keys);
        }
    }

    // Each row gives the input bytes, the 1-based line the error must report, and a fragment the
    // message must contain.
    void parserErrors_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<int>("line");
        QTest::addColumn<QString>("message");
        const std::string h = kV5;
        const std::string k = h + "[HKEY_CURRENT_USER\\Software\\T]\r\n";  // values start on line 4
        auto row = [](const char* tag, const std::string& text, int line, const char* message) {
            QTest::newRow(tag) << QByteArray::fromStdString(text) << line << QString::fromUtf8(message);
        };
        row("empty file", "", 1, "empty file");
        row("only a byte-order mark", "\xFF\xFE", 1, "empty file");
        row("no header", "[HKEY_CURRENT_USER\\a]\r\n", 1, "expected the header");
        row("wrong header", "REGEDIT5\r\n", 1, "expected the header");
        // The FE FF mark of big-endian UTF-16 is refused.
        row("big-endian", "\xFE\xFF\0W", 1, "big-endian");
        row("odd UTF-16", utf16LeWithBom(h + "[HKCU\\a]\r\n\"x\"=\"y\"").substr(0, 2 + 2 * (h.size() + 13)) + "\x41",
            4, "truncated UTF-16");
        row("line of no form", h + "hello\r\n", 3, "expected a [key] line");
        row("value before key", h + "\"a\"=\"b\"\r\n", 3, "before any key");
        row("value after deletion", h + "[-HKCU\\x]\r\n\"a\"=\"b\"\r\n", 4, "deleted key");
        row("key without ]", h + "[HKCU\\a\r\n", 3, "closing bracket");
        row("text after ]", h + "[HKCU\\a] x\r\n", 3, "unexpected \"x\" after the closing bracket");
        // Control characters in the quoted offending text appear as escapes such as \x1b, not as
        // raw bytes.
        row("control characters shown escaped", h + "\x1b[2Jhello\r\n", 3, "found \"\\x1b[2Jhello\"");
        row("unknown root", h + "[HKEY_LOCAL_MASHEEN\\a]\r\n", 3, "unknown root key \"HKEY_LOCAL_MASHEEN\"");
        row("empty root", h + "[]\r\n", 3, "unknown root key");
        row("empty level", h + "[HKCU\\a\\\\b]\r\n", 3, "empty key name");
        row("level of 256", h + "[HKCU\\a\\" + std::string(256, 'x') + "]\r\n", 3, "256 characters long");
        // Each emoji is two UTF-16 units, so 128 of them are 256 units: the limit counts UTF-16
        // units, not bytes or characters.
        row("level of 256 non-ASCII", h + "[HKCU\\" + [] { std::string s; for (int i = 0; i < 128; ++i) s += "😀"; return s; }() + "]\r\n", 3, "256 characters long");
        row("delete root", h + "[-HKEY_CURRENT_USER]\r\n", 3, "root key cannot be deleted");
        row("unterminated string", k + "\"a\"=\"b\r\n", 4, "unterminated string");
        row("unterminated name", k + "\"a=\"b\r\n", 4, "expected = after");
        row("unterminated name at end", k + "\"abc\r\n", 4, "unterminated value name");
        row("backslash at end", k + "\"a\"=\"b\\\r\n", 4, "unterminated string");
        row("unknown escape", k + "\"a\"=\"c:\\temp\"\r\n", 4, "unknown escape");
        row("no equals", k + "\"a\" \"b\"\r\n", 4, "expected = after");
        row("default without equals", k + "@\r\n", 4, "expected = after");
        row("unknown data", k + "\"a\"=b\r\n", 4, "unknown value data");
        row("nothing after equals", k + "\"a\"=\r\n", 4, "unknown value data");
        row("text after string", k + "\"a\"=\"b\"c\r\n", 4, "after the string");
        row("text after deletion", k + "\"a\"=-1\r\n", 4, "after =-");
        row("dword without digits", k + "\"a\"=dword:\r\n", 4, "1 to 8 hex digits");
        row("dword of 9 digits", k + "\"a\"=dword:123456789\r\n", 4, "too many digits");
        row("dword not hex", k + "\"a\"=dword:12g\r\n", 4, "after the dword");
        row("invalid hex", k + "\"a\"=hex:zz\r\n", 4, "invalid hex byte \"zz\"");
        row("three hex digits", k + "\"a\"=hex:123\r\n", 4, "two hex digits per byte");
        row("missing comma", k + "\"a\"=hex:12 34\r\n", 4, "expected a comma");
        row("double comma", k + "\"a\"=hex:12,,34\r\n", 4, "invalid hex byte");
        row("invalid hex on continuation", k + "\"a\"=hex:01,\\\r\n  02,\\\r\n  0x\r\n", 6, "expected a comma");
        row("hex type unclosed", k + "\"a\"=hex(2:00\r\n", 4, "malformed hex(N)");
        row("hex type empty", k + "\"a\"=hex():00\r\n", 4, "malformed hex(N)");
        row("hex without colon", k + "\"a\"=hex(2)00\r\n", 4, "expected : after hex");
        row("backslash not at end", k + "\"a\"=hex:01,\\ 02\r\n", 4, "end of a continued line");
        row("file ends in continuation", k + "\"a\"=hex:01,\\\r\n", 4, "file ends inside a hex list");
        row("file ends after comment", k + "\"a\"=hex:01,\\\r\n; c\r\n", 5, "file ends inside a hex list");
        // A value name of 16384 characters is refused; acceptsLongestNames shows 16383 is
        // accepted.
        row("name of 16384", k + "\"" + std::string(16384, 'n') + "\"=\"v\"\r\n", 4, "16384 characters long");
        row("NUL in name", k + std::string("\"a\0b\"=\"v\"\r\n", 11), 4, "NUL character");
        row("NUL in key", h + std::string("[HKCU\\a\0b]\r\n", 12), 3, "NUL character");
    }

    void parserErrors()
    {
        QFETCH(QByteArray, text);
        QFETCH(int, line);
        QFETCH(QString, message);
        ParsedRegFile f;
        ParseError e;
        // A failed parse must leave no keys behind, and the message must hold the fragment while
        // the line matches exactly.
        QVERIFY(!parse(sv(text), f, e));
        QVERIFY(f.keys.empty());
        QVERIFY2(QString::fromStdString(e.message).contains(message), e.message.c_str());
        QCOMPARE(e.line, line);
    }

    void acceptsLongestNames()
    {
        std::string key255;
        for (int i = 0; i < 127; ++i)
            key255 += "😀";
        // 127 emoji are 254 UTF-16 units and the k makes 255, the longest level the parser
        // accepts.
        key255 += "k";  // 255 UTF-16 units
        const std::string text = std::string(kV5) + "[HKCU\\" + key255 + "]\r\n\"" + std::string(16383, 'n') +
                                 "\"=\"v\"\r\n";
        ParsedRegFile f;
        ParseError e;
        QVERIFY2(parse(text, f, e), e.message.c_str());
        // registryNameLength measures the stored UTF-8 subkey in UTF-16 units, giving 255 although
        // the string holds many more bytes.
        QCOMPARE(orv::platform::registryNameLength(f.keys[0].subKey), std::size_t(255));
        QCOMPARE(f.keys[0].values[0].name.size(), std::size_t(16383));
    }

    void writeThenParseGivesTheSameChanges()
    {
        // A fixed seed makes every run write and parse the same 300 random files.
        std::mt19937 rng(99);
        const DWORD types[] = {REG_NONE, REG_SZ, REG_EXPAND_SZ, REG_BINARY, REG_DWORD, REG_DWORD_BIG_ENDIAN,
                               REG_LINK, REG_MULTI_SZ, REG_QWORD, 0x100, 0xffffffff};
        // The pieces mix delimiters and escapes of the format, non-ASCII characters, bytes that
        // are not valid UTF-8, a NUL, and text that looks like hex syntax.
        const char* pieces[] = {"a", "Z", " ", "\\", "\"", "=", "]", "[", ";", "@", "-", "é", "😀", "\r", "\n",
                                "\xff", "\xc3", "\0", "hex:", ","};
        auto randomText = [&](bool forName, bool forKey) {
            std::string s;
            const int n = static_cast<int>(rng() % 12);
            for (int i = 0; i < n; ++i) {
                const std::size_t p = rng() % std::size(pieces);
                // Piece 17 is the NUL, whose strlen is 0, so its length is forced to 1.
                std::string piece(pieces[p], p == 17 ? 1 : std::strlen(pieces[p]));
                // Names and keys get no NUL; keys also get no backslash, which separates levels,
                // and no line break, which the writer refuses in a key.
                if ((forName || forKey) && piece == std::string(1, '\0'))
                    continue;
                if (forKey && (piece == "\\" || piece == "\r" || piece == "\n"))
                    continue;
                s += piece;
            }
            // An empty level would be refused as an empty key name, so a level that drew nothing
            // becomes "k".
            if (forKey && s.empty())
                s = "k";
            return s;
        };
        for (int round = 0; round < 300; ++round) {
            ParsedRegFile original;
            RegFileWriter w;
            const int keys = 1 + static_cast<int>(rng() % 5);
            for (int k = 0; k < keys; ++k) {
                KeyChange key;
                key.root = kRoots[rng() % std::size(kRoots)].key;
                const int levels = static_cast<int>(rng() % 3);
                for (int l = 0; l < levels; ++l)
                    key.subKey += (l ? "\\" : "") + randomText(false, true);
                // Only a key with a subkey may be a deletion, since a root cannot be deleted, and
                // about one key in five is.
                key.remove = !key.subKey.empty() && rng() % 5 == 0;
                if (key.remove) {
                    QVERIFY(w.deleteKey(key.root, key.subKey));
                    original.keys.push_back(key);
                    continue;
                }
                QVERIFY(w.beginKey(key.root, key.subKey));
                const int values = static_cast<int>(rng() % 6);
                for (int v = 0; v < values; ++v) {
                    ValueChange value;
                    value.name = randomText(true, false);
                    if (rng() % 6 == 0) {
                        value.remove = true;
                        w.deleteValue(value.name);
                    } else {
                        value.type = types[rng() % std::size(types)];
                        value.data = randomText(false, false);
                        // Half of the text-typed values gain a terminating NUL, so both terminated
                        // and unterminated data go through the writer.
                        if (rng() % 2 && (value.type == REG_SZ || value.type == REG_EXPAND_SZ))
                            value.data.push_back('\0');
                        // Half of the DWORDs get exactly four bytes, so the dword: form is
                        // produced; the random data otherwise rarely has that length.
                        if (value.type == REG_DWORD && rng() % 2)
                            value.data = std::string("\x01\x02\x03\x04", 4);
                        w.value(value.name, value.type, value.data);
                    }
                    key.values.push_back(value);
                }
                w.endKey();
                original.keys.push_back(key);
            }
            ParsedRegFile parsed;
            ParseError e;
            // The UTF-16LE bytes with their mark are parsed, as a file would be, and a failure
            // shows the reported line with its message.
            QVERIFY2(parseRegFile(w.bytes(), parsed, e), (std::to_string(e.line) + ": " + e.message).c_str());
            // Line numbers are cleared so only roots, names, types, data and removal flags decide
            // equality with the changes built above.
            clearLines(parsed);
            QCOMPARE(parsed.keys.size(), original.keys.size());
            for (std::size_t i = 0; i < parsed.keys.size(); ++i)
                QVERIFY(parsed.keys[i] == original.keys[i]);
        }
    }
};

// The test class is declared in this .cpp, so its moc output is included after it.
QTEST_APPLESS_MAIN(TestRegFileFormat)
#include "tst_regfile_format.moc"
