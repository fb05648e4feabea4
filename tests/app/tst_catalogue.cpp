// The installed-programs catalogue in the real main window, and
// the program's --list and usage, run as a process.

#include "Catalogue.h"
#include "CommandLineMode.h"
#include "RegistryFixtures.h"
#include "FrmMain.h"
#include "Gui.h"
#include "TextFit.h"
#include "ListView.h"
#include "MessageRecorder.h"
#include "ShellRecorder.h"
#include "TempRegistry.h"

#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

using namespace orv;
using namespace orv::app;

namespace {

const QString NA = QStringLiteral("(Not available)");

struct Row {
    QString key, text;
    QStringList sub;
};

QList<Row> rowsOf(FrmMain& main)
{
    QList<Row> rows;
    auto& items = main.list().ListItems();
    for (int i = 1; i <= items.Count(); ++i) {
        const platform::ListItem item = items(i);
        Row row{item.Key(), item.Text(), {}};
        for (int j = 1; j <= 7; ++j)
            row.sub.append(item.ListSubItems(j).Text);
        rows.append(row);
    }
    return rows;
}

QProcessEnvironment environmentFor(const QString& registryFolder)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("ORVINTALE_REGISTRY"), registryFolder);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    return env;
}

struct Run {
    int exitCode = -1;
    QByteArray out, err;
};

Run runProgram(const QStringList& args, const QProcessEnvironment& env)
{
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(PROGRAM_PATH), args);
    Run r;
    if (!p.waitForFinished(30000)) {
        p.kill();
        p.waitForFinished();
        return r;
    }
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = p.readAllStandardOutput();
    r.err = p.readAllStandardError();
    return r;
}

}  // namespace

class TestCatalogue : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void rowsColumnsAndMarkers();
    void countLabelSkipsEntriesWithoutDisplayName();
    void emptyAndMissingUninstallKey();
    void dwordContactShowsRawBytes();
    void newRefreshRebuildsInDetailsView();
    void listStartsSortedByDisplayName();
    void readingIsSeparateFromTheWidget();
    void windowLooks();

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

private:
    std::unique_ptr<test::TempRegistry> registry_;
    std::unique_ptr<test::MessageRecorder> messages_;
    std::unique_ptr<test::ShellRecorder> shell_;
    QPointer<FrmMain> main_;
};

void TestCatalogue::init()
{
    registry_ = std::make_unique<test::TempRegistry>();
    QVERIFY(registry_->ok());
    messages_ = std::make_unique<test::MessageRecorder>();
    shell_ = std::make_unique<test::ShellRecorder>();
}

void TestCatalogue::cleanup()
{
    if (main_)
        main_->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(messages_->requests.isEmpty());  // the catalogue never shows a message
    shell_.reset();
    messages_.reset();
    registry_.reset();
}

