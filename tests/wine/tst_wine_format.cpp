// Wine's registry file format: value lines, escapes and names read as Wine
// writes them, written back as Wine writes them, and a whole file kept
// byte for byte where nothing changed. The lines are copied from files
// that Wine 8 wrote.
#include "TempWinePrefix.h"
#include "WineHive.h"
#include "WineRegFile.h"

#include <QtTest>

#include <string>

using orv::platform::WineHive;
namespace winereg = orv::platform::winereg;

namespace {

std::string utf16(const std::u16string& text)
{
    std::string raw;
    for (char16_t u : text) {
        raw.push_back(static_cast<char>(u & 0xFF));
        raw.push_back(static_cast<char>(u >> 8));
    }
    return raw;
}

QByteArray bytes(const std::string& s) { return QByteArray(s.data(), qsizetype(s.size())); }

// A file of the given blocks, loaded.
std::unique_ptr<WineHive> loadText(const QTemporaryDir& dir, const QByteArray& text, QString* error = nullptr)
{
    const QString path = dir.filePath("system.reg");
    if (!orv::test::writeFile(path, text))
        return nullptr;
    QString ignored;
    return WineHive::load(path, error ? error : &ignored);
}

WineHive::Id find(WineHive& hive, const std::string& path)
{
    WineHive::Id id = WineHive::kRoot;
    std::size_t start = 0;
    while (id && start <= path.size()) {
        const std::size_t end = std::min(path.find('\\', start), path.size());
        std::string fold = path.substr(start, end - start);
        for (char& c : fold)
            c = char(std::toupper(static_cast<unsigned char>(c)));
        id = hive.findChild(id, fold);
        start = end + 1;
    }
    return id;
}

// A machine file in the order and form Wine writes (data/system.reg).
QByteArray sample()
{
    return orv::test::readFile(QStringLiteral(ORV_WINE_DATA "/system.reg"));
}
}  // namespace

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

        QTest::newRow("REG_SZ") << QByteArray("\"DisplayName\"=\"Wine Mono Windows Support\"\n") << "DisplayName"
                                << uint(REG_SZ) << bytes(utf16(u"Wine Mono Windows Support" + std::u16string(1, 0)));
        QTest::newRow("default value") << QByteArray("@=\"chm.file\"\n") << "" << uint(REG_SZ)
                                       << bytes(utf16(std::u16string(u"chm.file") + char16_t(0)));
        QTest::newRow("empty string") << QByteArray("\"empty\"=\"\"\n") << "empty" << uint(REG_SZ)
                                      << QByteArray("\0\0", 2);
        QTest::newRow("REG_EXPAND_SZ") << QByteArray("\"Common AppData\"=str(2):\"%ProgramData%\"\n") << "Common AppData"
                                       << uint(REG_EXPAND_SZ)
                                       << bytes(utf16(std::u16string(u"%ProgramData%") + char16_t(0)));
        QTest::newRow("REG_MULTI_SZ") << QByteArray("\"multi\"=str(7):\"one\\0two\\0\"\n") << "multi" << uint(REG_MULTI_SZ)
                                      << bytes(utf16(std::u16string(u"one\0two\0\0", 9)));
        QTest::newRow("REG_MULTI_SZ not ending in NUL") << QByteArray(
            "\"HardwareId\"=hex(7):72,00,6f,00,6f,00,74,00,5c,00,77,00,69,00,6e,00,65,00,62,\\\n"
            "  00,75,00,73,00,00,00,00,00,43,00,3a,00\n")
                                                        << "HardwareId" << uint(REG_MULTI_SZ)
                                                        << bytes(utf16(std::u16string(u"root\\winebus\0\0C:", 16)));
        QTest::newRow("REG_DWORD") << QByteArray("\"dw\"=dword:deadbeef\n") << "dw" << uint(REG_DWORD)
                                   << QByteArray("\xef\xbe\xad\xde", 4);
        QTest::newRow("REG_BINARY") << QByteArray("\"bin\"=hex:00,01,ff\n") << "bin" << uint(REG_BINARY)
                                    << QByteArray("\x00\x01\xff", 3);
        QTest::newRow("empty binary") << QByteArray("\"binempty\"=hex:\n") << "binempty" << uint(REG_BINARY)
                                      << QByteArray();
        QTest::newRow("REG_QWORD") << QByteArray("\"qw\"=hex(b):01,02,03,04,05,06,07,08\n") << "qw" << uint(REG_QWORD)
                                   << QByteArray("\x01\x02\x03\x04\x05\x06\x07\x08", 8);
        QTest::newRow("REG_NONE") << QByteArray("\"none\"=hex(0):01,02\n") << "none" << uint(REG_NONE)
                                  << QByteArray("\x01\x02", 2);
        QTest::newRow("type unknown to Windows") << QByteArray("\"unk\"=hex(7fff0001):10,20\n") << "unk"
                                                 << 0x7fff0001u << QByteArray("\x10\x20", 2);
        QTest::newRow("REG_SZ not ending in NUL") << QByteArray("\"odd\"=hex(1):41,00,00,00,00\n") << "odd"
                                                  << uint(REG_SZ) << QByteArray("A\0\0\0\0", 5);
        QTest::newRow("link, wrapped over lines") << QByteArray(
            "\"SymbolicLinkValue\"=hex(6):5c,00,52,00,65,00,67,00,69,00,73,00,74,00,72,00,79,\\\n"
            "  00,5c,00,4d,00,61,00,63,00,68,00,69,00,6e,00,65,00,5c,00,53,00,6f,00,66,00,\\\n"
            "  74,00,77,00,61,00,72,00,65,00\n")
                                                  << "SymbolicLinkValue" << uint(REG_LINK)
                                                  << bytes(utf16(u"\\Registry\\Machine\\Software"));
        QTest::newRow("control characters") << QByteArray("\"ctl\"=\"A\\tB\\nC\\rD\\aE\\e\"\n") << "ctl" << uint(REG_SZ)
                                            << bytes(utf16(std::u16string(u"A\tB\nC\rD\aE\x1b") + char16_t(0)));
        QTest::newRow("quote and backslash") << QByteArray("\"quote\"=\"a \\\"q\\\" b\\\\c\"\n") << "quote"
                                             << uint(REG_SZ) << bytes(utf16(std::u16string(u"a \"q\" b\\c") + char16_t(0)));
        QTest::newRow("octal, DEL, short and long hex") << QByteArray(
            "\"v\\\\al=ue\\\"x\"=\"\\1\x7f\\x80\\x9f\\xa0\\xff\\x100\\v\\f\\b0\"\n")
                                                        << "v\\al=ue\"x" << uint(REG_SZ)
                                                        << bytes(utf16(std::u16string(u"\x01\x7f\x80\x9f\xa0\xff\u0100\v\f\b0") +
                                                                       char16_t(0)));
        QTest::newRow("octal before a digit") << QByteArray("\"d\"=\"\\0011\"\n") << "d" << uint(REG_SZ)
                                              << bytes(utf16(std::u16string(u"\x01" "1") + char16_t(0)));
        QTest::newRow("non-ASCII name and text") << QByteArray(
            "\"N\\xe4me \\x436\"=\"V\\xe4lue \\x65e5\\x672c\\x8a9e \\xd834\\xdd1e end\"\n")
                                                 << QString::fromUtf8("N\xC3\xA4me \xD0\xB6") << uint(REG_SZ)
                                                 << bytes(utf16(u"V\u00e4lue \u65e5\u672c\u8a9e \U0001D11E end" +
                                                                std::u16string(1, 0)));
        QTest::newRow("hex digit after a code") << QByteArray("\"\\x00e41\"=\"\\x00e91f\"\n")
                                                << QString::fromUtf8("\xC3\xA4" "1") << uint(REG_SZ)
                                                << bytes(utf16(std::u16string(u"\u00e91f") + char16_t(0)));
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
        QCOMPARE(pos, text.size());
        QCOMPARE(QString::fromStdString(value.name), name);
        QCOMPARE(uint(value.type), type);
        QCOMPARE(bytes(value.raw), raw);

        std::string written;
        winereg::appendValue(value, written);
        QCOMPARE(QByteArray::fromStdString(written), line);
    }

    void malformedValueLinesAreRefused_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::newRow("no closing quote") << QByteArray("\"a\"=\"open\n\"b\"=\"x\"\n");
        QTest::newRow("bad hex byte") << QByteArray("\"a\"=hex:0g\n\"b\"=\"x\"\n");
        QTest::newRow("unknown form") << QByteArray("\"a\"=word:1\n\"b\"=\"x\"\n");
        QTest::newRow("text after the value") << QByteArray("\"a\"=dword:1 junk\n\"b\"=\"x\"\n");
        QTest::newRow("no equals sign") << QByteArray("\"a\" \"x\"\n\"b\"=\"x\"\n");
    }
    void malformedValueLinesAreRefused()
    {
        QFETCH(QByteArray, line);
        const std::string text = line.toStdString();
        std::size_t pos = 0;
        winereg::FileValue value;
        QVERIFY(!winereg::parseValue(text, pos, value));
        // Reading goes on with the next line.
        QVERIFY(winereg::parseValue(text, pos, value));
        QCOMPARE(QString::fromStdString(value.name), QString("b"));
    }

    // Text of the registry calls (UTF-8) and Wine's UTF-16 carry the same
    // characters, and bytes that are not UTF-8 survive the way back.
    void textConversions_data()
    {
        QTest::addColumn<QByteArray>("utf8");
        QTest::newRow("ASCII with NUL") << QByteArray("abc\0", 4);
        QTest::newRow("accents and CJK") << QByteArray("\xC3\xA9t\xC3\xA9 \xE6\x97\xA5\xE6\x9C\xAC");
        QTest::newRow("outside the BMP") << QByteArray("\xF0\x9D\x84\x9E");
        QTest::newRow("bytes that are not UTF-8") << QByteArray("a\xFF\x80z");
        QTest::newRow("multi-string") << QByteArray("one\0two\0\0", 9);
    }
    void textConversions()
    {
        QFETCH(QByteArray, utf8);
        const std::string raw = winereg::utf8ToRawUtf16(utf8.toStdString());
        QCOMPARE(raw.size() % 2, std::size_t(0));
        QCOMPARE(bytes(winereg::rawUtf16ToUtf8(raw)), utf8);
    }

    void keyPathsAreReadWithTheirEscapes()
    {
        QTemporaryDir dir;
        QString error;
        auto hive = loadText(dir, sample(), &error);
        QVERIFY2(hive, qPrintable(error));
        QCOMPARE(hive->relativeTo(), std::string("REGISTRY\\Machine"));
        QCOMPARE(hive->arch(), std::string("win64"));

        const WineHive::Id orvTest = find(*hive, "Software\\OrvTest");
        QVERIFY(orvTest);
        QStringList names;
        for (WineHive::Id child : hive->children(orvTest))
            names << QString::fromStdString(hive->name(child));
        // Upper-cased order: "A" < "EMPTY" < "ÜNÏCÖDÉ".
        QCOMPARE(names, QStringList({"a", "Empty", QString::fromUtf8("\xC3\x9Cn\xC3\xAF" "c\xC3\xB6" "d\xC3\xA9 K\xC3\xA9y \xE6\x97\xA5\xE6\x9C\xAC")}));
        const WineHive::Id bracket = hive->children(find(*hive, "Software\\OrvTest2")).front();
        QCOMPARE(hive->name(bracket), std::string("br]ack[et \"q\" =eq @ end"));
        QCOMPARE(hive->keyPath(find(*hive, "Software\\OrvTest\\a\\b\\c")), std::string("Software\\OrvTest\\a\\b\\c"));

        const WineHive::Id unicode = hive->children(orvTest).back();
        const auto& values = hive->values(unicode);
        QCOMPARE(values.size(), std::size_t(3));
        QCOMPARE(values[0].name, std::string());
        QCOMPARE(values[2].name, std::string("N\xC3\xA4me \xD0\xB6"));
        QVERIFY(hive->isLink(find(*hive, "Software\\Classes\\Wow6432Node\\AppId")));
        QVERIFY(!hive->isLink(find(*hive, "Software\\Classes")));
    }

    void notAWineRegistryFileIsRefused()
    {
        QTemporaryDir dir;
        QString error;
        QVERIFY(!loadText(dir, "Windows Registry Editor Version 5.00\r\n\r\n[HKEY_CURRENT_USER\\x]\r\n", &error));
        QVERIFY2(error.contains("system.reg") && error.contains("not a Wine registry file"), qPrintable(error));
        QVERIFY(!WineHive::load(dir.filePath("missing.reg"), &error));
        QVERIFY2(error.contains("missing.reg") && error.contains("cannot be opened"), qPrintable(error));
    }

    void unchangedFileIsWrittenByteForByte()
    {
        QTemporaryDir dir;
        auto hive = loadText(dir, sample());
        QVERIFY(hive);
        const orv::platform::LargeString written = hive->serialize();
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
        const std::uint64_t before = winereg::fileTimeNow();
        auto& values = hive->editValues(gbk);
        values.push_back({"Added", REG_DWORD, std::string("\x2a\0\0\0", 4)});
        QString error;
        QVERIFY2(hive->save(&error), qPrintable(error));

        const QByteArray text = orv::test::readFile(dir.filePath("system.reg"));
        const QByteArray oldBlock = "[Software\\\\Classes\\\\MIME\\\\Database\\\\Charset\\\\GBK] 1797240004\n"
                                    "#time=1dd8bac4d72b910\n\"AliasForCharset\"=\"gb2312\"\n";
        QVERIFY(!text.contains(oldBlock));
        const qsizetype at = text.indexOf("[Software\\\\Classes\\\\MIME\\\\Database\\\\Charset\\\\GBK] ");
        QVERIFY(at > 0);
        const QList<QByteArray> lines = text.mid(at).split('\n');
        const qulonglong seconds = lines[0].mid(lines[0].lastIndexOf(' ') + 1).toULongLong();
        QVERIFY(seconds >= winereg::unixSeconds(before));
        QVERIFY(lines[1].startsWith("#time="));
        QVERIFY(lines[1].mid(6).toULongLong(nullptr, 16) >= before);
        QCOMPARE(lines[2], QByteArray("\"AliasForCharset\"=\"gb2312\""));
        QCOMPARE(lines[3], QByteArray("\"Added\"=dword:0000002a"));
        // Everything else as it was.
        QByteArray rest = text;
        rest.remove(at, text.indexOf("\n\n", at) - at);
        QByteArray expected = sample();
        const qsizetype oldAt = expected.indexOf("[Software\\\\Classes\\\\MIME\\\\Database\\\\Charset\\\\GBK] ");
        expected.remove(oldAt, expected.indexOf("\n\n", oldAt) - oldAt);
        QCOMPARE(rest, expected);
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"system.reg"});  // no file left behind
    }

    void keysWithoutValuesAreWrittenOnlyAsLeaves()
    {
        QTemporaryDir dir;
        auto hive = loadText(dir, sample());
        QVERIFY(hive);
        const WineHive::Id b = find(*hive, "Software\\OrvTest\\a\\b");
        hive->removeTree(find(*hive, "Software\\OrvTest\\a\\b\\c"));
        const WineHive::Id added = hive->addChild(find(*hive, "Software\\OrvTest\\Empty"), "Inner");
        QVERIFY(added);
        const orv::platform::LargeString text = hive->serialize();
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
        QVERIFY(!hive->changedOnDisk());

        QByteArray changed = sample();
        changed.replace("[Software\\\\OrvTest\\\\Empty] 1797240167\n#time=1dd8bacaec4ca50\n\n", "");
        changed += "\n[Software\\\\OrvTest\\\\New] 1797240900\n#time=1dd8bae409f90a8\n\"n\"=\"1\"\n";
        QVERIFY(orv::test::writeFile(dir.filePath("system.reg.new"), changed));
        QVERIFY(QFile::remove(dir.filePath("system.reg")));
        QVERIFY(QFile::rename(dir.filePath("system.reg.new"), dir.filePath("system.reg")));
        QVERIFY(hive->changedOnDisk());
        QString error;
        QVERIFY2(hive->reload(&error), qPrintable(error));
        QVERIFY(!hive->changedOnDisk());

        QCOMPARE(find(*hive, "Software\\Classes\\MIME\\Database\\Charset\\GBK"), gbk);
        QCOMPARE(find(*hive, "Software\\OrvTest\\a\\b\\c"), c);
        QVERIFY(!hive->alive(empty));
        const WineHive::Id added = find(*hive, "Software\\OrvTest\\New");
        QVERIFY(added && added != empty);
        QCOMPARE(hive->values(added).size(), std::size_t(1));
    }

    void aKeyTwiceInTheFileKeepsBothBlocksValues()
    {
        QTemporaryDir dir;
        auto hive = loadText(dir, orv::test::kMachineHeader +
                                      "\n[Software\\\\Twice] 1\n\"a\"=\"1\"\n\"b\"=\"1\"\n"
                                      "\n[Software\\\\Other] 1\n\"o\"=\"1\"\n"
                                      "\n[software\\\\TWICE] 1\n\"B\"=\"2\"\n\"c\"=\"2\"\n");
        QVERIFY(hive);
        const auto& values = hive->values(find(*hive, "Software\\Twice"));
        QCOMPARE(values.size(), std::size_t(3));
        QCOMPARE(values[1].name, std::string("B"));
        QCOMPARE(values[1].raw, utf16(std::u16string(u"2") + char16_t(0)));
        QCOMPARE(hive->children(find(*hive, "Software")).size(), std::size_t(2));
    }
};

QTEST_GUILESS_MAIN(WineFormatTest)
#include "tst_wine_format.moc"
