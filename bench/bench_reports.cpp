// bench_reports [entries=20000] [runs=5]
// Times, offscreen, in a temporary program folder:
//  - Report_Details for a list of `entries` rows with their seven column
//    texts, written to the report file (goal < 0.2 s for 20,000 rows);
//  - opening the report viewer on a 499,999-character report: reading it
//    under the limit, showing it and painting the text box once (goal < 0.2 s).
// Prints the median and best of each; exits 1 when a result is wrong.

#include "BenchTiming.h"
#include "product/MainWindowHost.h"
#include "reports/FrmLaporan.h"
#include "reports/ReportWriter.h"
#include "ui/ListView.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

using bench::measure;
constexpr bench::Report report(52);

// The main window as the writers see it: its list, nothing more.
class ListHost : public orv::product::MainWindowHost {
public:
    // Only the window and the list are real. The other host calls are no-ops or fixed answers, and
    // the uninstall key path is empty.
    QWidget* hostWindow() override { return &window; }
    orv::ui::ListView& hostList() override { return list; }
    QString uninstallKeyPath() const override { return QString(); }
    void New_Refresh() override {}
    bool showsUninstallDialog() override { return true; }
    void showBackupMenu(QPoint) override {}
    void beforeEntryRemoved(const QString&) override {}
    void beforeEntryReplaced(const QString&) override {}

    // Parent of the report viewer opened in the second benchmark.
    QWidget window;
    orv::ui::ListView list;
};

void fill(orv::ui::ListView& list, int entries)
{
    const QString na = QStringLiteral("(Not available)");
    for (int i = 0; i < entries; ++i) {
        const QString n = QString::number(i);
        // Keys are unique per row: i in hexadecimal padded to 8 digits and in decimal padded to
        // 12, so row 26 gives {0000001a-0000-4000-8000-000000000026}.
        const QString key = QStringLiteral("{%1-0000-4000-8000-%2}").arg(i, 8, 16, QChar(u'0')).arg(i, 12, 10, QChar(u'0'));
        orv::ui::ListItem item =
            list.ListItems().Add(key, QStringLiteral("Program %1 suite").arg((i * 7919) % entries), 1, 1);
        item.setSubItems(1, QStringLiteral("MsiExec.exe /X") + key);
        item.setSubItems(2, key);
        item.setSubItems(3, QStringLiteral("Publisher ") + QString::number(i % 300));
        item.setSubItems(4, QStringLiteral("1.0.") + n);
        item.setSubItems(5, QStringLiteral("https://example.org/help/") + n);
        item.setSubItems(6, QStringLiteral("https://example.org/") + n);
        // Every third row, starting with row 0, has a contact address; the others show the
        // placeholder.
        item.setSubItems(7, i % 3 == 0 ? QStringLiteral("support") + n + QStringLiteral("@example.org") : na);
    }
}

QByteArray reportOfLength(int count)
{
    QByteArray text;
    int line = 0;
    // Each row is padded with dots to 78 bytes, plus CRLF, for 80 in all, and rows are added while
    // a whole one still fits. The rest becomes one line of x's. For 499,999: 6,249 rows give
    // 499,920 bytes, then 77 x's and CRLF fill the last 79.
    while (text.size() + 80 <= count) {
        QByteArray row = "Display Name --> Program " + QByteArray::number(line++) + " suite ";
        row += QByteArray(78 - row.size(), '.');
        text += row + "\r\n";
    }
    text += QByteArray(count - int(text.size()) - 2, 'x') + "\r\n";
    return text;
}

}  // namespace

int main(int argc, char** argv)
{
    // Set before QApplication is built, so no display is needed. The program folder is likewise
    // pointed at a temporary directory before anything reads it.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    qputenv("ORVINTALE_HOME", home.path().toUtf8());
    QApplication app(argc, argv);
    const int entries = argc > 1 ? std::max(1, atoi(argv[1])) : 20000;
    const int runs = argc > 2 ? std::max(1, atoi(argv[2])) : 5;

    ListHost host;
    fill(host.list, entries);
    const QString path = orv::reports::reportFilePath();
    // The first lambda runs before each timed run and deletes the report, so every run writes it
    // anew.
    report(qPrintable(QStringLiteral("Report_Details, %1 rows").arg(entries)),
           measure(runs, [&] { QFile::remove(path); }, [&] { orv::reports::Report_Details(host); }), 0.2);
    // The written report must hold 8 CRLF-ended lines plus 9 per row, which is 180,008 for 20,000
    // rows.
    const qint64 expectedLines = 8 + 9 * qint64(entries);
    QFile written(path);
    if (!written.open(QIODevice::ReadOnly) || written.readAll().count("\r\n") != expectedLines) {
        std::fprintf(stderr, "the details report does not hold %lld lines\n", expectedLines);
        return 1;
    }
    std::printf("details report: %lld lines, %lld bytes\n", expectedLines, QFileInfo(path).size());

    const QByteArray text = reportOfLength(499999);
    qsizetype shown = 0;
    report("viewer opening a 499,999-character report", measure(runs, [&] {
               QFile file(path);
               // Before each timed run the report file is rewritten with the test text, truncating
               // whatever was there.
               if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(text) != text.size())
                   std::fprintf(stderr, "cannot write the report file\n");
           },
           [&] {
               auto* viewer = new orv::reports::FrmLaporan(&host.window);
               viewer->show();
               // A synchronous repaint of the text box, so one full paint falls inside the timed
               // part.
               viewer->findChild<QPlainTextEdit*>(QStringLiteral("TxtLaporan"))->viewport()->repaint();
               shown = viewer->text().size();
               delete viewer;
           }),
           0.2);
    // The last run's viewer must have held all 499,999 characters, and the report file, rewritten
    // before each run, must no longer exist.
    if (shown != text.size() || QFileInfo::exists(path)) {
        std::fprintf(stderr, "the viewer shows %lld of %lld characters\n", qint64(shown), qint64(text.size()));
        return 1;
    }
    return 0;
}