void TestCatalogue::rowsColumnsAndMarkers()
{
    QVERIFY(test::addEntry(QStringLiteral("{90120000-0030-0000-0000-0000000FF1CE}"),
                           {{"DisplayName", "Acme Office"},
                            {"UninstallString", "MsiExec.exe /X{90120000-0030-0000-0000-0000000FF1CE}"},
                            {"Publisher", "Acme Corp"},
                            {"DisplayVersion", "12.0.6612.1000"},
                            {"HelpLink", "https://acme.example/help"},
                            {"URLInfoAbout", "https://acme.example/"},
                            {"Contact", "help@acme.example"}}));
    QVERIFY(test::addEntry(QStringLiteral("OnlyName"), {{"DisplayName", "Bare Tool"}}));
    QVERIFY(test::addEntry(QStringLiteral("Spaces"), {{"DisplayName", "   "}, {"Publisher", " trailing "}}));
    main_ = new FrmMain;
    const QList<Row> rows = rowsOf(*main_);
    QCOMPARE(rows.size(), 3);
    // Sorted by display name: "   " < "Acme Office" < "Bare Tool".
    QCOMPARE(rows[0].key, QStringLiteral("Spaces"));
    QCOMPARE(rows[0].text, QStringLiteral("   "));  // listed, exactly as read
    QCOMPARE(rows[0].sub, (QStringList{NA, "Spaces", " trailing ", NA, NA, NA, NA}));
    QCOMPARE(rows[1].key, QStringLiteral("{90120000-0030-0000-0000-0000000FF1CE}"));
    QCOMPARE(rows[1].text, QStringLiteral("Acme Office"));
    QCOMPARE(rows[1].sub, (QStringList{"MsiExec.exe /X{90120000-0030-0000-0000-0000000FF1CE}",
                                        "{90120000-0030-0000-0000-0000000FF1CE}", "Acme Corp", "12.0.6612.1000",
                                        "https://acme.example/help", "https://acme.example/", "help@acme.example"}));
    QCOMPARE(rows[2].text, QStringLiteral("Bare Tool"));
    QCOMPARE(rows[2].sub, (QStringList{NA, "OnlyName", NA, NA, NA, NA, NA}));
    // Every row shows picture 1 of both image lists.
    for (int i = 1; i <= 3; ++i) {
        QCOMPARE(main_->list().ListItems()(i).Icon(), 1);
        QCOMPARE(main_->list().ListItems()(i).SmallIcon(), 1);
    }
    // The eight columns, in the details view.
    QCOMPARE(main_->list().View(), platform::lvwReport);
    QCOMPARE(main_->list().ColumnHeaders(),
             (QStringList{"Display Name", "Uninstall String", "Registry Name", "Publisher", "Display Version",
                          "Help Link", "URL Info About ", "Contact"}));
    auto* report = qobject_cast<QTreeView*>(main_->list().itemView());
    QVERIFY(report);
    QCOMPARE(report->header()->count(), 8);
    QCOMPARE(report->model()->index(1, 6).data().toString(), QStringLiteral("https://acme.example/"));
    QCOMPARE(report->model()->index(2, 3).data().toString(), NA);
    QCOMPARE(test::child<QLabel>(main_, "LblInfo")->text(), QStringLiteral("Found :"));
    QCOMPARE(test::child<QLabel>(main_, "LblStatus")->text(), QStringLiteral("3 Installed Programs"));
    QCOMPARE(main_->uninstallKeyPath(), QStringLiteral("SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\"));
    QVERIFY(!main_->UninstallKeyNames().has_value());  // discarded after the fill
}

void TestCatalogue::countLabelSkipsEntriesWithoutDisplayName()
{
    // 60 subkeys, 57 with a display name: one without the value, one with an
    // empty one, one with the value but only other values set.
    for (int i = 0; i < 57; ++i)
        QVERIFY(test::addEntry(QStringLiteral("Listed%1").arg(i, 2, 10, QChar(u'0')),
                               {{"DisplayName", QStringLiteral("Program %1").arg(i)}}));
    QVERIFY(test::addEntry(QStringLiteral("NoName"), {{"UninstallString", "x.exe"}, {"Publisher", "P"}}));
    QVERIFY(test::addEntry(QStringLiteral("EmptyName"), {{"DisplayName", ""}, {"Publisher", "P"}}));
    QVERIFY(test::createKey(HKEY_LOCAL_MACHINE, test::kUninstall + QStringLiteral("\\KeyOnly")));
    main_ = new FrmMain;
    QCOMPARE(main_->list().ListItems().Count(), 57);
    QCOMPARE(test::child<QLabel>(main_, "LblStatus")->text(), QStringLiteral("57 Installed Programs"));
    main_->show();
    QCOMPARE(test::textsThatDoNotFit(main_), QStringList());  // shown whole with this machine's fonts
    for (const Row& row : rowsOf(*main_))
        QVERIFY(row.key.startsWith(QStringLiteral("Listed")));
    // The skipped entries' values were read all the same (the last one read
    // is the current entry).
    QVERIFY(!main_->CurrentEntry().RegistryName.isEmpty());
}

void TestCatalogue::emptyAndMissingUninstallKey()
{
    main_ = new FrmMain;  // no uninstall key at all
    QCOMPARE(main_->list().ListItems().Count(), 0);
    QCOMPARE(test::child<QLabel>(main_, "LblStatus")->text(), QStringLiteral("0 Installed Programs"));
    main_->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(test::createKey(HKEY_LOCAL_MACHINE, test::kUninstall));  // a key without subkeys
    main_ = new FrmMain;
    QCOMPARE(main_->list().ListItems().Count(), 0);
    QCOMPARE(test::child<QLabel>(main_, "LblStatus")->text(), QStringLiteral("0 Installed Programs"));
}

void TestCatalogue::dwordContactShowsRawBytes()
{
    const QString key = test::kUninstall + QStringLiteral("\\DwordContact");
    QVERIFY(test::addEntry(QStringLiteral("DwordContact"), {{"DisplayName", "Odd Contact"}}));
    QVERIFY(test::setDword(HKEY_LOCAL_MACHINE, key, QStringLiteral("Contact"), 0x00434241));  // bytes 'A' 'B' 'C' 0
    QVERIFY(test::addEntry(QStringLiteral("DwordOne"), {{"DisplayName", "One Contact"}}));
    QVERIFY(test::setDword(HKEY_LOCAL_MACHINE, test::kUninstall + QStringLiteral("\\DwordOne"),
                           QStringLiteral("Contact"), 1));
    QVERIFY(test::addEntry(QStringLiteral("DwordZero"), {{"DisplayName", "Zero Contact"}}));
    QVERIFY(test::setDword(HKEY_LOCAL_MACHINE, test::kUninstall + QStringLiteral("\\DwordZero"),
                           QStringLiteral("Contact"), 0));
    main_ = new FrmMain;
    const QList<Row> rows = rowsOf(*main_);
    QCOMPARE(rows.size(), 3);
    QCOMPARE(rows[0].text, QStringLiteral("Odd Contact"));
    QCOMPARE(rows[0].sub[6], QStringLiteral("ABC"));  // the raw bytes as characters, not 4407873
    QCOMPARE(rows[1].text, QStringLiteral("One Contact"));
    QCOMPARE(rows[1].sub[6], QString(QChar(1)));
    QCOMPARE(rows[2].sub[6], NA);  // DWORD 0 reads as empty text
}

void TestCatalogue::newRefreshRebuildsInDetailsView()
{
    QVERIFY(test::addEntry(QStringLiteral("A"), {{"DisplayName", "Alpha"}}));
    main_ = new FrmMain;
    main_->show();
    QCOMPARE(main_->list().ListItems().Count(), 1);
    main_->list().setView(platform::lvwIcon);
    QVERIFY(test::addEntry(QStringLiteral("B"), {{"DisplayName", "Beta"}}));
    QVERIFY(test::addEntry(QStringLiteral("C"), {}));
    main_->New_Refresh();
    QCOMPARE(main_->list().View(), platform::lvwReport);
    QCOMPARE(main_->list().ListItems().Count(), 2);
    QCOMPARE(test::child<QLabel>(main_, "LblStatus")->text(), QStringLiteral("2 Installed Programs"));
    QCOMPARE(rowsOf(*main_)[1].key, QStringLiteral("B"));
    QVERIFY(qobject_cast<QTreeView*>(main_->list().itemView()));
    // A registration removed elsewhere goes at the next refresh.
    QCOMPARE(RegDeleteKeyA(HKEY_LOCAL_MACHINE, (test::kUninstall + QStringLiteral("\\A")).toUtf8().constData()),
             ERROR_SUCCESS);
    main_->list().setView(platform::lvwList);
    main_->New_Refresh();
    QCOMPARE(main_->list().View(), platform::lvwReport);
    QCOMPARE(main_->list().ListItems().Count(), 1);
    QCOMPARE(test::child<QLabel>(main_, "LblStatus")->text(), QStringLiteral("1 Installed Programs"));
}

void TestCatalogue::listStartsSortedByDisplayName()
{
    // Subkeys enumerate by key name; the list orders by display name, ignoring case.
    QVERIFY(test::addEntry(QStringLiteral("a-key"), {{"DisplayName", "zebra"}}));
    QVERIFY(test::addEntry(QStringLiteral("b-key"), {{"DisplayName", "Apple"}}));
    QVERIFY(test::addEntry(QStringLiteral("c-key"), {{"DisplayName", "mango"}}));
    QVERIFY(test::addEntry(QStringLiteral("d-key"), {{"DisplayName", "apple"}}));
    QVERIFY(test::addEntry(QStringLiteral("e-key"), {{"DisplayName", "Banana"}}));
    main_ = new FrmMain;
    QStringList texts, keys;
    for (const Row& row : rowsOf(*main_)) {
        texts.append(row.text);
        keys.append(row.key);
    }
    QCOMPARE(texts, (QStringList{"Apple", "apple", "Banana", "mango", "zebra"}));
    QCOMPARE(keys, (QStringList{"b-key", "d-key", "e-key", "c-key", "a-key"}));
}

void TestCatalogue::readingIsSeparateFromTheWidget()
{
    QVERIFY(test::addEntry(QStringLiteral("k2"), {{"DisplayName", "Two"}, {"Publisher", "P2"}}));
    QVERIFY(test::addEntry(QStringLiteral("k1"), {{"DisplayName", "One"}}));
    QVERIFY(test::addEntry(QStringLiteral("k3"), {{"UninstallString", "u3"}}));
    const QList<UninstallEntry> all = ReadCatalogue();
    QCOMPARE(all.size(), 3);  // every subkey, in the registry's order
    QCOMPARE(all[0].RegistryName, QStringLiteral("k1"));
    QCOMPARE(all[2].UninstallString, QStringLiteral("u3"));
    QVERIFY(all[2].DisplayName.isEmpty());
    const QList<UninstallEntry> listed = ListedEntries(all);
    QCOMPARE(listed.size(), 2);
    QCOMPARE(listed[0].DisplayName, QStringLiteral("One"));
    QCOMPARE(listed[1].subItems(), (QStringList{NA, "k2", "P2", NA, NA, NA, NA}));
    QCOMPARE(QString::fromUtf8(listOutput()), QStringLiteral("k1|||One\nk2|||Two\n"));
}

void TestCatalogue::windowLooks()
{
    QVERIFY(test::addEntry(QStringLiteral("k1"), {{"DisplayName", "One"}}));
    QVERIFY(test::addEntry(QStringLiteral("{90120000-0030-0000-0000-0000000FF1CE}"),
                           {{"DisplayName", "Acme Office"}, {"Publisher", "Acme Corp"},
                            {"UninstallString", "MsiExec.exe /X{90120000-0030-0000-0000-0000000FF1CE}"}}));
    main_ = showMainWindow();
    QVERIFY(QTest::qWaitForWindowExposed(main_));
    QCOMPARE(main_->objectName(), QStringLiteral("frmmain"));
    QCOMPARE(main_->windowTitle(), QStringLiteral("Orvintale Uninstaller Cleanup Deluxe v.3.0"));
    QCOMPARE(main_->list().toolTip(),
             QStringLiteral("Select program on the list and then double click list view for run Uninstall program"));
    QCOMPARE(test::child<QLabel>(main_, "LblStatus")->palette().color(QPalette::WindowText), QColor(0, 0, 128));
    QCOMPARE(showMainWindow(), main_.data());  // one main window
    const QImage image = main_->grab().toImage();
    QVERIFY(!image.isNull());
    // ORV_TEST_SCREENSHOTS=<folder> keeps a picture of the window for a person to look at.
    if (const QString shots = qEnvironmentVariable("ORV_TEST_SCREENSHOTS"); !shots.isEmpty())
        image.save(shots + QStringLiteral("/frmmain.png"));
}

void TestCatalogue::runModes()
{
    QCOMPARE(runModeFor({}), RunMode::Windows);
    QCOMPARE(runModeFor({"--list"}), RunMode::List);
    QCOMPARE(runModeFor({"--list", "x"}), RunMode::Usage);
    QCOMPARE(runModeFor({"--help"}), RunMode::Usage);
    QCOMPARE(runModeFor({"-l"}), RunMode::Usage);
    QCOMPARE(runModeFor({""}), RunMode::Usage);
}

void TestCatalogue::winePrefixArgument_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<QStringList>("remaining");
    QTest::newRow("none") << QStringList{"--list"} << true << QString() << QStringList{"--list"};
    QTest::newRow("folder after") << QStringList{"--wine-prefix", "/p", "--list"} << true << "/p" << QStringList{"--list"};
    QTest::newRow("after --list") << QStringList{"--list", "--wine-prefix", "/p"} << true << "/p" << QStringList{"--list"};
    QTest::newRow("with =") << QStringList{"--wine-prefix=/my prefix"} << true << "/my prefix" << QStringList{};
    QTest::newRow("no folder") << QStringList{"--wine-prefix"} << false << QString() << QStringList{"--wine-prefix"};
    QTest::newRow("empty folder") << QStringList{"--wine-prefix="} << false << QString() << QStringList{};
}

void TestCatalogue::winePrefixArgument()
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

void TestCatalogue::listCommandPrintsTheListsRows()
{
    QVERIFY(test::addEntry(QStringLiteral("{6E5B8F1D-3E02-4C2A-9E65-1B3B34C8A0E1}"), {{"DisplayName", "zeta Tool"}}));
    QVERIFY(test::addEntry(QStringLiteral("Beta"), {{"DisplayName", "Beta App"}}));
    QVERIFY(test::addEntry(QStringLiteral("alpha"), {{"DisplayName", "ALPHA suite"}}));
    QVERIFY(test::addEntry(QStringLiteral("Hidden"), {{"Publisher", "nobody"}}));
    QVERIFY(test::addEntry(QStringLiteral("Unicode"), {{"DisplayName", "Éditeur ☃"}}));
    main_ = new FrmMain;
    QByteArray expected;
    for (const Row& row : rowsOf(*main_))
        expected += (row.key + QStringLiteral("|||") + row.text + u'\n').toUtf8();

    const Run run = runProgram({"--list"}, environmentFor(registry_->folder()));
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.out, expected);
    QCOMPARE(run.out, QByteArray("alpha|||ALPHA suite\nBeta|||Beta App\n"
                                 "{6E5B8F1D-3E02-4C2A-9E65-1B3B34C8A0E1}|||zeta Tool\nUnicode|||Éditeur ☃\n"));
    QVERIFY(run.err.isEmpty());
}

