// The report writers on the real main window's list: the three kinds byte
// for byte against the expected files (date line masked), the list's order
// and column texts as they stand, the date line, and a report file that
// cannot be created.

#include "app/FrmMain.h"
#include "ReportFixture.h"
#include "reports/ReportWriter.h"
#include "support/DoNothingTargets.h"
#include "support/Files.h"
#include "support/MainWindowFixture.h"
#include "support/TempHome.h"
#include "support/TempRegistry.h"
#include "ui/ListView.h"

#include <QDir>
#include <QPointer>
#include <QTest>

using namespace orv;
using orv::reports::ReportKind;

namespace {

// Maps a report kind to its writer. A value outside the three kinds gives nullptr.
void (*writerFor(ReportKind kind))(product::MainWindowHost&)
{
    switch (kind) {
    case ReportKind::DisplayNames: return reports::Report_DisplayName;
    case ReportKind::UninstallStrings: return reports::Report_UninstallString;
    case ReportKind::Details: return reports::Report_Details;
    }
    return nullptr;
}

QByteArray expected(const QString& name)
{
    // The expected files sit in the test data folder, with the date line masked as in
    // test::maskDate.
    return test::readFile(QStringLiteral(TEST_DATA_DIR "/") + name);
}

}  // namespace

// The fixture provides the temporary home and registry, and the main window pointer main_. It sets
// them up and tears them down around each test.
class TestReportWriter : public QObject, public test::MainWindowFixture {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void writesEachKind_data();
    void writesEachKind();
    void followsTheListOrder_data();
    void followsTheListOrder();
    void describesTheListNotTheRegistry();
    void dateLineIsTheGeneralDateOfNow();
    void eachReportReplacesTheFile();
    void uncreatableFileWritesNothing();

private:
    void openMain();
};

void TestReportWriter::init()
{
    QVERIFY(setUpFixture());
}

void TestReportWriter::cleanup()
{
    QVERIFY(tearDownFixture());
}

void TestReportWriter::openMain()
{
    // The main window fills its list when it is built, so registry entries must be added before
    // this call.
    main_ = new app::FrmMain(nullptr, test::DoNothingTargets::make());
}

void TestReportWriter::writesEachKind_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("entries");
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("lines");
    // An empty list gives 8 lines for every kind. The names report adds one line per entry: 8 + 3
    // = 11. The other kinds add more lines per entry.
    QTest::newRow("names, three entries") << int(ReportKind::DisplayNames) << true << "names-three.txt" << 11;
    QTest::newRow("uninstall strings, three entries") << int(ReportKind::UninstallStrings) << true
                                                      << "uninstall-three.txt" << 17;
    QTest::newRow("details, three entries") << int(ReportKind::Details) << true << "details-three.txt" << 35;
    QTest::newRow("names, empty list") << int(ReportKind::DisplayNames) << false << "names-empty.txt" << 8;
    QTest::newRow("uninstall strings, empty list") << int(ReportKind::UninstallStrings) << false
                                                   << "uninstall-empty.txt" << 8;
    QTest::newRow("details, empty list") << int(ReportKind::Details) << false << "details-empty.txt" << 8;
}

void TestReportWriter::writesEachKind()
{
    QFETCH(int, kind);
    QFETCH(bool, entries);
    QFETCH(QString, file);
    QFETCH(int, lines);
    // The three entries go into the registry before the window reads it.
    if (entries)
        QVERIFY(test::addReportEntries());
    openMain();
    QCOMPARE(main_->list().ListItems().Count(), entries ? 3 : 0);

    writerFor(ReportKind(kind))(*main_);

    const QString path = reports::reportFilePath();
    // The report always goes to program/temp.tmp under the home, the file the viewer loads.
    QCOMPARE(path, home_->filePath("program/temp.tmp"));
    const QByteArray written = test::readFile(path);
    QCOMPARE(test::reportLines(written).size(), lines);
    QVERIFY(written.endsWith("\r\n"));
    // The date line is masked on both sides, so the rest must match the expected file byte for
    // byte.
    QCOMPARE(test::maskDate(written), expected(file));
}

