// The rules of the entry windows on their own: the uninstall window's
// phases, the edit window's "?" rule, the new-entry checks and what they
// write, how details are read and shown, when a link has nothing to open,
// and the registry paths the entry operations act on.

#include "entries/EntryRegistry.h"
#include "entries/EntryRules.h"
#include "entries/UninstallPhases.h"
#include "support/RegistryFixtures.h"
#include "support/TempRegistry.h"

#include <QTest>

using namespace orv;
using namespace orv::entries;

namespace {

// The uninstall key path with a trailing backslash, the form the tests give EntryRegistry;
// registryPaths also checks the form without one.
const QString kPath = test::kUninstall + u'\\';

// Builds the full path of one entry under the uninstall key, e.g. key("App") is test::kUninstall
// followed by "\App", so results of subKey and values read back can be compared against it.
QString key(const QString& name)
{
    return test::kUninstall + u'\\' + name;
}

}  // namespace

class TestEntryRules : public QObject {
    Q_OBJECT
private slots:
    void phasesRunOneWay();

    void timerTickTurnsOnlyEmptyIntoQuestionMark_data();
    void timerTickTurnsOnlyEmptyIntoQuestionMark();

    void newEntryStopsAtTheFirstEmptyField_data();
    void newEntryStopsAtTheFirstEmptyField();

    void trimRemovesSpacesOnly_data();
    void trimRemovesSpacesOnly();

    void detailsReadTrimAndMark();
    void linkWithNothingToOpen_data();
    void linkWithNothingToOpen();

    void registryPaths();
    void emptyPathOrNameTouchesNothing();
};

void TestEntryRules::phasesRunOneWay()
{
    // A fresh object starts at Confirmation, and Clear is not allowed until the uninstaller has
    // started.
    UninstallPhases phases;
    QCOMPARE(phases.phase(), UninstallPhases::Phase::Confirmation);
    QVERIFY(!phases.canClear());
    UninstallPhases::Shown confirming;
    // Only the flags set here are expected to be visible; any flag left unset keeps the default of
    // Shown, and the whole struct is compared with ==.
    confirming.picture = confirming.question = confirming.displayName = confirming.uninstallButton = true;
    confirming.cancelButton = true;
    QVERIFY(phases.shown() == confirming);

    // An uninstaller that did not start leaves the window asking.
    int launches = 0;
    // The comma operator counts the call and then reports a failed start, so a false result leaves
    // the phase unchanged while launches proves the launcher ran.
    QVERIFY(!phases.uninstall([&] { return ++launches, false; }));
    QCOMPARE(phases.phase(), UninstallPhases::Phase::Confirmation);
    QVERIFY(!phases.canClear());
    QVERIFY(phases.shown() == confirming);

    QVERIFY(phases.uninstall([&] { return ++launches, true; }));
    // Two means the failed attempt above did call the launcher, and this successful one did too.
    QCOMPARE(launches, 2);
    QCOMPARE(phases.phase(), UninstallPhases::Phase::CleanUp);
    QVERIFY(phases.canClear());
    UninstallPhases::Shown cleaning;
    // Clean-up swaps the question, name and Uninstall button for the instruction and the Clear
    // button; Picture and Cancel stay.
    cleaning.picture = cleaning.instruction = cleaning.clearButton = cleaning.cancelButton = true;
    QVERIFY(phases.shown() == cleaning);

    // No second launch and no way back.
    QVERIFY(!phases.uninstall([&] { return ++launches, true; }));
    QCOMPARE(launches, 2);
    QCOMPARE(phases.phase(), UninstallPhases::Phase::CleanUp);
    QVERIFY(phases.shown() == cleaning);
}

void TestEntryRules::timerTickTurnsOnlyEmptyIntoQuestionMark_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");
    // Only an empty text becomes "?"; a single space counts as text and "?" is left as it is.
    QTest::newRow("empty") << "" << "?";
    QTest::newRow("a space") << " " << " ";
    QTest::newRow("command") << "/usr/bin/app --remove" << "/usr/bin/app --remove";
    QTest::newRow("question mark") << "?" << "?";
}

