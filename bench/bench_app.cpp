// bench_app [entries=20000] [runs=5] [store folder to keep]
// Fills a temporary registry store with uninstall entries (seven values each),
// then times, offscreen:
//  - reading the catalogue alone (ReadCatalogue);
//  - the main window's load: reading, filling the list widget, publishing and
//    first paint (goal < 0.5 s for 20,000 entries);
//  - New_Refresh on the open window;
//  - `orvintale-uninstaller --list` as a whole process (goal < 0.1 s), with
//    the files in the page cache and, run as root, with the page cache
//    dropped before each run (cold);
//  - the peak memory (VmHWM) of the program itself showing the main window
//    on that store (goal < 80 MB).
// Prints the median and best of each; fails when the window's rows, the
// catalogue and the process's --list output disagree.

#include "app/Catalogue.h"
#include "app/CommandLineMode.h"
#include "app/FrmMain.h"
#include "BenchRegistry.h"
#include "BenchTiming.h"
#include "regapi/CurrentRegistry.h"
#include "store/SqliteRegistry.h"
#include "ui/ListView.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>

#include <QFile>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

#include <unistd.h>

namespace {

using bench::entryName;
using bench::measure;
using bench::setString;
constexpr bench::Report report(56);

bool populate(int entries)
{
    orv::regapi::RegistryTransaction transaction;
    if (transaction.status() != ERROR_SUCCESS)
        return false;
    for (int i = 0; i < entries; ++i) {
        const QByteArray name = entryName(i);
        const QByteArray path = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\" + name;
        HKEY key = 0;
        if (RegCreateKeyA(HKEY_LOCAL_MACHINE, path.constData(), &key) != ERROR_SUCCESS)
            return false;
        const QByteArray n = QByteArray::number(i);
        bool ok = true;
        if (i % 50 != 0)  // every 50th entry has no display name and is not listed
            ok = ok && setString(key, "DisplayName", "Program " + QByteArray::number((i * 7919) % entries) + " suite");
        ok = ok && setString(key, "UninstallString", "MsiExec.exe /X" + name);
        ok = ok && setString(key, "Publisher", "Publisher " + QByteArray::number(i % 300));
        ok = ok && setString(key, "DisplayVersion", "1.0." + n);
        ok = ok && setString(key, "HelpLink", "https://example.org/help/" + n);
        ok = ok && setString(key, "URLInfoAbout", "https://example.org/" + n);
        if (i % 3 == 0)
            ok = ok && setString(key, "Contact", "support" + n + "@example.org");
        RegCloseKey(key);
        if (!ok)
            return false;
    }
    return transaction.commit() == ERROR_SUCCESS;
}

// Empties the page cache (root only): false when it cannot.
bool dropPageCache()
{
    ::sync();
    QFile control(QStringLiteral("/proc/sys/vm/drop_caches"));
    return control.open(QIODevice::WriteOnly) && control.write("3\n") == 2;
}

// A process's peak resident memory in kB (VmHWM), 0 when unknown.
qint64 peakRssKb(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toLongLong();
    }
    return 0;
}