void TestCatalogue::listCommandUsageAndBadStore()
{
    for (const QStringList& args : {QStringList{"--lists"}, QStringList{"--list", "--list"}, QStringList{"-h"},
                                    QStringList{"--wine-prefix", "--list"}}) {
        const Run run = runProgram(args, environmentFor(registry_->folder()));
        QCOMPARE(run.exitCode, 2);
        QVERIFY(run.out.isEmpty());
        QVERIFY(run.err.contains("usage: orvintale-uninstaller [--wine-prefix [DIR]] [--list | --leftovers [--trash]]"));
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

void TestCatalogue::listCommandWithProtection_data()
{
    QTest::addColumn<int>("flag");
    QTest::addColumn<int>("exitCode");
    // The list is the program's own output: the password guards it as it
    // guards the main window (only the flag 1 is on, as at start-up).
    QTest::newRow("protection on") << 1 << 3;
    QTest::newRow("protection off") << 0 << 0;
    QTest::newRow("another number: off") << 2 << 0;
}

void TestCatalogue::listCommandWithProtection()
{
    QFETCH(int, flag);
    QFETCH(int, exitCode);
    QVERIFY(test::addEntry(QStringLiteral("alpha"), {{"DisplayName", "Alpha"}}));
    const QString desktop = QStringLiteral("Control Panel\\Desktop");
    QVERIFY(test::createKey(HKEY_CURRENT_USER, desktop));
    QVERIFY(test::setDword(HKEY_CURRENT_USER, desktop, "Orvintale Uninstaller", DWORD(flag)));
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

void TestCatalogue::qtOptionsGoToQt_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("exitCode");
    // Qt takes its own options; what is left follows the program's rule.
    QTest::newRow("-platform, --list") << QStringList{"-platform", "offscreen", "--list"} << 0;
    QTest::newRow("-style=, --list") << QStringList{"--list", "-style=Fusion"} << 0;
    QTest::newRow("-style, -reverse, bad word") << QStringList{"-style", "Fusion", "-reverse", "extra"} << 2;
    QTest::newRow("not a Qt option") << QStringList{"-platform", "offscreen", "-h"} << 2;
}

void TestCatalogue::qtOptionsGoToQt()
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
        QVERIFY(run.err.contains("usage: orvintale-uninstaller [--wine-prefix [DIR]] [--list | --leftovers [--trash]]"));
    }
}

void TestCatalogue::windowsStartWithQtOptions()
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
    QTRY_VERIFY_WITH_TIMEOUT(test::readRaw(HKEY_LOCAL_MACHINE, settings, "Version").has_value() ||
                                 program.state() == QProcess::NotRunning,
                             20000);
    const bool started = program.state() == QProcess::Running;
    program.kill();
    program.waitForFinished();
    QVERIFY2(started, program.readAllStandardError().constData());
}

QTEST_MAIN(TestCatalogue)
#include "tst_catalogue.moc"