void TestEntryRules::timerTickTurnsOnlyEmptyIntoQuestionMark()
{
    QFETCH(QString, before);
    QFETCH(QString, after);
    QCOMPARE(EntryEdit::afterTick(before), after);
    // The interval is checked in every row, whatever the text.
    QCOMPARE(EntryEdit::kTimerInterval, 500);
}

void TestEntryRules::newEntryStopsAtTheFirstEmptyField_data()
{
    QTest::addColumn<QString>("keyName");
    QTest::addColumn<QString>("displayName");
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("message");
    // The messages are compared character for character, so the last one has to keep its trailing
    // space and its lack of "!".
    const QString keyMessage = "Please Don't blank to Key registry Name !";
    const QString nameMessage = "Please Don't blank to Program Name !";
    const QString commandMessage = "Please Don't blank to Uninstall Command ";
    // The fields are checked in the order key, name, command, and the first empty one decides the
    // message, e.g. all three empty gives the key message.
    QTest::newRow("all empty") << "" << "" << "" << keyMessage;
    QTest::newRow("key empty") << "" << "Name" << "cmd" << keyMessage;
    QTest::newRow("name and command empty") << "k" << "" << "" << nameMessage;
    QTest::newRow("command empty") << "k" << "Name" << "" << commandMessage;
    // Whitespace-only fields pass, because the emptiness check does not trim them first.
    QTest::newRow("spaces are text") << " " << "  " << "   " << "";
    QTest::newRow("defaults") << "Key Registry Name" << "Program Name" << "Command Uninstall" << "";
}

void TestEntryRules::newEntryStopsAtTheFirstEmptyField()
{
    QFETCH(QString, keyName);
    QFETCH(QString, displayName);
    QFETCH(QString, command);
    QFETCH(QString, message);
    // Each row expects the uninstall key to hold no subkeys other than its own, so it starts from
    // a fresh temporary registry.
    test::TempRegistry registry;
    QVERIFY(registry.ok());
    NewEntry entry;
    entry.key = keyName;
    entry.displayName = displayName;
    entry.uninstallString = command;
    QCOMPARE(entry.missingFieldMessage(), message);
    // write succeeds exactly when there is no message, and a rejected entry must not create a key.
    QCOMPARE(entry.write(EntryRegistry(kPath)), message.isEmpty());
    QCOMPARE(test::subKeyNames(HKEY_LOCAL_MACHINE, test::kUninstall),
             message.isEmpty() ? QStringList{keyName} : QStringList{});
    if (message.isEmpty()) {
        // Values are stored as typed, without trimming, so the spaces row reads back its spaces.
        QCOMPARE(test::readString(HKEY_LOCAL_MACHINE, key(keyName), "DisplayName"), displayName);
        QCOMPARE(test::readString(HKEY_LOCAL_MACHINE, key(keyName), "UninstallString"), command);
    }
}

void TestEntryRules::trimRemovesSpacesOnly_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("trimmed");
    // trimSpaces strips only the space character at both ends; tabs and line breaks are kept, e.g.
    // " \tx\n " becomes "\tx\n".
    QTest::newRow("spaces around") << "  Maker Ltd  " << "Maker Ltd";
    QTest::newRow("spaces only") << "    " << "";
    QTest::newRow("inner spaces") << " a  b " << "a  b";
    QTest::newRow("tab and line break stay") << " \tx\n " << "\tx\n";
    QTest::newRow("empty") << "" << "";
}

void TestEntryRules::trimRemovesSpacesOnly()
{
    QFETCH(QString, text);
    QFETCH(QString, trimmed);
    QCOMPARE(trimSpaces(text), trimmed);
}

