// Wine's registry file format: value lines, escapes and names read as Wine
// writes them, written back as Wine writes them, and a whole file kept
// byte for byte where nothing changed. The lines are copied from files
// that Wine 8 wrote.
#include "support/TempWinePrefix.h"
#include "wine/WineHive.h"
#include "wine/WineNames.h"
#include "wine/WineRegFile.h"

#include <QtTest>

#include <string>

using orv::wine::WineHive;
namespace winereg = orv::wine::winereg;

namespace {

// Encodes each UTF-16 unit as two bytes, low byte first, which is the form in which the tests
// expect registry string data. No terminator is added, so callers append a NUL unit where Wine
// keeps one; for example, u"A" plus a NUL gives the bytes 41 00 00 00.
std::string utf16(const std::u16string& text)
{
    std::string raw;
    for (char16_t u : text) {
        raw.push_back(static_cast<char>(u & 0xFF));
        raw.push_back(static_cast<char>(u >> 8));
    }
    return raw;
}

// Passes the size explicitly so that embedded NUL bytes survive; the const char* constructor would
// stop at the first one.
QByteArray bytes(const std::string& s) { return QByteArray(s.data(), qsizetype(s.size())); }

// A file of the given blocks, loaded.
std::unique_ptr<WineHive> loadText(const QTemporaryDir& dir, const QByteArray& text, QString* error = nullptr)
{
    // The file is always named system.reg, and the refusal test checks that this name appears in
    // the error. If the file cannot be written, nullptr is returned before any load.
    const QString path = dir.filePath("system.reg");
    if (!orv::test::writeFile(path, text))
        return nullptr;
    QString ignored;
    // When the caller passes no error string, a local one is used, so load always receives a valid
    // pointer.
    return WineHive::load(path, error ? error : &ignored);
}

// Tests treat a false Id from findPath as a key that was not found.
WineHive::Id find(WineHive& hive, const std::string& path) { return hive.findPath(path); }

// Every key of the hive (depth first, in the hive's order) with its values,
// one line each: the path, then each value's name, type and bytes.
QStringList dump(WineHive& hive)
{
    // Walks the tree with an explicit stack, starting at the root, whose path is empty. Each line
    // holds the key path, " |link" for a link key, and then " |name=type:hex" for each value, so
    // two dumps compare names, types and bytes together.
    QStringList lines;
    std::vector<WineHive::Id> pending{WineHive::kRoot};
    while (!pending.empty()) {
        const WineHive::Id key = pending.back();
        pending.pop_back();
        QString line = QString::fromStdString(hive.keyPath(key));
        if (hive.isLink(key))
            line += QStringLiteral(" |link");
        for (const WineHive::Value& value : hive.values(key))
            line += QStringLiteral(" |%1=%2:%3").arg(QString::fromStdString(value.name)).arg(value.type)
                        .arg(QString::fromLatin1(QByteArray::fromStdString(value.raw).toHex()));
        lines << line;
        const auto& children = hive.children(key);
        // Children are pushed in reverse, so the first child is popped next. This gives a
        // depth-first walk in the hive's own child order.
        pending.insert(pending.end(), children.rbegin(), children.rend());
    }
    return lines;
}

// The keys of a dump without their values.
QStringList keysOf(const QStringList& dumped)
{
    // Keeps only the text before the first " |", which is the key path without its link marker or
    // values.
    QStringList keys;
    for (const QString& line : dumped)
        keys << line.section(QStringLiteral(" |"), 0, 0);
    return keys;
}

// A machine file in the order and form Wine writes (data/system.reg).
QByteArray sample()
{
    // Reads the sample machine file from the test data folder named by ORV_WINE_DATA.
    return orv::test::readFile(QStringLiteral(ORV_WINE_DATA "/system.reg"));
}
}  // namespace

// Tests of reading and writing single value lines, loading and saving whole hives, name folding
// and key order. Each test works in its own QTemporaryDir.
class WineFormatTest : public QObject {
    Q_OBJECT

private slots:
    // Each line is read to the name, type and bytes Wine keeps, and written
    // back to exactly the same line.
    void valueLines_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<QString>("name");
        QTest::addColumn<uint>("type");
        QTest::addColumn<QByteArray>("raw");

