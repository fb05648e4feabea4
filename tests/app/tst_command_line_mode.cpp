// The program's command line, run as a process: --list and what it prints
// (in the main list's order, not while password protection is on), the
// usage, a store that cannot be opened, Qt's own options, and --wine-prefix.

#include "app/CommandLineMode.h"
#include "app/FrmMain.h"
#include "support/MainWindowFixture.h"
#include "support/ProgramRun.h"
#include "support/RegistryFixtures.h"
#include "ui/ListView.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace orv;
using namespace orv::app;

namespace {

// The child program gets the test's registry store folder through an environment variable. It also
// gets the offscreen platform, so it needs no display.
QProcessEnvironment environmentFor(const QString& registryFolder)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("ORVINTALE_REGISTRY"), registryFolder);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    return env;
}

using Run = test::ProgramRun;

// PROGRAM_PATH is the built program given to the test at compile time. The result holds the exit
// code and the raw stdout and stderr bytes.
Run runProgram(const QStringList& args, const QProcessEnvironment& env)
{
    return test::runProgram(QStringLiteral(PROGRAM_PATH), args, env);
}

}  // namespace

// Runs the program as a separate process against the same registry store the fixture fills, so its
// output can be compared with what the in-test window reads.
class TestCommandLineMode : public QObject, public test::MainWindowFixture {
    Q_OBJECT
private slots:
    // Each test gets a fresh fixture, and each cleanup tears it down.
    void init() { QVERIFY(setUpFixture()); }
    void cleanup() { QVERIFY(tearDownFixture()); }

    void runModes();
    void winePrefixArgument_data();
    void winePrefixArgument();
    void listCommandPrintsTheListsRows();
    void listCommandUsageAndBadStore();
    void listCommandWithProtection_data();
    void listCommandWithProtection();
    void qtOptionsGoToQt_data();
    void qtOptionsGoToQt();
    void windowsStartWithQtOptions();
};

// The decision rules: no arguments opens the windows; --help or -h wins over everything, including
// --version; --version wins over --list; any unknown or empty word gives the usage.
void TestCommandLineMode::runModes()
{
    QCOMPARE(runModeFor({}), RunMode::Windows);
    QCOMPARE(runModeFor({"--list"}), RunMode::List);
    // --list takes no operand; an extra word makes the whole line a usage error.
    QCOMPARE(runModeFor({"--list", "x"}), RunMode::Usage);
    QCOMPARE(runModeFor({"--help"}), RunMode::Help);
    QCOMPARE(runModeFor({"--list", "--help"}), RunMode::Help);
    QCOMPARE(runModeFor({"-h"}), RunMode::Help);
    QCOMPARE(runModeFor({"--version", "--help"}), RunMode::Help);
    QCOMPARE(runModeFor({"--version"}), RunMode::Version);
    QCOMPARE(runModeFor({"--list", "--version"}), RunMode::Version);
    // Options must match exactly; --helps is not taken as --help.
    QCOMPARE(runModeFor({"--helps"}), RunMode::Usage);
    QCOMPARE(runModeFor({"--leftovers"}), RunMode::Leftovers);
    // --trash is valid only together with exactly one of --leftovers or --orphans, in either
    // order.
    QCOMPARE(runModeFor({"--leftovers", "--trash"}), RunMode::LeftoversToTrash);
    QCOMPARE(runModeFor({"--trash", "--leftovers"}), RunMode::LeftoversToTrash);
    QCOMPARE(runModeFor({"--trash"}), RunMode::Usage);
    QCOMPARE(runModeFor({"--list", "--leftovers"}), RunMode::Usage);
    QCOMPARE(runModeFor({"--orphans"}), RunMode::Orphans);
    QCOMPARE(runModeFor({"--orphans", "--trash"}), RunMode::OrphansToTrash);
    QCOMPARE(runModeFor({"--trash", "--orphans"}), RunMode::OrphansToTrash);
    QCOMPARE(runModeFor({"--orphans", "--leftovers"}), RunMode::Usage);
    // A repeated --trash is a usage error.
    QCOMPARE(runModeFor({"--orphans", "--trash", "--trash"}), RunMode::Usage);
    QCOMPARE(runModeFor({"-l"}), RunMode::Usage);
    QCOMPARE(runModeFor({""}), RunMode::Usage);
}