void TestEntryRules::detailsReadTrimAndMark()
{
    test::TempRegistry registry;
    QVERIFY(registry.ok());
    // Publisher holds only spaces, so after trimming it is empty, and URLInfoAbout holds the "?"
    // the edit window writes for an empty field.
    QVERIFY(test::addEntry("full", {{"DisplayName", "  Spaced Name "},
                                    {"UninstallString", " cmd "},
                                    {"Publisher", "   "},
                                    {"DisplayVersion", " 2.0 "},
                                    {"HelpLink", "  https://example.org/help  "},
                                    {"URLInfoAbout", "?"},
                                    {"Contact", "\tdesk "}}));
    const product::UninstallEntry details = readEntryDetails(EntryRegistry(kPath), "full");
    // The first three as stored, the last five without spaces around them.
    QCOMPARE(details.shownFields(), (QStringList{"full", "  Spaced Name ", " cmd ", "(Not available)", "2.0",
                                                 "https://example.org/help", "?", "\tdesk"}));
    // The placeholder is only in the shown list; the field itself holds the trimmed empty string.
    QCOMPARE(details.Publisher, QString(""));

    // For a key that does not exist the name is still shown as asked, and every value shows the
    // placeholder.
    const product::UninstallEntry missing = readEntryDetails(EntryRegistry(kPath), "nowhere");
    QCOMPARE(missing.shownFields(), (QStringList{"nowhere", "(Not available)", "(Not available)", "(Not available)",
                                                 "(Not available)", "(Not available)", "(Not available)",
                                                 "(Not available)"}));
}

void TestEntryRules::linkWithNothingToOpen_data()
{
    QTest::addColumn<int>("link");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");
    // The enum travels through the data table as an int and is cast back when the test runs.
    const int help = int(DetailLink::HelpLink);
    const int about = int(DetailLink::URLInfoAbout);
    // Both "(Not available)" and a lone "?" mean there is nothing to open; each link has its own
    // message text, including its capitalisation.
    QTest::newRow("help, not available") << help << "(Not available)" << "Information for Help Link Not found";
    QTest::newRow("help, question mark") << help << "?" << "Information for Help Link Not found";
    QTest::newRow("about, not available") << about << "(Not available)" << "Information for Url Info About not found";
    QTest::newRow("about, question mark") << about << "?" << "Information for Url Info About not found";
    QTest::newRow("help, address") << help << "https://example.org" << "";
    QTest::newRow("about, two question marks") << about << "??" << "";
}

void TestEntryRules::linkWithNothingToOpen()
{
    QFETCH(int, link);
    QFETCH(QString, text);
    QFETCH(QString, message);
    QCOMPARE(linkNotFoundMessage(DetailLink(link), text), message);
}

void TestEntryRules::registryPaths()
{
    // subKey joins the path and the name with exactly one backslash.
    QCOMPARE(EntryRegistry(kPath).subKey("App"), key("App"));
    // A path held without its trailing backslash names the same keys.
    QCOMPARE(EntryRegistry(test::kUninstall).subKey("App"), key("App"));
    // A name with backslashes is passed through, naming a nested key.
    QCOMPARE(EntryRegistry(kPath).subKey("Outer\\Inner"), key("Outer\\Inner"));
}

void TestEntryRules::emptyPathOrNameTouchesNothing()
{
    test::TempRegistry registry;
    QVERIFY(registry.ok());
    // An uninstall key without subkeys could itself be deleted by an empty name.
    QVERIFY(test::setString(HKEY_LOCAL_MACHINE, test::kUninstall, "Marker", "kept"));
    // A key named "App" at the top of the hive is what an empty path joined with "App" would point
    // at.
    QVERIFY(test::setString(HKEY_LOCAL_MACHINE, "App", "DisplayName", "Outside"));
    const EntryRegistry noName(kPath);
    // An empty name gives no subkey path, so the delete, write and read that follow have no key to
    // act on.
    QVERIFY(noName.subKey("").isEmpty());
    noName.deleteKey("");
    noName.writeString("", "DisplayName", "x");
    // Reading with an empty name yields nothing even though the parent holds Marker.
    QVERIFY(noName.read("", "Marker").isEmpty());
    const EntryRegistry noPath{QString()};
    noPath.deleteKey("App");
    noPath.writeString("App", "DisplayName", "changed");
    QVERIFY(noPath.read("App", "DisplayName").isEmpty());

    // The uninstall key still exists, holds only Marker, and the outside key keeps its value.
    QVERIFY(test::keyExists(HKEY_LOCAL_MACHINE, test::kUninstall));
    QCOMPARE(test::valuesOf(HKEY_LOCAL_MACHINE, test::kUninstall).size(), 1);
    QCOMPARE(test::readString(HKEY_LOCAL_MACHINE, "App", "DisplayName"), QString("Outside"));
}

QTEST_MAIN(TestEntryRules)
#include "tst_entry_rules.moc"