// The program started as a user starts it, offscreen: its peak memory once
// the main window is up (the peak unchanged for 1.5 s after the splash
// window's second), in MB; the program is then ended.
double windowPeakMb(const QProcessEnvironment& env)
{
    QProcess p;
    QProcessEnvironment offscreen = env;
    offscreen.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    p.setProcessEnvironment(offscreen);
    p.setStandardOutputFile(QProcess::nullDevice());
    p.setStandardErrorFile(QProcess::nullDevice());
    p.start(QStringLiteral(PROGRAM_PATH), {});
    if (!p.waitForStarted())
        return 0;
    QElapsedTimer clock, still;
    clock.start();
    still.start();
    qint64 peak = 0;
    while (clock.elapsed() < 30000 && (clock.elapsed() < 2000 || still.elapsed() < 1500)) {
        QThread::msleep(50);
        const qint64 now = peakRssKb(p.processId());
        if (now != peak) {
            peak = now;
            still.restart();
        }
    }
    p.kill();
    p.waitForFinished();
    return double(peak) / 1024.0;
}

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int entries = argc > 1 ? std::max(1, atoi(argv[1])) : 20000;
    const int runs = argc > 2 ? std::max(1, atoi(argv[2])) : 5;

    QTemporaryDir home, temporaryStore;
    // A third argument names a folder for the store, which is then kept.
    struct Folder {
        QString p;
        QString path() const { return p; }
    } store{argc > 3 ? QString::fromLocal8Bit(argv[3]) : temporaryStore.path()};
    qputenv("ORVINTALE_HOME", home.path().toUtf8());
    QString error;
    if (!orv::regapi::useRegistryFolder(store.path(), &error)) {
        std::fprintf(stderr, "cannot open a store: %s\n", qPrintable(error));
        return 1;
    }
    QElapsedTimer fillTimer;
    fillTimer.start();
    if (!populate(entries)) {
        std::fprintf(stderr, "cannot fill the store\n");
        return 1;
    }
    std::printf("store with %d uninstall entries written in %.2f s\n", entries, fillTimer.nsecsElapsed() / 1e9);

    report("open the store (openSqliteRegistry)", measure(runs, [&] {
               QString openError;
               if (!orv::store::openSqliteRegistry(store.path(), &openError))
                   std::fprintf(stderr, "cannot open the store: %s\n", qPrintable(openError));
           }),
           0);

    int listed = 0;
    report("read the catalogue (ReadCatalogue)", measure(runs, [&] {
               listed = int(orv::app::ListedEntries(orv::app::ReadCatalogue()).size());
           }),
           0);

    int rows = 0;
    report("main window load: read + fill + first paint", measure(runs, [&] {
               auto* window = new orv::app::FrmMain;
               window->show();
               window->list().itemView()->viewport()->repaint();
               QCoreApplication::processEvents();
               rows = window->list().ListItems().Count();
               window->close();
               QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
           }),
           0.5);
    if (rows != listed) {
        std::fprintf(stderr, "the window lists %d rows, the catalogue %d\n", rows, listed);
        return 1;
    }

    auto* window = new orv::app::FrmMain;
    window->show();
    QCoreApplication::processEvents();
    report("New_Refresh of the open window", measure(runs, [&] {
               window->New_Refresh();
               window->list().itemView()->viewport()->repaint();
               QCoreApplication::processEvents();
           }),
           0.5);
    window->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("ORVINTALE_REGISTRY"), store.path());
    QByteArray printed;
    report("orvintale-uninstaller --list (whole process)", measure(runs, [&] {
               QProcess p;
               p.setProcessEnvironment(env);
               p.start(QStringLiteral(PROGRAM_PATH), {QStringLiteral("--list")});
               p.waitForFinished(60000);
               printed = p.readAllStandardOutput();
           }),
           0.1);
    if (::geteuid() == 0 && dropPageCache()) {
        report("orvintale-uninstaller --list, cold (page cache dropped)", measure(runs, [] { dropPageCache(); },
                                                                                     [&] {
                                                                                         QProcess p;
                                                                                         p.setProcessEnvironment(env);
                                                                                         p.start(QStringLiteral(PROGRAM_PATH),
                                                                                                 {QStringLiteral("--list")});
                                                                                         p.waitForFinished(60000);
                                                                                     }),
               0.1);
    } else {
        std::printf("(the cold --list is measured only when run as root: it drops the page cache)\n");
    }
    std::vector<double> peaks;
    for (int r = 0; r < std::min(runs, 3); ++r)
        peaks.push_back(windowPeakMb(env));
    std::sort(peaks.begin(), peaks.end());
    const double peak = peaks[peaks.size() / 2];
    std::printf("%-56s median %5.1f MB  best %5.1f MB  goal < 80 MB: %s\n", "main window's peak memory (the program)",
                peak, peaks.front(), peak > 0 && peak < 80 ? "met" : "MISSED");
    const qint64 lines = printed.count('\n');
    std::printf("rows listed: %d of %d entries; --list printed %lld lines\n", listed, entries, lines);
    if (printed != orv::app::listOutput()) {
        std::fprintf(stderr, "the --list process printed other lines than listOutput() in this process\n");
        return 1;
    }
    return lines == listed ? 0 : 1;
}