// --wine-prefix takes its folder from the next argument or from the text after '=', wherever it
// stands, and removes what it used from the list. A missing or empty folder is invalid. The form
// without '=' stays in the list, while "--wine-prefix=" is removed.
void TestCommandLineMode::winePrefixArgument_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<QStringList>("remaining");
    QTest::newRow("none") << QStringList{"--list"} << true << QString() << QStringList{"--list"};
    QTest::newRow("folder after") << QStringList{"--wine-prefix", "/p", "--list"} << true << "/p"
                                  << QStringList{"--list"};
    QTest::newRow("after --list") << QStringList{"--list", "--wine-prefix", "/p"} << true << "/p"
                                  << QStringList{"--list"};
    QTest::newRow("with =") << QStringList{"--wine-prefix=/my prefix"} << true << "/my prefix" << QStringList{};
    QTest::newRow("no folder") << QStringList{"--wine-prefix"} << false << QString() << QStringList{"--wine-prefix"};
    QTest::newRow("empty folder") << QStringList{"--wine-prefix="} << false << QString() << QStringList{};
}

// takeWinePrefix edits the argument list in place and reports the folder through its second
// parameter.
void TestCommandLineMode::winePrefixArgument()
{
    QFETCH(QStringList, arguments);
    QFETCH(bool, valid);
    QFETCH(QString, prefix);
    QFETCH(QStringList, remaining);
    QString taken;
    QCOMPARE(takeWinePrefix(arguments, taken), valid);
    QCOMPARE(taken, prefix);
    QCOMPARE(arguments, remaining);
}

// The expected output is built from the window's own list, so --list must print the same rows in
// the same order. The literal check below pins that order with case ignored: "ALPHA suite", "Beta
// App", "zeta Tool", then the accented name. The entry without a display name is left out.
void TestCommandLineMode::listCommandPrintsTheListsRows()
{
    QVERIFY(test::addEntry(QStringLiteral("{6E5B8F1D-3E02-4C2A-9E65-1B3B34C8A0E1}"), {{"DisplayName", "zeta Tool"}}));
    QVERIFY(test::addEntry(QStringLiteral("Beta"), {{"DisplayName", "Beta App"}}));
    QVERIFY(test::addEntry(QStringLiteral("alpha"), {{"DisplayName", "ALPHA suite"}}));
    QVERIFY(test::addEntry(QStringLiteral("Hidden"), {{"Publisher", "nobody"}}));
    QVERIFY(test::addEntry(QStringLiteral("Unicode"), {{"DisplayName", "Éditeur ☃"}}));
    main_ = new FrmMain;
    QByteArray expected;  // the main list's rows, key and text
    const auto& items = main_->list().ListItems();
    for (int i = 1; i <= items.Count(); ++i)
        expected += (items(i).Key() + QStringLiteral("|||") + items(i).Text() + u'\n').toUtf8();

    // The child reads the same store the window above read.
    const Run run = runProgram({"--list"}, environmentFor(registry_->folder()));
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.out, expected);
    QCOMPARE(run.out, QByteArray("alpha|||ALPHA suite\nBeta|||Beta App\n"
                                 "{6E5B8F1D-3E02-4C2A-9E65-1B3B34C8A0E1}|||zeta Tool\nUnicode|||Éditeur ☃\n"));
    QVERIFY(run.err.isEmpty());
}

// Each of these lines is a usage error: exit code 2, nothing on stdout, the usage text on stderr.
void TestCommandLineMode::listCommandUsageAndBadStore()
{
    for (const QStringList& args : {QStringList{"--lists"}, QStringList{"--list", "--list"}, QStringList{"-x"},
                                    QStringList{"--wine-prefix", "--list"}}) {
        const Run run = runProgram(args, environmentFor(registry_->folder()));
        QCOMPARE(run.exitCode, 2);
        QVERIFY(run.out.isEmpty());
        QVERIFY(run.err.contains(orv::app::kUsage));
    }
    // A store that cannot be opened: a clear message and a non-zero exit.
    QTemporaryDir dir;
    const QString notAFolder = dir.filePath(QStringLiteral("plain-file"));
    QFile f(notAFolder);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.close();
    const Run run = runProgram({"--list"}, environmentFor(notAFolder + QStringLiteral("/registry")));
    QCOMPARE(run.exitCode, 1);
    QVERIFY(run.out.isEmpty());
    QVERIFY2(run.err.contains("registry store cannot be opened"), run.err.constData());
}

