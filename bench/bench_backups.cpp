// bench_backups [--entries N] [--files F] [--runs R]
// Fills a temporary store with N uninstall entries (seven values each) and a
// backup folder with F backups, then times, offscreen, in the backup manager:
//  - "Backup All Uninstall (Key)": the export of the whole uninstall key into
//    the export file, LoadText (up to the length limit, the message answered
//    at once) and the file's deletion (goal < 0.5 s for 20,000 entries);
//  - LoadText alone, of that export;
//  - panggil_Nodes with the F backups (goal < 0.2 s for 1,000 files);
//  - for scale: Save of the whole export (the rest of the export file read
//    then), and a click on the saved backup, which shows it up to the limit.
// Prints the median and best of each.

#include "backups/BackupExport.h"
#include "backups/BackupFolder.h"
#include "backups/BackupText.h"
#include "backups/FrmBackupRegistry.h"
#include "BenchRegistry.h"
#include "controls/Check.h"
#include "platform/MessageBox.h"
#include "product/MainWindowHost.h"
#include "regapi/CurrentRegistry.h"
#include "ui/ListView.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTreeView>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>
#include <vector>

namespace {

using bench::entryName;
using bench::setString;

// A main-window host for the backup window: it supplies its own widget as the window, a list view
// parented to it (so Qt deletes it with the host) and the uninstall key path, accepts the
// uninstall dialog, and does nothing on refresh, on the backup menu or before an entry is removed
// or replaced.
class BenchHost : public QWidget, public orv::product::MainWindowHost {
public:
    BenchHost() : list_(new orv::ui::ListView(this)) {}
    QWidget* hostWindow() override { return this; }
    orv::ui::ListView& hostList() override { return *list_; }
    QString uninstallKeyPath() const override { return orv::product::kUninstallKeyPath; }
    void New_Refresh() override {}
    bool showsUninstallDialog() override { return true; }
    void showBackupMenu(QPoint) override {}
    void beforeEntryRemoved(const QString&) override {}
    void beforeEntryReplaced(const QString&) override {}

private:
    orv::ui::ListView* list_;
};

// Gives every entry all seven values, so the export's size grows evenly with the count; it stops
// at the first key or value that fails, and commits only after the last entry is written.
bool populate(int entries)
{
    orv::regapi::RegistryTransaction transaction;
    for (int i = 0; i < entries; ++i) {
        const QByteArray name = entryName(i);
        HKEY key = 0;
        if (RegCreateKeyA(HKEY_LOCAL_MACHINE, ("SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\" + name).constData(),
                          &key) != ERROR_SUCCESS)
            return false;
        const QByteArray n = QByteArray::number(i);
        const bool ok = setString(key, "DisplayName", "Program " + n + " suite") &&
                        setString(key, "UninstallString", "MsiExec.exe /X" + name) &&
                        setString(key, "Publisher", "Publisher " + QByteArray::number(i % 300)) &&
                        setString(key, "DisplayVersion", "1.0." + n) &&
                        setString(key, "HelpLink", "https://example.org/help/" + n) &&
                        setString(key, "URLInfoAbout", "https://example.org/" + n) &&
                        setString(key, "Contact", "support" + n + "@example.org");
        RegCloseKey(key);
        if (!ok)
            return false;
    }
    return transaction.commit() == ERROR_SUCCESS;
}

struct Stats {
    // Only the processor field is extra here; it is taken from the run chosen as the median by
    // wall-clock time.
    double median = 0, best = 0, processor = 0;  // processor: the median run's processor time
};

double processorSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

Stats measure(int runs, const std::function<void()>& fn)
{
    // Each pair is (wall-clock, processor) seconds; sorting pairs orders by wall-clock first.
    std::vector<std::pair<double, double>> times;
    for (int r = 0; r < runs; ++r) {
        // Processor time is read before the wall-clock timer starts and after it stops, so both
        // spans cover fn() alone.
        const double cpu = processorSeconds();
        QElapsedTimer t;
        t.start();
        fn();
        times.emplace_back(t.nsecsElapsed() / 1e9, processorSeconds() - cpu);
    }
    // With runs 0.3/0.1, 0.2/0.25 and 0.4/0.2 seconds, the sorted middle pair is 0.3/0.1, so the
    // processor figure is 0.1 and not the median of the processor times. At least one run is
    // needed, which option() ensures.
    std::sort(times.begin(), times.end());
    return {times[times.size() / 2].first, times.front().first, times[times.size() / 2].second};
}

// The wall-clock time counts against the goal; the processor time shows what
// the run cost when other work shares the machine.
void report(const char* what, Stats s, double goal)
{
    std::printf("%-48s median %6.3f s  best %6.3f s  (processor %6.3f s)", what, s.median, s.best, s.processor);
    if (goal > 0)
        std::printf("  goal < %g s: %s", goal, s.median < goal ? "met" : "MISSED");
    std::printf("\n");
    std::fflush(stdout);
}

int option(const QStringList& args, const QString& name, int fallback)
{
    // The value is taken from the argument after the name. "--runs 0" and "--runs x" (toInt gives
    // 0) both become 1, while a missing name, or one given last, gives the fallback.
    const qsizetype i = args.indexOf(name);
    return i >= 0 && i + 1 < args.size() ? std::max(1, args[i + 1].toInt()) : fallback;
}

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int entries = option(args, QStringLiteral("--entries"), 20000);
    const int files = option(args, QStringLiteral("--files"), 1000);
    const int runs = option(args, QStringLiteral("--runs"), 5);

    QTemporaryDir home, store;
    qputenv("ORVINTALE_HOME", home.path().toUtf8());
    QString error;
    if (!orv::regapi::useRegistryFolder(store.path(), &error)) {
        std::fprintf(stderr, "cannot open a store: %s\n", qPrintable(error));
        return 1;
    }
    if (!populate(entries)) {
        std::fprintf(stderr, "cannot fill the store\n");
        return 1;
    }
    int messages = 0;
    // Every message the window raises is counted and answered Ok at once, so no dialog waits. The
    // count is checked against the export's length at the end.
    orv::platform::setMessageHandler([&](const orv::platform::MessageRequest&) {
        ++messages;
        return orv::platform::MsgAnswer::Ok;
    });

    BenchHost host;
    // The window is shown and events are processed before timing, so its controls exist and the
    // first show is not counted in any run.
    orv::backups::FrmBackupRegistry window(host, [] {});
    window.show();
    QCoreApplication::processEvents();
    // The window's controls, by their object names.
    auto* allEntries = window.findChild<orv::controls::Check*>(QStringLiteral("CheckBSUS"));
    auto* backupText = window.findChild<QPlainTextEdit*>(QStringLiteral("TxtBackup"));
    auto* backupName = window.findChild<QLineEdit*>(QStringLiteral("TxtSimpan"));
    auto* tree = window.findChild<orv::ui::TreeView*>(QStringLiteral("TreeViewBackup"));

    qsizetype shown = 0;
    report("all entries: export + LoadText + delete",
           measure(runs,
                   [&] {
                       // The check box is set before its click handler is called directly, so each
                       // run takes the export, load and delete path.
                       allEntries->setValue(1);
                       window.CheckBSUS_Click();
                       shown = backupText->document()->characterCount();
                   }),
           0.5);
    // The whole export's length against the shown count tells whether LoadText stopped at its
    // limit.
    const qsizetype whole = window.wholeText().size();
    std::printf("export of %d entries: %lld characters, %lld shown, %d message(s)\n", entries, qlonglong(whole),
                qlonglong(shown), messages);

    report("for scale: the export alone (ExportRegKey)", measure(runs, [&] {
               orv::backups::ExportRegKey(orv::backups::kAllEntriesKey, orv::backups::exportFilePath());
           }),
           0);
    // The export is read once here and written back before each LoadText run below, so every run
    // loads the same bytes whatever the previous run left in the file.
    const QByteArray exportBytes = [] {
        QFile f(orv::backups::exportFilePath());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    report("LoadText of that export", measure(runs, [&] {
               QFile f(orv::backups::exportFilePath());
               if (f.open(QIODevice::WriteOnly))
                   f.write(exportBytes);
               f.close();
               window.LoadText();
           }),
           0);

    report("Save of the whole export",
           measure(runs,
                   [&] {
                       // all.reg is removed first so each Save writes a new backup under the same
                       // name instead of meeting one already there.
                       backupName->setText(QStringLiteral("all"));
                       orv::backups::BackupFolder(window.folder()).remove(QStringLiteral("all.reg"));
                       window.LoadText();
                       window.LblOK_Click();
                   }),
           0);

    const orv::backups::BackupFolder folder = window.folder();
    // Names are zero-padded to five digits (i = 7 gives "backup 00007.reg"), each holding "x".
    // They join the all.reg left by the Save runs.
    for (int i = 0; i < files; ++i)
        folder.save(QStringLiteral("backup %1.reg").arg(i, 5, 10, QChar(u'0')), "x");
    int nodes = 0;
    report("panggil_Nodes", measure(runs, [&] {
               window.panggil_Nodes();
               tree->itemView()->viewport()->repaint();
               nodes = tree->Nodes().Count();
           }),
           0.2);
    std::printf("tree nodes: %d for %d backups\n", nodes, int(folder.files().size()));

    report("click on the saved whole export",
           measure(runs,
                   [&] {
                       // The top node is clicked first, then the tree is rebuilt and the first
                       // child of the first top-level row is selected and clicked, which shows the
                       // saved backup.
                       window.TreeViewBackup_NodeClick(tree->Nodes()(QStringLiteral("r")));
                       window.panggil_Nodes();
                       const QModelIndex root = tree->itemView()->model()->index(0, 0);
                       tree->itemView()->setCurrentIndex(root.model()->index(0, 0, root));
                       window.TreeViewBackup_NodeClick(tree->SelectedItem());
                       backupText->viewport()->repaint();
                   }),
           0);
    // Messages are expected exactly when the whole export reaches kLoadTextLimit, and none when it
    // is shorter.
    const bool messagesRight = (whole >= orv::backups::kLoadTextLimit) == (messages > 0);
    // The tree must hold one node per backup file plus one more for the top node.
    return nodes == folder.files().size() + 1 && messagesRight ? 0 : 1;
}
