// What the backend keeps, writes and hands over, judged by Wine itself on
// one real prefix (made by wineboot once, see make-prefix.sh): names Wine
// keeps apart, forms Wine reads, a registry file that is a link, changes
// handed to a running server, and text with lone surrogates exported and
// imported again. Each check reads what Wine saved when its server stopped.
#include "RealPrefix.h"
#include "regapi/CurrentRegistry.h"
#include "regapi/RegistryApi.h"
#include "regfile/RegFileStore.h"
#include "support/MessageRecorder.h"
#include "support/RegistryFixtures.h"
#include "wine/WineHive.h"
#include "wine/WineNames.h"
#include "wine/WineRegistry.h"
#include "wine/WineServer.h"

#include <QtTest>

#include <memory>

using namespace orv::test;
using orv::wine::WineHive;

namespace {

const QString kOurs = QStringLiteral("Software\\Orvintale Judge");

QString useRegistryOf(const RealPrefix& prefix)
{
    QString error;
    orv::regapi::useWinePrefix(prefix.path(), &error);
    return error;
}

// A value as Wine saved it (the server stopped): its name as spelled in the
// file, its type and its bytes; none when the key or the value is missing.
struct Saved {
    std::string name;
    DWORD type = REG_NONE;
    QByteArray raw;
    bool operator==(const Saved&) const = default;
};
std::optional<Saved> savedValue(const RealPrefix& prefix, const std::string& key, const std::string& name)
{
    QString error;
    const std::unique_ptr<WineHive> hive = WineHive::load(prefix.file("system.reg"), &error);
    if (!hive) {
        qWarning("%s", qPrintable(error));
        return std::nullopt;
    }
    const WineHive::Id id = hive->findPath(key);
    WineHive::Value value;
    if (!id || !hive->findValue(id, orv::wine::winenames::fold(name), value))
        return std::nullopt;
    return Saved{value.name, value.type, QByteArray::fromStdString(value.raw)};
}

QByteArray utf16(const QString& text)
{
    QByteArray bytes(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    return bytes.append("\0\0", 2);
}

}  // namespace

class WineJudgeTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        if (!RealPrefix::wineInstalled())
            QSKIP("Wine is not installed: there is no real prefix to judge by");
        QVERIFY2(RealPrefix::available(), "the test prefix was not made (tests/wine/make-prefix.sh)");
        prefix_ = std::make_unique<RealPrefix>();
        QVERIFY(prefix_->ok());
    }
    void cleanup()
    {
        orv::regapi::setRegistry(nullptr);
        if (prefix_ && orv::wine::WineServer(prefix_->path()).runningPid())
            prefix_->stopServer();
    }
    void cleanupTestCase() { prefix_.reset(); }

    // Keys that Wine keeps apart are listed apart, and a change elsewhere in
    // the file leaves every one of them as Wine had it.
    void namesWineKeepsApartStayApart()
    {
        const QStringList names = {"XS", QString::fromUtf8("X\xC5\xBF"), "XI", QString::fromUtf8("X\xC4\xB1"),
                                   QString::fromUtf8("Y\xC2\xB5"), QString::fromUtf8("Y\xCE\x9C"),
                                   QString::fromUtf8("\xCE\xBF\xCF\x83"), QString::fromUtf8("\xCE\xBF\xCF\x82")};
        QString reg = "Windows Registry Editor Version 5.00\n\n";
        for (const QString& name : names)
            reg += "[HKEY_LOCAL_MACHINE\\" + kUninstall + "\\" + name + "]\n\"DisplayName\"=\"" + name +
                   "\"\n\"UninstallString\"=\"x\"\n\n";
        QCOMPARE(prefix_->regeditImport(reg), 0);
        prefix_->stopServer();

        QCOMPARE(useRegistryOf(*prefix_), QString());
        const QStringList listed = subKeyNames(HKEY_LOCAL_MACHINE, kUninstall);
        for (const QString& name : names)
            QVERIFY2(listed.contains(name), qPrintable(name));
        QVERIFY(setString(HKEY_LOCAL_MACHINE, kOurs + "\\Unrelated", "v", "x"));

        QCOMPARE(prefix_->wine({"wine", "reg", "query", "HKLM\\" + kOurs + "\\Unrelated"}), 0);  // Wine reads the file
        prefix_->stopServer();  // and saves what it read
        for (const QString& name : names) {
            const std::optional<Saved> saved = savedValue(*prefix_, (kUninstall + "\\" + name).toStdString(), "DisplayName");
            QVERIFY2(saved && saved->raw == utf16(name), qPrintable(name));
        }
    }

    // Lines that Wine reads stay what Wine reads when the program writes
    // their key anew.
    void formsWineReadsSurviveARewrite()
    {
        QByteArray text = readFile(prefix_->file("system.reg"));
        text += "\n[Software\\\\Orvintale Judge\\\\Forms] 1797240000\n#time=1dd8bac54e55428\n"
                "\"plain\"=str:\"hello\"\n  \"lead\"=\"spaces before\"\n\t\"tab\"=dword:7\n\"odd\"=hex(1):41,00,42\n";
        QVERIFY(writeFile(prefix_->file("system.reg"), text));
        QCOMPARE(useRegistryOf(*prefix_), QString());
        QVERIFY(setString(HKEY_LOCAL_MACHINE, kOurs + "\\Forms", "new", "x"));

        QCOMPARE(prefix_->wine({"wine", "reg", "query", "HKLM\\" + kOurs + "\\Forms"}), 0);
        prefix_->stopServer();
        const std::string key = (kOurs + "\\Forms").toStdString();
        QCOMPARE(savedValue(*prefix_, key, "plain"), std::optional<Saved>({"plain", REG_SZ, utf16("hello")}));
        QCOMPARE(savedValue(*prefix_, key, "lead"), std::optional<Saved>({"lead", REG_SZ, utf16("spaces before")}));
        QCOMPARE(savedValue(*prefix_, key, "tab"), std::optional<Saved>({"tab", REG_DWORD, QByteArray("\7\0\0\0", 4)}));
        QCOMPARE(savedValue(*prefix_, key, "odd"), std::optional<Saved>({"odd", REG_SZ, QByteArray("A\0B", 3)}));
        QCOMPARE(savedValue(*prefix_, key, "new"), std::optional<Saved>({"new", REG_SZ, utf16("x")}));
    }

    // While a server runs, every change reported as made is what Wine holds;
    // every other is refused with a message and Wine holds nothing of it.
    void serverHoldsEveryChangeReportedMade()
    {
        QCOMPARE(useRegistryOf(*prefix_), QString());
        QCOMPARE(prefix_->wine({"wineserver", "-p"}), 0);
        const orv::wine::WineServer server(prefix_->path());
        QTRY_VERIFY_WITH_TIMEOUT(server.runningPid() > 0, 60000);

        struct Case {
            QByteArray key;
            QByteArray name;
            DWORD type;
            QByteArray data;
            bool made;
        };
        const QByteArray base = (kOurs + "\\Server").toUtf8();
        const QList<Case> cases = {
            {base, "line\nbreak", REG_SZ, QByteArray("x\0", 2), true},
            {base, "carriage\rreturn", REG_SZ, QByteArray("x\0", 2), true},
            {base, "tab\tquote\" back\\slash", REG_SZ, QByteArray("x\0", 2), true},
            {base, "lone \xED\xA0\x80 and \xF0\x9F\x98\x80", REG_DWORD, QByteArray("\1\2\3\4", 4), true},
            {base, "@", REG_BINARY, QByteArray("\xff\0\1", 3), true},
            {base, "", REG_EXPAND_SZ, QByteArray("%x%\0", 4), true},
            {base, "empty text", REG_SZ, QByteArray(), true},
            {base, "unknown type", 0x7fff0001u, QByteArray("\x10", 1), true},
            {base, "no NUL", REG_SZ, QByteArray("text"), false},
            {base, "odd multi", REG_MULTI_SZ, QByteArray("a\0b", 3), false},
            {base + "\\br]ack[et  ", "v", REG_SZ, QByteArray("x\0", 2), true},
            {base + "\\line\nbreak", "v", REG_SZ, QByteArray("x\0", 2), false},
        };
        MessageRecorder messages;
        int refused = 0;
        for (const Case& c : cases) {
            const bool made = setRaw(HKEY_LOCAL_MACHINE, c.key, c.name, c.type, c.data);
            QVERIFY2(made == c.made, c.name.constData());
            refused += made ? 0 : 1;
        }
        QCOMPARE(messages.requests.size(), refused);
        HKEY key = 0;
        QCOMPARE(RegOpenKeyExA(HKEY_LOCAL_MACHINE, base.constData(), 0, KEY_ALL_ACCESS, &key), ERROR_SUCCESS);
        QCOMPARE(RegDeleteValueA(key, "carriage\rreturn"), ERROR_SUCCESS);
        RegCloseKey(key);

        prefix_->stopServer();
        for (const Case& c : cases) {
            const std::optional<Saved> saved = savedValue(*prefix_, c.key.toStdString(), c.name.toStdString());
            if (!c.made || c.name == "carriage\rreturn") {
                QVERIFY2(!saved, c.name.constData());
                continue;
            }
            QVERIFY2(saved, c.name.constData());
            QCOMPARE(saved->name, c.name.toStdString());
            QCOMPARE(saved->type, c.type);
            const bool text = c.type == REG_SZ || c.type == REG_EXPAND_SZ;
            QCOMPARE(saved->raw, text && !c.data.isEmpty() ? utf16(QString::fromUtf8(c.data.chopped(1))) : c.data);
        }
    }

    // Text holding lone surrogates, exported by the program and imported by
    // Wine, is what Wine held.
    void loneSurrogatesTravelThroughAnExport()
    {
        const QString lone = QStringLiteral("a") + QChar(0xD800) + QStringLiteral("b") + QChar(0xDFFF) + QChar(0xDC80) +
                             QStringLiteral("c") + QChar(0xDBFF);
        QCOMPARE(prefix_->regeditImport("Windows Registry Editor Version 5.00\n\n[HKEY_LOCAL_MACHINE\\" + kOurs +
                                        "\\Lone]\n\"v\"=\"" + lone + "\"\n"),
                 0);
        prefix_->stopServer();
        const std::optional<Saved> wines = savedValue(*prefix_, (kOurs + "\\Lone").toStdString(), "v");
        QVERIFY(wines);
        QCOMPARE(wines->raw, utf16(lone));

        QCOMPARE(useRegistryOf(*prefix_), QString());
        const QString file = prefix_->file("drive_c/windows/temp/lone.reg");
        QString error;
        QVERIFY2(orv::regfile::exportKeyToFile("HKEY_LOCAL_MACHINE\\" + kOurs + "\\Lone", file, &error), qPrintable(error));
        orv::regapi::setRegistry(nullptr);
        QByteArray exported = readFile(file);
        exported.replace(utf16("Lone]").chopped(2), utf16("Again]").chopped(2));
        QVERIFY(writeFile(file, exported));
        QCOMPARE(prefix_->wine({"wine", "reg", "import", "C:\\windows\\temp\\lone.reg"}), 0);
        prefix_->stopServer();
        QCOMPARE(savedValue(*prefix_, (kOurs + "\\Again").toStdString(), "v"), wines);
    }

    // Text whose bytes are not UTF-8, and the forms where a lone surrogate
    // and a byte could be taken for each other, keep their bytes through
    // Wine: written to the files and handed to a running server, Wine keeps
    // the units the program wrote, and after Wine saved them the program
    // reads the same bytes again.
    void bytesThatAreNotUtf8SurviveWine()
    {
        const QList<QByteArray> texts = {QByteArray("a\xFF\x80z"), QByteArray("\xED\xA0\x80\xED\xB0\x80"),
                                         QByteArray("\xED\xB2\x80"), QByteArray("\xED\xB3\x83\xA9"),
                                         QByteArray("\xC3\xA9 \xED\xA0\x80 lone")};
        const QString key = kOurs + "\\Bytes";
        QCOMPARE(useRegistryOf(*prefix_), QString());
        for (qsizetype i = 0; i < texts.size(); ++i)
            QVERIFY(setRaw(HKEY_LOCAL_MACHINE, key, "file " + QByteArray::number(i), REG_SZ, texts[i] + '\0'));
        QCOMPARE(prefix_->wine({"wineserver", "-p"}), 0);
        const orv::wine::WineServer server(prefix_->path());
        QTRY_VERIFY_WITH_TIMEOUT(server.runningPid() > 0, 60000);
        for (qsizetype i = 0; i < texts.size(); ++i)
            QVERIFY(setRaw(HKEY_LOCAL_MACHINE, key, "server " + QByteArray::number(i), REG_SZ, texts[i] + '\0'));
        prefix_->stopServer();

        orv::regapi::setRegistry(nullptr);
        QCOMPARE(useRegistryOf(*prefix_), QString());
        for (qsizetype i = 0; i < texts.size(); ++i) {
            for (const QByteArray& how : {QByteArray("file "), QByteArray("server ")}) {
                const QByteArray name = how + QByteArray::number(i);
                QVERIFY2(savedValue(*prefix_, key.toStdString(), name.toStdString()), name.constData());  // Wine saved it
                const std::optional<TypedData> read = readRaw(HKEY_LOCAL_MACHINE, key, name);
                QVERIFY2(read, name.constData());
                QCOMPARE(read->data, texts[i] + '\0');
            }
        }
    }

    // A registry file that is a link is written through it: Wine, which
    // reads through the link, has the change, and the link stays.
    void linkedFileIsWrittenWhereWineReadsIt()
    {
        QTemporaryDir shared;
        const QString target = shared.filePath("machine.reg");
        QVERIFY(QFile::rename(prefix_->file("system.reg"), target));
        QVERIFY(QFile::link(target, prefix_->file("system.reg")));
        QCOMPARE(useRegistryOf(*prefix_), QString());
        QVERIFY(setString(HKEY_LOCAL_MACHINE, kOurs + "\\Linked", "v", "through the link"));
        QVERIFY(QFileInfo(prefix_->file("system.reg")).isSymLink());

        QByteArray output;
        QCOMPARE(prefix_->wine({"wine", "reg", "query", "HKLM\\" + kOurs + "\\Linked", "/v", "v"}, &output), 0);
        QVERIFY2(output.contains("through the link"), output.constData());
        prefix_->stopServer();
        QVERIFY(QFileInfo(prefix_->file("system.reg")).isSymLink());
        QCOMPARE(savedValue(*prefix_, (kOurs + "\\Linked").toStdString(), "v"),
                 std::optional<Saved>({"v", REG_SZ, utf16("through the link")}));
        QVERIFY(QFile::remove(prefix_->file("system.reg")) && QFile::rename(target, prefix_->file("system.reg")));
    }

private:
    std::unique_ptr<RealPrefix> prefix_;
};

QTEST_GUILESS_MAIN(WineJudgeTest)
#include "tst_wine_judge.moc"