void TestReportWriter::followsTheListOrder_data()
{
    QTest::addColumn<int>("order");
    QTest::addColumn<QStringList>("names");
    QTest::newRow("ascending") << ui::lvwAscending
                               << QStringList{"Alpha Suite", "Beta Tool", "gamma player \u00fcn\u00efcode"};
    QTest::newRow("descending") << ui::lvwDescending
                                << QStringList{"gamma player \u00fcn\u00efcode", "Beta Tool", "Alpha Suite"};
}

void TestReportWriter::followsTheListOrder()
{
    QFETCH(int, order);
    QFETCH(QStringList, names);
    QVERIFY(test::addReportEntries());
    openMain();
    // The order is changed after the list is filled, so the report must follow the list as it now
    // stands.
    main_->list().setSortOrder(order);

    reports::Report_DisplayName(*main_);
    QStringList listed;
    // The first 8 lines are the ones an empty names report also has. The names follow them, one
    // per line.
    for (const QByteArray& line : test::reportLines(test::readFile(reports::reportFilePath())).mid(8))
        listed << QString::fromUtf8(line);
    QCOMPARE(listed, names);

    reports::Report_Details(*main_);
    QStringList detailed;
    for (const QByteArray& line : test::reportLines(test::readFile(reports::reportFilePath())))
        if (line.startsWith("Display Name --> "))
            detailed << QString::fromUtf8(line.mid(17));
    QCOMPARE(detailed, names);
}

void TestReportWriter::describesTheListNotTheRegistry()
{
    QVERIFY(test::addReportEntries());
    openMain();
    // The registry changes after the list was filled: the report shows the list.
    QVERIFY(test::addEntry(QStringLiteral("delta"), {{"DisplayName", "Delta"}}));
    QVERIFY(test::setString(HKEY_LOCAL_MACHINE, test::kUninstall + "\\alpha", "Publisher", "Someone Else"));
    reports::Report_Details(*main_);
    QCOMPARE(test::maskDate(test::readFile(reports::reportFilePath())), expected("details-three.txt"));
}

void TestReportWriter::dateLineIsTheGeneralDateOfNow()
{
    openMain();
    // The date line can fall on either side of a second boundary, so both bracketing times are
    // allowed.
    const QDateTime before = QDateTime::currentDateTime();
    reports::Report_UninstallString(*main_);
    const QDateTime after = QDateTime::currentDateTime();
    const QByteArray first = test::reportLines(test::readFile(reports::reportFilePath())).value(0);
    const QStringList allowed = {QString::fromUtf8(test::kDatePrefix) + reports::generalDate(before),
                                 QString::fromUtf8(test::kDatePrefix) + reports::generalDate(after)};
    QVERIFY2(allowed.contains(QString::fromUtf8(first)), first.constData());

    // The long time has its seconds and no time zone.
    const QDateTime fixed(QDate(2024, 3, 5), QTime(14, 7, 9));
    const QString general = reports::generalDate(fixed);
    QVERIFY2(general.contains(QStringLiteral("07:09")), qPrintable(general));
    QVERIFY2(!general.contains(fixed.timeZoneAbbreviation()), qPrintable(general));
    // The general date is the locale's short date, a space, then the time.
    QVERIFY(general.startsWith(QLocale::system().toString(fixed.date(), QLocale::ShortFormat) + u' '));
}

void TestReportWriter::eachReportReplacesTheFile()
{
    QVERIFY(test::addReportEntries());
    openMain();
    // Details first, then names: the result matches the names file alone, so each report replaces
    // the file instead of adding to it.
    reports::Report_Details(*main_);
    reports::Report_DisplayName(*main_);
    QCOMPARE(test::maskDate(test::readFile(reports::reportFilePath())), expected("names-three.txt"));
}

void TestReportWriter::uncreatableFileWritesNothing()
{
    QVERIFY(test::addReportEntries());
    openMain();
    // A folder in the report file's place: the file cannot be created.
    QVERIFY(QDir().mkpath(reports::reportFilePath()));
    reports::Report_Details(*main_);
    // The writer leaves the directory in place and puts nothing inside it.
    QVERIFY(QFileInfo(reports::reportFilePath()).isDir());
    QVERIFY(QDir(reports::reportFilePath()).isEmpty());
}

QTEST_MAIN(TestReportWriter)
#include "tst_report_writer.moc"