// The flag is the DWORD written under the current user's Control Panel\Desktop key. Only the value
// 1 counts as on, which gives exit code 3; any other value lists normally.
void TestCommandLineMode::listCommandWithProtection_data()
{
    QTest::addColumn<int>("flag");
    QTest::addColumn<int>("exitCode");
    // The list is the program's own output: the password guards it as it
    // guards the main window (only the flag 1 is on, as at start-up).
    QTest::newRow("protection on") << 1 << 3;
    QTest::newRow("protection off") << 0 << 0;
    QTest::newRow("another number: off") << 2 << 0;
}

void TestCommandLineMode::listCommandWithProtection()
{
    QFETCH(int, flag);
    QFETCH(int, exitCode);
    QVERIFY(test::addEntry(QStringLiteral("alpha"), {{"DisplayName", "Alpha"}}));
    const QString desktop = QStringLiteral("Control Panel\\Desktop");
    QVERIFY(test::createKey(HKEY_CURRENT_USER, desktop));
    QVERIFY(test::setDword(HKEY_CURRENT_USER, desktop, "Orvintale Uninstaller", DWORD(flag)));
    // The run is repeated with Qt's options in front, to show they do not change the outcome.
    for (const QStringList& args : {QStringList{"--list"}, QStringList{"-platform", "offscreen", "--list"}}) {
        const Run run = runProgram(args, environmentFor(registry_->folder()));
        QCOMPARE(run.exitCode, exitCode);
        if (exitCode == 0) {
            QCOMPARE(run.out, QByteArray("alpha|||Alpha\n"));
            QVERIFY(!run.err.contains("protection"));
        } else {
            QVERIFY(run.out.isEmpty());
            QVERIFY2(run.err.contains("password protection is on"), run.err.constData());
        }
    }
}

// Qt removes the options it knows, with or without '=' and wherever they stand. The program then
// judges only what is left: "extra" and "-x" remain and give the usage.
void TestCommandLineMode::qtOptionsGoToQt_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("exitCode");
    // Qt takes its own options; what is left follows the program's rule.
    QTest::newRow("-platform, --list") << QStringList{"-platform", "offscreen", "--list"} << 0;
    QTest::newRow("-style=, --list") << QStringList{"--list", "-style=Fusion"} << 0;
    QTest::newRow("-style, -reverse, bad word") << QStringList{"-style", "Fusion", "-reverse", "extra"} << 2;
    QTest::newRow("not a Qt option") << QStringList{"-platform", "offscreen", "-x"} << 2;
}

void TestCommandLineMode::qtOptionsGoToQt()
{
    QFETCH(QStringList, args);
    QFETCH(int, exitCode);
    QVERIFY(test::addEntry(QStringLiteral("alpha"), {{"DisplayName", "Alpha"}}));
    const Run run = runProgram(args, environmentFor(registry_->folder()));
    QCOMPARE(run.exitCode, exitCode);
    if (exitCode == 0) {
        QCOMPARE(run.out, QByteArray("alpha|||Alpha\n"));
    } else {
        QVERIFY(run.out.isEmpty());
        QVERIFY(run.err.contains(orv::app::kUsage));
    }
}

// QT_QPA_PLATFORM is removed, so only the -platform option on the command line makes the run
// offscreen. The wait ends when the Version value appears in the settings key or when the process
// exits, up to 20 seconds.
void TestCommandLineMode::windowsStartWithQtOptions()
{
    // With only Qt's options the windows start: the main window's load writes
    // the first-run stamp into the store.
    QProcess program;
    QProcessEnvironment env = environmentFor(registry_->folder());
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    program.setProcessEnvironment(env);
    program.start(QStringLiteral(PROGRAM_PATH), {"-platform", "offscreen", "-style", "Fusion"});
    QVERIFY(program.waitForStarted());
    const QString settings = QStringLiteral("Software\\Brekmoss Software\\Orvintale Uninstaller");
    QTRY_VERIFY_WITH_TIMEOUT(
        test::readRaw(HKEY_LOCAL_MACHINE, settings, "Version").has_value() || program.state() == QProcess::NotRunning,
        20000);
    // Checked before kill(): the program must still be running, not have exited on the options. On
    // failure its stderr becomes the message.
    const bool started = program.state() == QProcess::Running;
    program.kill();
    program.waitForFinished();
    QVERIFY2(started, program.readAllStandardError().constData());
}

QTEST_MAIN(TestCommandLineMode)
#include "tst_command_line_mode.moc"