        // A REG_SZ's bytes are its UTF-16 text followed by one NUL unit.
        QTest::newRow("REG_SZ") << QByteArray("\"DisplayName\"=\"Wine Mono Windows Support\"\n") << "DisplayName"
                                << uint(REG_SZ) << bytes(utf16(u"Wine Mono Windows Support" + std::u16string(1, 0)));
        // "@" names the default value, which is read as an empty name.
        QTest::newRow("default value") << QByteArray("@=\"chm.file\"\n") << "" << uint(REG_SZ)
                                       << bytes(utf16(std::u16string(u"chm.file") + char16_t(0)));
        // An empty string still carries its terminator: one NUL unit, that is, two zero bytes.
        QTest::newRow("empty string") << QByteArray("\"empty\"=\"\"\n") << "empty" << uint(REG_SZ)
                                      << QByteArray("\0\0", 2);
        QTest::newRow("REG_EXPAND_SZ") << QByteArray("\"Common AppData\"=str(2):\"%ProgramData%\"\n") << "Common AppData"
                                       << uint(REG_EXPAND_SZ)
                                       << bytes(utf16(std::u16string(u"%ProgramData%") + char16_t(0)));
        // The "\0" escapes inside str(7) become NUL units, and the final terminator adds one more.
        // That makes the nine units "one", NUL, "two", NUL, NUL.
        QTest::newRow("REG_MULTI_SZ") << QByteArray("\"multi\"=str(7):\"one\\0two\\0\"\n") << "multi" << uint(REG_MULTI_SZ)
                                      << bytes(utf16(std::u16string(u"one\0two\0\0", 9)));
        // Data that does not end in a NUL is written back in hex(7) form, keeping all 16 units as
        // read. The wrap after a comma and the two-space indent on the next line must match byte
        // for byte.
        QTest::newRow("REG_MULTI_SZ not ending in NUL") << QByteArray(
            "\"HardwareId\"=hex(7):72,00,6f,00,6f,00,74,00,5c,00,77,00,69,00,6e,00,65,00,62,\\\n"
            "  00,75,00,73,00,00,00,00,00,43,00,3a,00\n")
                                                        << "HardwareId" << uint(REG_MULTI_SZ)
                                                        << bytes(utf16(std::u16string(u"root\\winebus\0\0C:", 16)));
        // dword text is hexadecimal and stored as four bytes with the low byte first.
        QTest::newRow("REG_DWORD") << QByteArray("\"dw\"=dword:deadbeef\n") << "dw" << uint(REG_DWORD)
                                   << QByteArray("\xef\xbe\xad\xde", 4);
        QTest::newRow("REG_BINARY") << QByteArray("\"bin\"=hex:00,01,ff\n") << "bin" << uint(REG_BINARY)
                                    << QByteArray("\x00\x01\xff", 3);
        // "hex:" with nothing after it reads as REG_BINARY with no bytes and is written back the
        // same way.
        QTest::newRow("empty binary") << QByteArray("\"binempty\"=hex:\n") << "binempty" << uint(REG_BINARY)
                                      << QByteArray();
        QTest::newRow("REG_QWORD") << QByteArray("\"qw\"=hex(b):01,02,03,04,05,06,07,08\n") << "qw" << uint(REG_QWORD)
                                   << QByteArray("\x01\x02\x03\x04\x05\x06\x07\x08", 8);
        QTest::newRow("REG_NONE") << QByteArray("\"none\"=hex(0):01,02\n") << "none" << uint(REG_NONE)
                                  << QByteArray("\x01\x02", 2);
        // A type number that Windows does not define is kept as written in hex(...), together with
        // its bytes.
        QTest::newRow("type unknown to Windows") << QByteArray("\"unk\"=hex(7fff0001):10,20\n") << "unk"
                                                 << 0x7fff0001u << QByteArray("\x10\x20", 2);
        // REG_SZ data that does not fit the quoted form is kept and written back in hex(1) form.
        QTest::newRow("REG_SZ not ending in NUL") << QByteArray("\"odd\"=hex(1):41,00,00,00,00\n") << "odd"
                                                  << uint(REG_SZ) << QByteArray("A\0\0\0\0", 5);
        // Long hex data is wrapped with ",\" at the end of a line and a two-space indent on the
        // next. The break points must match the given lines for the write-back to be equal.
        QTest::newRow("link, wrapped over lines") << QByteArray(
            "\"SymbolicLinkValue\"=hex(6):5c,00,52,00,65,00,67,00,69,00,73,00,74,00,72,00,79,\\\n"
            "  00,5c,00,4d,00,61,00,63,00,68,00,69,00,6e,00,65,00,5c,00,53,00,6f,00,66,00,\\\n"
            "  74,00,77,00,61,00,72,00,65,00\n")
                                                  << "SymbolicLinkValue" << uint(REG_LINK)
                                                  << bytes(utf16(u"\\Registry\\Machine\\Software"));
        // The C escapes \t, \n, \r, \a and \e read as control units and are written back as the
        // same escapes.
        QTest::newRow("control characters") << QByteArray("\"ctl\"=\"A\\tB\\nC\\rD\\aE\\e\"\n") << "ctl" << uint(REG_SZ)
                                            << bytes(utf16(std::u16string(u"A\tB\nC\rD\aE\x1b") + char16_t(0)));
        // Quotes and backslashes inside a string are escaped with a backslash in both directions.
        QTest::newRow("quote and backslash") << QByteArray("\"quote\"=\"a \\\"q\\\" b\\\\c\"\n") << "quote"
                                             << uint(REG_SZ) << bytes(utf16(std::u16string(u"a \"q\" b\\c") + char16_t(0)));
        // The name itself contains escaped backslash and quote characters. In the data, \1 is
        // octal, a raw DEL byte stands unescaped, \x80 to \xff and \x100 are hex codes, and \v, \f
        // and \b are escapes. Since the write-back must equal the line, the writer must produce
        // these same forms.
        QTest::newRow("octal, DEL, short and long hex") << QByteArray(
            "\"v\\\\al=ue\\\"x\"=\"\\1\x7f\\x80\\x9f\\xa0\\xff\\x100\\v\\f\\b0\"\n")
                                                        << "v\\al=ue\"x" << uint(REG_SZ)
                                                        << bytes(utf16(std::u16string(u"\x01\x7f\x80\x9f\xa0\xff\u0100\v\f\b0") +
                                                                       char16_t(0)));
        // An octal escape takes at most three digits, so "\0011" reads as unit 1 followed by a
        // literal "1". The writer must then use three digits before a digit.
        QTest::newRow("octal before a digit") << QByteArray("\"d\"=\"\\0011\"\n") << "d" << uint(REG_SZ)
                                              << bytes(utf16(std::u16string(u"\x01" "1") + char16_t(0)));
        // The \x escapes give UTF-16 units, and the pair d834 dd1e forms one character beyond the
        // BMP. Names come back as UTF-8 in std::string, which is why the name is compared through
        // QString::fromStdString.
        QTest::newRow("non-ASCII name and text") << QByteArray(
            "\"N\\xe4me \\x436\"=\"V\\xe4lue \\x65e5\\x672c\\x8a9e \\xd834\\xdd1e end\"\n")
                                                 << QString::fromUtf8("N\xC3\xA4me \xD0\xB6") << uint(REG_SZ)
                                                 << bytes(utf16(u"V\u00e4lue \u65e5\u672c\u8a9e \U0001D11E end" +
                                                                std::u16string(1, 0)));
        // \x takes at most four hex digits, so "\x00e41" is U+00E4 followed by "1". The writer
        // must pad to four digits when a hex digit follows.
        QTest::newRow("hex digit after a code") << QByteArray("\"\\x00e41\"=\"\\x00e91f\"\n")
                                                << QString::fromUtf8("\xC3\xA4" "1") << uint(REG_SZ)
                                                << bytes(utf16(std::u16string(u"\u00e91f") + char16_t(0)));
        // A lone high surrogate is kept as a single unit rather than dropped or replaced.
        QTest::newRow("unpaired surrogate") << QByteArray("\"lone\"=\"\\xd800A\"\n") << "lone" << uint(REG_SZ)
                                            << bytes(utf16(std::u16string({char16_t(0xD800), u'A', 0})));
    }
    void valueLines()
    {
        QFETCH(QByteArray, line);
        QFETCH(QString, name);
        QFETCH(uint, type);
        QFETCH(QByteArray, raw);

        const std::string text = line.toStdString();
        std::size_t pos = 0;
        winereg::FileValue value;
        QVERIFY(winereg::parseValue(text, pos, value));
        // parseValue must consume the whole line, newline included, leaving pos at the end.
        QCOMPARE(pos, text.size());
        QCOMPARE(QString::fromStdString(value.name), name);
        QCOMPARE(uint(value.type), type);
        // The value's name, type and bytes must match the row's expectations.
        QCOMPARE(bytes(value.raw), raw);

        std::string written;
        // appendValue writes the parsed value back, and the result must equal the original line.
        winereg::appendValue(value, written);
        QCOMPARE(QByteArray::fromStdString(written), line);
    }

    // Data Wine cannot read leaves the value without data, as Wine keeps
    // it; a line without a name and "=" is no value. Reading goes on with
    // the next line.
    void malformedValueLines_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<bool>("named");
        // Every row puts a bad line for "a" before a good line for "b", so the test can check that
        // reading recovers on the next line.
        QTest::newRow("no closing quote") << QByteArray("\"a\"=\"open\n\"b\"=\"x\"\n") << true;
        QTest::newRow("bad hex byte") << QByteArray("\"a\"=hex:0g\n\"b\"=\"x\"\n") << true;
        QTest::newRow("unknown form") << QByteArray("\"a\"=word:1\n\"b\"=\"x\"\n") << true;
        QTest::newRow("escape at the end of the line") << QByteArray("\"a\"=\"x\\\n\"b\"=\"x\"\n") << true;
        QTest::newRow("no equals sign") << QByteArray("\"a\" \"x\"\n\"b\"=\"x\"\n") << false;
    }
    // parseValue returns true once a name and "=" are read, even if the data is bad. The value
    // then has type REG_NONE and no bytes. The second call, from the same pos, must read "b",
    // which shows that pos moved past the bad line in every row.
    void malformedValueLines()
    {
        QFETCH(QByteArray, line);
        QFETCH(bool, named);
        const std::string text = line.toStdString();
        std::size_t pos = 0;
        winereg::FileValue value;
        // The row without "=" returns false, yet pos still moves on to the "b" line.
        QCOMPARE(winereg::parseValue(text, pos, value), named);
        if (named) {
            QCOMPARE(value.name, std::string("a"));
            QCOMPARE(value.type, DWORD(REG_NONE));
            QVERIFY(value.raw.empty());
        }
        QVERIFY(winereg::parseValue(text, pos, value));
        QCOMPARE(QString::fromStdString(value.name), QString("b"));
    }

    void keyPathsAreReadWithTheirEscapes()
    {
        QTemporaryDir dir;
        QString error;
        // The header's relative-to path and its architecture are read from the sample's first
        // lines.
        auto hive = loadText(dir, sample(), &error);
        QVERIFY2(hive, qPrintable(error));
        QCOMPARE(hive->relativeTo(), std::string("REGISTRY\\Machine"));
        QCOMPARE(hive->arch(), std::string("win64"));

        // The sample's OrvTest key has three subkeys, compared here by name in child order.
        const WineHive::Id orvTest = find(*hive, "Software\\OrvTest");
        QVERIFY(orvTest);
        QStringList names;
        for (WineHive::Id child : hive->children(orvTest))
            names << QString::fromStdString(hive->name(child));
        // Upper-cased order: "A" < "EMPTY" < "ÜNÏCÖDÉ".
        QCOMPARE(names, QStringList({"a", "Empty", QString::fromUtf8("\xC3\x9Cn\xC3\xAF" "c\xC3\xB6" "d\xC3\xA9 K\xC3\xA9y \xE6\x97\xA5\xE6\x9C\xAC")}));
        // This key's name holds brackets, quotes, "=" and "@", all read back from their escapes in
        // the key line.
        const WineHive::Id bracket = hive->children(find(*hive, "Software\\OrvTest2")).front();
        QCOMPARE(hive->name(bracket), std::string("br]ack[et \"q\" =eq @ end"));
        // keyPath joins the names with single backslashes, without the file's escaping.
        QCOMPARE(hive->keyPath(find(*hive, "Software\\OrvTest\\a\\b\\c")), std::string("Software\\OrvTest\\a\\b\\c"));

        // The Unicode-named key sorts last, so it is the last child.
        const WineHive::Id unicode = hive->children(orvTest).back();
        const auto& values = hive->values(unicode);
        // Of its three values, the first is the default value (empty name), and the third has a
        // non-ASCII name stored as UTF-8.
        QCOMPARE(values.size(), std::size_t(3));
        QCOMPARE(values[0].name, std::string());
        QCOMPARE(values[2].name, std::string("N\xC3\xA4me \xD0\xB6"));
        // AppId under Wow6432Node is marked as a link in the sample, while its ancestor Classes is
        // not.
        QVERIFY(hive->isLink(find(*hive, "Software\\Classes\\Wow6432Node\\AppId")));
        QVERIFY(!hive->isLink(find(*hive, "Software\\Classes")));
    }

    void notAWineRegistryFileIsRefused()
    {
        QTemporaryDir dir;
        QString error;
        // A regedit export is refused with an error that names the file and says that it is not a
        // Wine registry file.
        QVERIFY(!loadText(dir, "Windows Registry Editor Version 5.00\r\n\r\n[HKEY_CURRENT_USER\\x]\r\n", &error));
        QVERIFY2(error.contains("system.reg") && error.contains("not a Wine registry file"), qPrintable(error));
        // The same error string is reused, and a missing file yields a message naming it that says
        // it cannot be opened.
        QVERIFY(!WineHive::load(dir.filePath("missing.reg"), &error));
        QVERIFY2(error.contains("missing.reg") && error.contains("cannot be opened"), qPrintable(error));
    }

    void unchangedFileIsWrittenByteForByte()
    {
        QTemporaryDir dir;
        auto hive = loadText(dir, sample());
        QVERIFY(hive);
        // With no edits, serialize must give back the loaded bytes exactly.
        const orv::wine::LargeString written = hive->serialize();
        QCOMPARE(QByteArray(written.data(), qsizetype(written.size())), sample());
    }

    // Only the changed key is written anew, with the time of the change;
    // every other key keeps its lines, in Wine's order.
    void changedKeyAloneIsWrittenAnew()
    {
        QTemporaryDir dir;
        auto hive = loadText(dir, sample());
        QVERIFY(hive);
        const WineHive::Id gbk = find(*hive, "Software\\Classes\\MIME\\Database\\Charset\\GBK");
        QVERIFY(gbk);
        // Taken before the edit, so the time written at save must be at least this.
        const std::uint64_t before = winereg::fileTimeNow();
        // editValues is what marks the key to be written anew. Pushing a value then adds the only
        // new line.
        auto& values = hive->editValues(gbk);
        // A REG_DWORD of 42, as four bytes with the low byte first, is expected back as
        // "dword:0000002a".
        values.push_back({"Added", REG_DWORD, std::string("\x2a\0\0\0", 4)});
        QString error;
        QVERIFY2(hive->save(&error), qPrintable(error));

        const QByteArray text = orv::test::readFile(dir.filePath("system.reg"));
        // The key's original block, with its original times, must no longer appear.
        const QByteArray oldBlock = "[Software\\\\Classes\\\\MIME\\\\Database\\\\Charset\\\\GBK] 1797240004\n"
                                    "#time=1dd8bac4d72b910\n\"AliasForCharset\"=\"gb2312\"\n";
        QVERIFY(!text.contains(oldBlock));
        const qsizetype at = text.indexOf("[Software\\\\Classes\\\\MIME\\\\Database\\\\Charset\\\\GBK] ");
        QVERIFY(at > 0);
        const QList<QByteArray> lines = text.mid(at).split('\n');
        // The number after the last space on the key line is the change time in Unix seconds, and
        // it must not be earlier than the start of the edit.
        const qulonglong seconds = lines[0].mid(lines[0].lastIndexOf(' ') + 1).toULongLong();
        QVERIFY(seconds >= winereg::unixSeconds(before));
        QVERIFY(lines[1].startsWith("#time="));
        // The #time line carries the file time in hex and must also be at least before.
        QVERIFY(lines[1].mid(6).toULongLong(nullptr, 16) >= before);
        // Existing values keep their place, and the added value comes after them.
        QCOMPARE(lines[2], QByteArray("\"AliasForCharset\"=\"gb2312\""));
        QCOMPARE(lines[3], QByteArray("\"Added\"=dword:0000002a"));
        // Everything else as it was.
        QByteArray rest = text;
        // Cutting the GBK block out of both files, from its key line up to the blank line, must
        // leave identical text. This shows that no other key's lines changed.
        rest.remove(at, text.indexOf("\n\n", at) - at);
        QByteArray expected = sample();
        const qsizetype oldAt = expected.indexOf("[Software\\\\Classes\\\\MIME\\\\Database\\\\Charset\\\\GBK] ");
        expected.remove(oldAt, expected.indexOf("\n\n", oldAt) - oldAt);
        QCOMPARE(rest, expected);
        // Only system.reg remains in the folder, so save leaves no temporary file beside it.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"system.reg"});  // no file left behind
    }

    void keysWithoutValuesAreWrittenOnlyAsLeaves()
    {
        QTemporaryDir dir;
        auto hive = loadText(dir, sample());
        QVERIFY(hive);
        // The Id of b is taken before its only subkey is removed, so the test can check later that
        // b is still alive.
        const WineHive::Id b = find(*hive, "Software\\OrvTest\\a\\b");
        // After c is removed, b has neither values nor subkeys and must be written as a leaf. a
        // still has b, so it gets no line of its own. Empty had a block and keeps it, and the new
        // Inner key is written too.
        hive->removeTree(find(*hive, "Software\\OrvTest\\a\\b\\c"));
        const WineHive::Id added = hive->addChild(find(*hive, "Software\\OrvTest\\Empty"), "Inner");
        QVERIFY(added);
        const orv::wine::LargeString text = hive->serialize();
        const QByteArray written(text.data(), qsizetype(text.size()));
        QVERIFY(!written.contains("[Software\\\\OrvTest\\\\a\\\\b\\\\c]"));
        QVERIFY(written.contains("\n[Software\\\\OrvTest\\\\a\\\\b] "));          // a leaf now
        QVERIFY(!written.contains("\n[Software\\\\OrvTest\\\\a] "));              // still has a subkey
        QVERIFY(written.contains("\n[Software\\\\OrvTest\\\\Empty] "));           // had a block: kept
        QVERIFY(written.contains("\n[Software\\\\OrvTest\\\\Empty\\\\Inner] "));
        QVERIFY(hive->alive(b));
    }

    void reloadKeepsTheIdsOfKeysThatStay()
    {
        QTemporaryDir dir;
        auto hive = loadText(dir, sample());
        QVERIFY(hive);
        const WineHive::Id gbk = find(*hive, "Software\\Classes\\MIME\\Database\\Charset\\GBK");
        const WineHive::Id empty = find(*hive, "Software\\OrvTest\\Empty");
        const WineHive::Id c = find(*hive, "Software\\OrvTest\\a\\b\\c");
        // Right after a load, the file is not seen as changed.
        QVERIFY(!hive->changedOnDisk());

        QByteArray changed = sample();
        // The Empty block is deleted and a New key is appended. The file is then replaced by
        // writing a .new file and renaming it over the old one.
        changed.replace("[Software\\\\OrvTest\\\\Empty] 1797240167\n#time=1dd8bacaec4ca50\n\n", "");
        changed += "\n[Software\\\\OrvTest\\\\New] 1797240900\n#time=1dd8bae409f90a8\n\"n\"=\"1\"\n";
        QVERIFY(orv::test::writeFile(dir.filePath("system.reg.new"), changed));
        QVERIFY(QFile::remove(dir.filePath("system.reg")));
        QVERIFY(QFile::rename(dir.filePath("system.reg.new"), dir.filePath("system.reg")));
        // The replaced file must be noticed before the reload.
        QVERIFY(hive->changedOnDisk());
        QString error;
        QVERIFY2(hive->reload(&error), qPrintable(error));
        QVERIFY(!hive->changedOnDisk());

        // Keys present before and after the reload keep their Ids. Empty's Id dies, and New gets
        // an Id different from Empty's old one.
        QCOMPARE(find(*hive, "Software\\Classes\\MIME\\Database\\Charset\\GBK"), gbk);
        QCOMPARE(find(*hive, "Software\\OrvTest\\a\\b\\c"), c);
        QVERIFY(!hive->alive(empty));
        const WineHive::Id added = find(*hive, "Software\\OrvTest\\New");
        QVERIFY(added && added != empty);
        QCOMPARE(hive->values(added).size(), std::size_t(1));
    }

    // Names are the same name exactly when Wine's server takes them for
    // one: it keeps apart letters that a plain upper-casing joins.
    void namesCompareAsWinesServerCompares_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::addColumn<bool>("same");
        // The rows pair two spellings and say whether Wine's server takes them for one name. Cases
        // such as the long s, the dotless i, the micro sign, the final sigma and the Kelvin sign
        // must stay apart.
        QTest::newRow("ASCII") << "Program Files" << "PROGRAM files" << true;
        QTest::newRow("Latin-1") << QString::fromUtf8("\xC3\x84rger \xC3\xA9t\xC3\xA9") << QString::fromUtf8("\xC3\xA4RGER \xC3\x89T\xC3\x89") << true;
        QTest::newRow("Cyrillic") << QString::fromUtf8("\xD0\x96") << QString::fromUtf8("\xD0\xB6") << true;
        QTest::newRow("full width") << QString::fromUtf8("\xEF\xBC\xA1") << QString::fromUtf8("\xEF\xBD\x81") << true;
        QTest::newRow("long s") << "XS" << QString::fromUtf8("X\xC5\xBF") << false;
        QTest::newRow("dotless i") << "XI" << QString::fromUtf8("X\xC4\xB1") << false;
        QTest::newRow("dotted capital I") << "Xi" << QString::fromUtf8("X\xC4\xB0") << false;
        QTest::newRow("micro sign") << QString::fromUtf8("Y\xC2\xB5") << QString::fromUtf8("Y\xCE\x9C") << false;
        QTest::newRow("Greek mu") << QString::fromUtf8("Y\xCE\xBC") << QString::fromUtf8("Y\xCE\x9C") << true;
        QTest::newRow("final sigma") << QString::fromUtf8("\xCE\xBF\xCF\x82") << QString::fromUtf8("\xCE\xBF\xCF\x83") << false;
        QTest::newRow("capital sigma") << QString::fromUtf8("\xCE\x9F\xCE\xA3") << QString::fromUtf8("\xCE\xBF\xCF\x83") << true;
        QTest::newRow("Kelvin sign") << QString::fromUtf8("\xE2\x84\xAA") << "k" << false;
        QTest::newRow("beyond the BMP") << QString::fromUtf8("\xF0\x90\x90\x80") << QString::fromUtf8("\xF0\x90\x90\xA8") << false;
    }
    void namesCompareAsWinesServerCompares()
    {
        QFETCH(QString, first);
        QFETCH(QString, second);
        QFETCH(bool, same);
        QTemporaryDir dir;
        // Spells a name for a key line: ASCII units stand as they are, and every other UTF-16 unit
        // becomes "\x" plus its hex code without padding, for example 0xE9 as "\xe9". Characters
        // beyond the BMP come out as two escaped surrogate units.
        auto escaped = [](const QString& name) {
            QByteArray out;
            for (QChar c : name)
                out += c.unicode() < 0x80 ? QByteArray(1, char(c.unicode())) : "\\x" + QByteArray::number(c.unicode(), 16);
            return out;
        };
        // Two blocks under Software\Names, one per spelling, with the values "1" and "2".
        auto hive = loadText(dir, orv::test::kMachineHeader + "\n[Software\\\\Names\\\\" + escaped(first) +
                                      "] 1\n\"v\"=\"1\"\n\n[Software\\\\Names\\\\" + escaped(second) + "] 1\n\"v\"=\"2\"\n");
        QVERIFY(hive);
        const WineHive::Id names = find(*hive, "Software\\Names");
        // Spellings taken for the same name merge into one child, and others stay as two.
        QCOMPARE(hive->children(names).size(), std::size_t(same ? 1 : 2));
        // findPath must resolve both spellings to the same key exactly when they are the same
        // name.
        QCOMPARE(hive->findPath("Software\\Names\\" + second.toStdString()) ==
                     hive->findPath("Software\\Names\\" + first.toStdString()),
                 same);
        // The first spelling stays, and a change elsewhere keeps both keys.
        if (same)
            QCOMPARE(hive->name(hive->children(names).front()), first.toStdString());
        // Changing Software forces a save. Reloading the saved file must then give the same dump,
        // so merged or separate keys survive the rewrite.
        hive->editValues(find(*hive, "Software")).push_back({"changed", REG_DWORD, std::string(4, '\0')});
        QString error;
        QVERIFY2(hive->save(&error), qPrintable(error));
        auto again = WineHive::load(dir.filePath("system.reg"), &error);
        QVERIFY2(again, qPrintable(error));
        QCOMPARE(dump(*again), dump(*hive));
    }

    // The table of Wine's folds (read from what Wine does): letters Wine
    // keeps apart fold apart, ordinary letters fold together.
    void foldTableIsWines_data()
    {
        // Pairs of UTF-16 code units and whether Wine's fold joins them.
        QTest::addColumn<uint>("first");
        QTest::addColumn<uint>("second");
        QTest::addColumn<bool>("same");
        QTest::newRow("A a") << 0x41u << 0x61u << true;
        QTest::newRow("Z z") << 0x5Au << 0x7Au << true;
        QTest::newRow("@ `") << 0x40u << 0x60u << false;
        QTest::newRow("[ {") << 0x5Bu << 0x7Bu << false;
        QTest::newRow("E with acute") << 0xC9u << 0xE9u << true;
        QTest::newRow("Y with diaeresis") << 0x178u << 0xFFu << true;
        QTest::newRow("A with macron") << 0x100u << 0x101u << true;
        QTest::newRow("omega") << 0x3A9u << 0x3C9u << true;
        QTest::newRow("zhe") << 0x416u << 0x436u << true;
        QTest::newRow("S and long s") << 0x53u << 0x17Fu << false;
        QTest::newRow("s and long s") << 0x73u << 0x17Fu << false;
        QTest::newRow("I and dotless i") << 0x49u << 0x131u << false;
        QTest::newRow("i and dotted I") << 0x69u << 0x130u << false;
        QTest::newRow("micro and capital mu") << 0xB5u << 0x39Cu << false;
        QTest::newRow("micro and mu") << 0xB5u << 0x3BCu << false;
        QTest::newRow("final and capital sigma") << 0x3C2u << 0x3A3u << false;
        QTest::newRow("final sigma and sigma") << 0x3C2u << 0x3C3u << false;
        QTest::newRow("Kelvin sign and k") << 0x212Au << 0x6Bu << false;
        QTest::newRow("ohm sign and omega") << 0x2126u << 0x3C9u << false;
        QTest::newRow("sharp s and capital sharp s") << 0xDFu << 0x1E9Eu << false;
        QTest::newRow("full width A") << 0xFF21u << 0xFF41u << true;
    }
    void foldTableIsWines()
    {
        QFETCH(uint, first);
        QFETCH(uint, second);
        QFETCH(bool, same);
        namespace names = orv::wine::winenames;
        // foldUnit maps single UTF-16 units, so two units match exactly when they fold to the same
        // unit.
        QCOMPARE(names::foldUnit(char16_t(first)) == names::foldUnit(char16_t(second)), same);
        // A folded unit folds to itself, and the table is sorted for its look-ups.
        for (std::size_t i = 0; i < names::kUnitFoldCount; ++i) {
            // Folding an entry's target must give the target itself, so folding twice changes
            // nothing.
            QCOMPARE(names::foldUnit(names::kUnitFolds[i].to), names::kUnitFolds[i].to);
            if (i > 0)
                QVERIFY(names::kUnitFolds[i - 1].from < names::kUnitFolds[i].from);
        }
    }

    // Subkeys stand in Wine's order, which is also the order it saves them in.
    void subkeysStandInWinesOrder()
    {
        QTemporaryDir dir;
        QByteArray text = orv::test::kMachineHeader;
        // The names are written out of order, including digits, an underscore, a prefix pair ("b"
        // and "B2"), and X followed by I, S, the dotless i (0x131) or the long s (0x17f).
        for (const char* name : {"Z", "a", "_x", "B2", "b", "9", "10", "\\xc4rger", "XS", "X\\x17f", "XI", "X\\x131"})
            text += QByteArray("\n[Software\\\\Ord\\\\") + name + "] 1\n";
        auto hive = loadText(dir, text);
        QVERIFY(hive);
        QStringList names;
        for (WineHive::Id child : hive->children(find(*hive, "Software\\Ord")))
            names << QString::fromStdString(hive->name(child));
        // Digits compare character by character, so "10" comes before "9". "b" comes before "B2".
        // The two X names with letters that Wine keeps apart sort after "XS" and before "Z".
        QCOMPARE(names, QStringList({"10", "9", "_x", "a", "b", "B2", "XI", "XS", QString::fromUtf8("X\xC4\xB1"),
                                     QString::fromUtf8("X\xC5\xBF"), "Z", QString::fromUtf8("\xC3\x84rger")}));
    }

    // Lines as Wine reads them (each row's outcome is what Wine 8 made of the
    // line): where this reader would drop or change a value, a rewrite of
    // the key would change what Wine reads.
    void valueFormsAreReadAsWineReadsThem_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<QString>("name");
        // -1 means that Wine made no value of the line, so none may be found under that name.
        QTest::addColumn<int>("type");  // -1: no value
        QTest::addColumn<QByteArray>("raw");
        const QByteArray none;
        // Builds the expected bytes of a REG_SZ, that is, the UTF-16 text and a NUL unit.
        auto sz = [](const char16_t* text) { return bytes(utf16(std::u16string(text) + char16_t(0))); };
        QTest::newRow("str: is REG_SZ") << QByteArray("\"plain\"=str:\"hello\"") << "plain" << int(REG_SZ) << sz(u"hello");
        QTest::newRow("spaces before") << QByteArray("  \"lead\"=\"x\"") << "lead" << int(REG_SZ) << sz(u"x");
        QTest::newRow("tab before") << QByteArray("\t\"tab\"=\"x\"") << "tab" << int(REG_SZ) << sz(u"x");
        QTest::newRow("CR and form feed before") << QByteArray("\r\f@=\"x\"") << "" << int(REG_SZ) << sz(u"x");
        QTest::newRow("spaces around =") << QByteArray("\"a\" = \"x\"") << "a" << int(REG_SZ) << sz(u"x");
        QTest::newRow("text after a string") << QByteArray("\"i\"=\"ok\"junk") << "i" << int(REG_SZ) << sz(u"ok");
        QTest::newRow("text after str(2)") << QByteArray("\"q\"=str(2):\"x\"junk") << "q" << int(REG_EXPAND_SZ) << sz(u"x");
        // str(1) is not a form Wine reads, so the value exists with type REG_NONE and no data.
        QTest::newRow("str(1) is no form") << QByteArray("\"p\"=str(1):\"one\"") << "p" << int(REG_NONE) << none;
        QTest::newRow("unknown form") << QByteArray("\"a\"=word:1") << "a" << int(REG_NONE) << none;
        QTest::newRow("unterminated string") << QByteArray("\"b\"=\"open") << "b" << int(REG_NONE) << none;
        QTest::newRow("no = after the name") << QByteArray("\"e\" x") << "e" << -1 << none;
        QTest::newRow("dword with text after") << QByteArray("\"j\"=dword:1 junk") << "j" << int(REG_DWORD) << QByteArray("\1\0\0\0", 4);
        // Only the low 32 bits are kept: 0x123456789 becomes 0x23456789, stored as 89 67 45 23.
        QTest::newRow("dword of nine digits") << QByteArray("\"i\"=dword:123456789") << "i" << int(REG_DWORD) << QByteArray("\x89\x67\x45\x23", 4);
        QTest::newRow("dword -1") << QByteArray("\"w\"=dword:-1") << "w" << int(REG_DWORD) << QByteArray("\xff\xff\xff\xff", 4);
        QTest::newRow("dword 0x10") << QByteArray("\"u\"=dword:0x10") << "u" << int(REG_DWORD) << QByteArray("\x10\0\0\0", 4);
        // dword with no digits still makes a REG_DWORD, with the value 0.
        QTest::newRow("dword without digits") << QByteArray("\"c\"=dword:zz") << "c" << int(REG_DWORD) << QByteArray(4, '\0');
        // Hex items of one or three digits are taken as long as they fit a byte: "001" reads as 1,
        // while "123" makes the whole value REG_NONE.
        QTest::newRow("hex of single digits") << QByteArray("\"g\"=hex:1,2,001") << "g" << int(REG_BINARY) << QByteArray("\1\2\1", 3);
        QTest::newRow("hex with a trailing comma") << QByteArray("\"c\"=hex:01,02,") << "c" << int(REG_BINARY) << QByteArray("\1\2", 2);
        QTest::newRow("hex with spaces between") << QByteArray("\"e\"=hex:01\t,02 ,03, 04 ") << "e" << int(REG_BINARY) << QByteArray("\1\2\3\4", 4);
        QTest::newRow("hex byte too big") << QByteArray("\"a\"=hex:123") << "a" << int(REG_NONE) << none;
        QTest::newRow("hex starting with a space") << QByteArray("\"b\"=hex: 01") << "b" << int(REG_NONE) << none;
        QTest::newRow("hex with an empty item") << QByteArray("\"i\"=hex:01, ,02") << "i" << int(REG_NONE) << none;
        QTest::newRow("hex with text after") << QByteArray("\"k\"=hex:01,02 junk") << "k" << int(REG_NONE) << none;
        QTest::newRow("empty hex before CR LF") << QByteArray("\"e\"=hex:\r\n") << "e" << int(REG_BINARY) << QByteArray();
        QTest::newRow("hex(02)") << QByteArray("\"l\"=hex(02):41,00,00,00") << "l" << int(REG_EXPAND_SZ) << QByteArray("A\0\0\0", 4);
        QTest::newRow("hex(N) with a space") << QByteArray("\"n\"=hex(2) :41,00") << "n" << int(REG_NONE) << none;
        QTest::newRow("odd-length hex(1)") << QByteArray("\"odd\"=hex(1):41,00,42") << "odd" << int(REG_SZ) << QByteArray("A\0B", 3);
        QTest::newRow("continuation after a comma") << QByteArray("\"h\"=hex:01,\\\n02") << "h" << int(REG_BINARY) << QByteArray("\1\2", 2);
        QTest::newRow("continuation with text after it") << QByteArray("\"n\"=hex:01,\\ x\n  02") << "n" << int(REG_BINARY) << QByteArray("\1\2", 2);
        // A continuation onto an empty line ends the data there, and the next line is read as its
        // own value.
        QTest::newRow("continuation onto an empty line") << QByteArray("\"j\"=hex:01,\\\n\n\"k\"=\"x\"") << "j" << int(REG_BINARY) << QByteArray("\1", 1);
        QTest::newRow("continuation before a comma") << QByteArray("\"l\"=hex:01,\\\n  ,02") << "l" << int(REG_NONE) << none;
        // The continuation joins the following line to the data, so no value named "x" is made.
        QTest::newRow("continuation takes a value line") << QByteArray("\"m\"=hex:01,\\\n\"x\"=\"1\"") << "x" << -1 << none;
        QTest::newRow("continuation at the end") << QByteArray("\"z\"=hex:01,\\") << "z" << int(REG_NONE) << none;
    }
    // The key block holds only the row's line. The value is looked up both by findValue and by
    // scanning the key's values, and the two must agree.
    void valueFormsAreReadAsWineReadsThem()
    {
        QFETCH(QByteArray, line);
        QFETCH(QString, name);
        QFETCH(int, type);
        QFETCH(QByteArray, raw);
        QTemporaryDir dir;
        auto hive = loadText(dir, orv::test::kMachineHeader + "\n[Software\\\\Forms] 1\n" + line);
        QVERIFY(hive);
        const WineHive::Id key = find(*hive, "Software\\Forms");
        QVERIFY(key);
        // Looked up alone, and with the key's values read.
        WineHive::Value alone;
        // The name is lower-cased for findValue, so a match shows that lookup ignores case. The
        // scan of values uses the exact spelling.
        const bool found = hive->findValue(key, name.toLower().toStdString(), alone);
        QCOMPARE(found, type >= 0);
        const auto& values = hive->values(key);
        const auto it = std::find_if(values.begin(), values.end(), [&](const WineHive::Value& v) { return v.name == name.toStdString(); });
        QCOMPARE(it != values.end(), type >= 0);
        if (type < 0)
            return;
        // Both ways of reading must give the same type and bytes.
        for (const WineHive::Value& value : {alone, *it}) {
            QCOMPARE(int(value.type), type);
            QCOMPARE(bytes(value.raw), raw);
        }
    }

    void keyLinesMayBeIndented()
    {
        QTemporaryDir dir;
        // Key lines start after spaces, a tab and a vertical tab, and value and #time lines may be
        // indented too.
        auto hive = loadText(dir, orv::test::kMachineHeader + "\n  [Software\\\\A] 1\n\"a\"=\"1\"\n\t[Software\\\\B] 1\n"
                                                               "  #time=1dd8bac54e55428\n\v[Software\\\\C] 1\n \"c\"=\"1\"\n");
        QVERIFY(hive);
        // Software appears as a key although it has no block of its own, because it is the parent
        // of the three keys.
        QCOMPARE(keysOf(dump(*hive)), QStringList({"", "Software", "Software\\A", "Software\\B", "Software\\C"}));
        QCOMPARE(hive->values(find(*hive, "Software\\A")).size(), std::size_t(1));
        QCOMPARE(hive->values(find(*hive, "Software\\C")).size(), std::size_t(1));
    }

    // What is read, written back unchanged and read again is what was read,
    // wherever the writer puts a block and whatever the file's blocks end in.
    void writingChangesNothingTheNextReadSees_data()
    {
        QTest::addColumn<QByteArray>("blocks");
        QTest::addColumn<QStringList>("keys");  // as read, spelled as Wine keeps them
        // The rows test the edge cases of continuations at the end of the file or before key
        // lines, names and parents in two spellings, a key in two blocks, a missing blank line,
        // the root's own link block and CR LF files.
        QTest::newRow("continuation at the end of the file, blocks out of order")
            << QByteArray("\n[Software\\\\B] 1\n\"b\"=\"1\"\n\n[Software\\\\A] 1\n\"a\"=hex:01,\\")
            << QStringList({"", "Software", "Software\\A", "Software\\B"});
        QTest::newRow("the same ending in a newline")
            << QByteArray("\n[Software\\\\B] 1\n\"b\"=\"1\"\n\n[Software\\\\A] 1\n\"a\"=hex:01,\\\n")
            << QStringList({"", "Software", "Software\\A", "Software\\B"});
        QTest::newRow("continuation taking the empty line before a key line, blocks out of order")
            << QByteArray("\n[Software\\\\B] 1\n\"b\"=hex:01,\\\n\n[Software\\\\A] 1\n\"a\"=\"1\"\n")
            << QStringList({"", "Software", "Software\\A", "Software\\B"});
        QTest::newRow("continuation with a quoted text after it, taking the block's empty line")
            << QByteArray("\n[Software\\\\B] 1\n\"b\"=hex:01,0c\\ \"end\"\n\n[Software\\\\A] 1\n\"a\"=\"1\"\n")
            << QStringList({"", "Software", "Software\\A", "Software\\B"});
        // The continuation swallows the "[Software\\Y]" line, so Y and its value never become a
        // key.
        QTest::newRow("continuation taking a key line")
            << QByteArray("\n[Software\\\\Z] 1\n\"v\"=hex:01,\\\n[Software\\\\Y] 1\n\"y\"=\"1\"\n\n[Software\\\\X] 1\n")
            << QStringList({"", "Software", "Software\\X", "Software\\Z"});
        // When a key is spelled two ways, the first spelling read is the one kept, here the
        // lower-case one from the subkey's line.
        QTest::newRow("a key spelled two ways, its subkey's line first")
            << QByteArray("\n[Software\\\\x\\\\y] 1\n\"v\"=\"1\"\n\n[Software\\\\X] 1\n\"w\"=\"1\"\n")
            << QStringList({"", "Software", "Software\\x", "Software\\x\\y"});
        QTest::newRow("a parent spelled two ways, out of order")
            << QByteArray("\n[Software\\\\A\\\\y] 1\n\"v\"=\"1\"\n\n[Software\\\\a\\\\x] 1\n\"w\"=\"1\"\n")
            << QStringList({"", "Software", "Software\\A", "Software\\A\\x", "Software\\A\\y"});
        QTest::newRow("two blocks of a key in two spellings")
            << QByteArray("\n[Software\\\\Twice] 1\n\"a\"=\"1\"\n\"b\"=\"1\"\n\n[Software\\\\Other] 1\n\"o\"=\"1\"\n\n"
                          "[software\\\\TWICE] 1\n\"B\"=\"2\"\n\"c\"=\"2\"\n")
            << QStringList({"", "Software", "Software\\Other", "Software\\Twice"});
        QTest::newRow("a name twice in one block")
            << QByteArray("\n[Software\\\\B] 1\n\"a\"=\"1\"\n\"A\"=\"2\"\n\n[Software\\\\A] 1\n")
            << QStringList({"", "Software", "Software\\A", "Software\\B"});
        QTest::newRow("no empty lines between blocks")
            << QByteArray("\n[Software\\\\B] 1\n\"b\"=\"1\"\n[Software\\\\A] 1\n\"a\"=\"1\"")
            << QStringList({"", "Software", "Software\\A", "Software\\B"});
        QTest::newRow("the root's own block, a link without values")
            << QByteArray("\n[] 1\n#link\n\n[Software\\\\A] 1\n\"a\"=\"1\"\n")
            << QStringList({"", "Software", "Software\\A"});
        QTest::newRow("CR LF lines, empty hex data written anew")
            << QByteArray("\r\n[Software\\\\B] 1\r\n\"b\"=hex:\r\n\"b\"=hex:\r\n\r\n[Software\\\\A] 1\r\n\"a\"=hex(7):\r\n")
            << QStringList({"", "Software", "Software\\A", "Software\\B"});
        QTest::newRow("CR LF lines, out of order")
            << QByteArray("\r\n[Software\\\\B] 1\r\n\"b\"=hex:01,\\\r\n  02\r\n\r\n[Software\\\\A] 1\r\n\"a\"=\"1\"\r\n")
            << QStringList({"", "Software", "Software\\A", "Software\\B"});
    }
    // Each file is checked three ways. First it is serialized unchanged and reloaded. Then it is
    // serialized after every key is marked to be written anew. Finally it is saved after one
    // change. Every reload must dump the same as the first read.
    void writingChangesNothingTheNextReadSees()
    {
        QFETCH(QByteArray, blocks);
        QFETCH(QStringList, keys);
        QTemporaryDir dir;
        auto hive = loadText(dir, orv::test::kMachineHeader + blocks);
        QVERIFY(hive);
        const QStringList read = dump(*hive);
        QCOMPARE(keysOf(read), keys);
        const orv::wine::LargeString text = hive->serialize();
        QVERIFY(orv::test::writeFile(dir.filePath("again.reg"), QByteArray(text.data(), qsizetype(text.size()))));
        QString error;
        auto again = WineHive::load(dir.filePath("again.reg"), &error);
        QVERIFY2(again, qPrintable(error));
        QCOMPARE(dump(*again), read);
        // Every key written anew reads back the same.
        std::vector<WineHive::Id> pending{WineHive::kRoot};
        while (!pending.empty()) {
            const WineHive::Id key = pending.back();
            pending.pop_back();
            // Calling editValues without changing anything marks the key, so the next serialize
            // writes each key anew.
            hive->editValues(key);
            // The push order does not matter here, because every key is visited once either way.
            pending.insert(pending.end(), hive->children(key).begin(), hive->children(key).end());
        }
        const orv::wine::LargeString anew = hive->serialize();
        QVERIFY(orv::test::writeFile(dir.filePath("anew.reg"), QByteArray(anew.data(), qsizetype(anew.size()))));
        auto fromAnew = WineHive::load(dir.filePath("anew.reg"), &error);
        QVERIFY2(fromAnew, qPrintable(error));
        QCOMPARE(dump(*fromAnew), read);
        // And a change elsewhere, saved, keeps it too.
        hive->editValues(find(*hive, "Software")).push_back({"changed", REG_DWORD, std::string(4, '\0')});
        QVERIFY2(hive->save(&error), qPrintable(error));
        auto saved = WineHive::load(dir.filePath("system.reg"), &error);
        QVERIFY2(saved, qPrintable(error));
        QCOMPARE(dump(*saved), dump(*hive));
    }

    // In a key line every backslash, "\\\\" or "\\x5c", separates levels, as
    // Wine reads it; "\\x" takes up to four hex digits; a NUL is a character.
    // Written anew, each key reads back as it was.
    void keyLineEscapesAreReadAsWineReadsThem()
    {
        QTemporaryDir dir;
        // "\x5c" and "\x005c" are backslashes and so separate levels. In "\x5cf", \x takes the
        // three hex digits, which gives U+05CF instead of a separator. "\x0h" gives a NUL followed
        // by "h".
        auto hive = loadText(dir, orv::test::kMachineHeader + "\n[Software\\\\a\\x5c-b] 1\n\"v\"=\"1\"\n"
                                                               "\n[Software\\\\c\\x005cd] 1\n\"v\"=\"2\"\n"
                                                               "\n[Software\\\\e\\x5cf] 1\n\"v\"=\"3\"\n"
                                                               "\n[Software\\\\g\\x0h] 1\n\"v\"=\"4\"\n");
        QVERIFY(hive);
        // The size argument of 12 keeps the NUL inside the last path.
        const QStringList keys = {"", "Software", "Software\\a", "Software\\a\\-b", "Software\\c", "Software\\c\\d",
                                  QString::fromUtf8("Software\\e\xD7\x8F"), QString::fromUtf8("Software\\g\0h", 12)};
        QCOMPARE(keysOf(dump(*hive)), keys);
        std::vector<WineHive::Id> pending{WineHive::kRoot};
        while (!pending.empty()) {
            const WineHive::Id key = pending.back();
            pending.pop_back();
            // Every key is marked so that save writes all of them anew.
            hive->editValues(key);
            pending.insert(pending.end(), hive->children(key).begin(), hive->children(key).end());
        }
        const QStringList read = dump(*hive);
        QString error;
        QVERIFY2(hive->save(&error), qPrintable(error));
        const QByteArray text = orv::test::readFile(dir.filePath("system.reg"));
        // A rewritten key line spells the separator as an escaped backslash and the NUL as "\0".
        QVERIFY2(text.contains("\n[Software\\\\a\\\\-b] ") && text.contains("\n[Software\\\\g\\0h] "), text.constData());
        auto again = WineHive::load(dir.filePath("system.reg"), &error);
        QVERIFY2(again, qPrintable(error));
        QCOMPARE(dump(*again), read);
        QCOMPARE(keysOf(read), keys);
    }

    // A file with CR LF line ends keeps them, and gains no lines, when a key
    // is written anew.
    void crLfFileKeepsItsLineEnds()
    {
        QTemporaryDir dir;
        QByteArray text = sample();
        // Every line end of the sample is turned into CR LF.
        text.replace("\n", "\r\n");
        auto hive = loadText(dir, text);
        QVERIFY(hive);
        hive->editValues(find(*hive, "Software\\Classes\\MIME\\Database\\Charset\\GBK")).push_back({"Added", REG_DWORD, std::string(4, '\0')});
        QString error;
        QVERIFY2(hive->save(&error), qPrintable(error));
        const QByteArray written = orv::test::readFile(dir.filePath("system.reg"));
        // The rewritten block adds exactly one line, the new value's, and every line end stays CR
        // LF.
        QCOMPARE(written.count('\n'), text.count('\n') + 1);  // the added value's line
        QCOMPARE(written.count("\r\n"), written.count('\n'));
        // Three CR LFs in a row would mean a new blank line, which the rewrite must not add.
        QVERIFY(!written.contains("\r\n\r\n\r\n"));
    }

    void aKeyTwiceInTheFileKeepsBothBlocksValues()
    {
        QTemporaryDir dir;
        auto hive = loadText(dir, orv::test::kMachineHeader +
                                      "\n[Software\\\\Twice] 1\n\"a\"=\"1\"\n\"b\"=\"1\"\n"
                                      "\n[Software\\\\Other] 1\n\"o\"=\"1\"\n"
                                      "\n[software\\\\TWICE] 1\n\"B\"=\"2\"\n\"c\"=\"2\"\n");
        QVERIFY(hive);
        // Both blocks merge into one key with the values a, b and c.
        const auto& values = hive->values(find(*hive, "Software\\Twice"));
        QCOMPARE(values.size(), std::size_t(3));
        // Wine keeps the first spelling of a name and the last data.
        QCOMPARE(values[1].name, std::string("b"));
        QCOMPARE(values[1].raw, utf16(std::u16string(u"2") + char16_t(0)));
        // Software has only two subkeys, Twice and Other, because the second spelling of Twice is
        // not a separate key.
        QCOMPARE(hive->children(find(*hive, "Software")).size(), std::size_t(2));
    }
};

// QTEST_GUILESS_MAIN runs these tests without a GUI application, since none of them opens a
// widget.
QTEST_GUILESS_MAIN(WineFormatTest)
#include "tst_wine_format.moc"
