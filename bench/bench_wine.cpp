// bench_wine [--entries N] [--runs R] [--template DIR] [--no-wine]
// A Wine prefix with N (20,000) uninstall entries of seven values, offscreen:
//  - `orvintale-uninstaller --wine-prefix DIR --list` as a whole process
//    (goal < 0.12 s), and Wine's own `wine uninstaller --list` on the same
//    prefix (goal: at least 25 times faster);
//  - `orvintale-uninstaller --list` on a store with the same entries, in
//    the same run (goal < 0.1 s, and at least 90 times as fast as Wine's);
//  - the main window's load on the prefix: reading, filling, first paint
//    (goal < 0.3 s);
//  - removing one entry (the registry file rewritten; goal < 1 s).
// The prefix is a copy of the template (a prefix made by wineboot, by
// default the one the tests use) with the entries added; without a template
// or with --no-wine, a prefix of bare registry files and no Wine figure.
// Prints the median and best of each.

#include "app/Catalogue.h"
#include "app/FrmMain.h"
#include "BenchRegistry.h"
#include "BenchTiming.h"
#include "regapi/CurrentRegistry.h"
#include "ui/ListView.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

using bench::entryName;
using bench::measure;
using bench::setString;
using bench::Stats;
constexpr bench::Report report(48);

const QByteArray kUninstall = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";

// The entries of bench_app, written in one change; in a prefix most in the
// 32-bit view (as most installers in a prefix are 32-bit), every tenth in
// the 64-bit one; in a store (oneView) all in its one uninstall key.
bool populate(int entries, bool oneView = false)
{
    orv::regapi::RegistryTransaction transaction;
    if (transaction.status() != ERROR_SUCCESS)
        return false;
    for (int i = 0; i < entries; ++i) {
        const QByteArray name = entryName(i);
        const QByteArray path = (i % 10 && !oneView
                                     ? "SOFTWARE\\Wow6432Node\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\"
                                     : kUninstall) + name;
        HKEY key = 0;
        if (RegCreateKeyA(HKEY_LOCAL_MACHINE, path.constData(), &key) != ERROR_SUCCESS)
            return false;
        const QByteArray n = QByteArray::number(i);
        bool ok = setString(key, "DisplayName", "Program " + QByteArray::number((i * 7919) % entries) + " suite");
        ok = ok && setString(key, "UninstallString", "MsiExec.exe /X" + name);
        ok = ok && setString(key, "Publisher", "Publisher " + QByteArray::number(i % 300));
        ok = ok && setString(key, "DisplayVersion", "1.0." + n);
        ok = ok && setString(key, "HelpLink", "https://example.org/help/" + n);
        ok = ok && setString(key, "URLInfoAbout", "https://example.org/" + n);
        ok = ok && setString(key, "Contact", "support" + n + "@example.org");
        RegCloseKey(key);
        if (!ok)
            return false;
    }
    return transaction.commit() == ERROR_SUCCESS;
}

QString argument(const QStringList& arguments, const QString& name, const QString& fallback)
{
    const qsizetype at = arguments.indexOf(name);
    return at >= 0 && at + 1 < arguments.size() ? arguments[at + 1] : fallback;
}

// Copies a prefix: its files linked (hundreds of megabytes of DLLs), its
// registry files copied.
bool copyPrefix(const QString& from, const QString& to)
{
    QProcess copy;
    copy.start(QStringLiteral("cp"), {QStringLiteral("-al"), from, to});
    if (!copy.waitForFinished(300000) || copy.exitCode() != 0)
        return false;
    for (const char* file : {"system.reg", "user.reg", "userdef.reg"}) {
        const QString target = QDir(to).filePath(QString::fromLatin1(file));
        if (!QFile::remove(target) || !QFile::copy(QDir(from).filePath(QString::fromLatin1(file)), target))
            return false;
    }
    return true;
}

bool writeBareFile(const QString& path, const char* relativeTo)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) &&
           file.write(QByteArray("WINE REGISTRY Version 2\n;; All keys relative to ") + relativeTo +
                      "\n\n#arch=win64\n") > 0;
}

int runWine(const QString& prefix, const QStringList& arguments, QByteArray* output = nullptr)
{
    QProcess wine;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("WINEPREFIX"), prefix);
    env.insert(QStringLiteral("WINEDEBUG"), QStringLiteral("-all"));
    wine.setProcessEnvironment(env);
    wine.start(arguments.first(), arguments.mid(1));
    if (!wine.waitForFinished(600000))
        return -1;
    if (output)
        *output = wine.readAllStandardOutput();
    return wine.exitCode();
}

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    const int entries = std::max(1, argument(arguments, QStringLiteral("--entries"), QStringLiteral("20000")).toInt());
    const int runs = std::max(1, argument(arguments, QStringLiteral("--runs"), QStringLiteral("5")).toInt());
    const QString templatePrefix = argument(arguments, QStringLiteral("--template"), QStringLiteral(ORV_WINE_PREFIX));
    const bool withWine = !arguments.contains(QStringLiteral("--no-wine")) &&
                          !QStandardPaths::findExecutable(QStringLiteral("wine")).isEmpty() &&
                          QFile::exists(templatePrefix + QStringLiteral("/system.reg"));

    QTemporaryDir home, work;
    qputenv("ORVINTALE_HOME", home.path().toUtf8());
    const QString prefix = work.filePath(QStringLiteral("prefix"));
    if (withWine) {
        if (!copyPrefix(templatePrefix, prefix)) {
            std::fprintf(stderr, "cannot copy the prefix %s\n", qPrintable(templatePrefix));
            return 1;
        }
    } else if (!QDir().mkpath(prefix) ||
               !writeBareFile(prefix + QStringLiteral("/system.reg"), "REGISTRY\\\\Machine") ||
               !writeBareFile(prefix + QStringLiteral("/user.reg"), "REGISTRY\\\\User\\\\S-1-5-21-0-0-0-1000")) {
        std::fprintf(stderr, "cannot make a prefix in %s\n", qPrintable(prefix));
        return 1;
    }
    // The same entries in a store, for the store's --list beside Wine's.
    const QString store = work.filePath(QStringLiteral("store"));
    QString error;
    if (!orv::regapi::useRegistryFolder(store, &error) || !populate(entries, true)) {
        std::fprintf(stderr, "cannot fill a store: %s\n", qPrintable(error));
        return 1;
    }
    orv::regapi::setRegistry(nullptr);
    if (!orv::regapi::useWinePrefix(prefix, &error)) {
        std::fprintf(stderr, "cannot open the prefix: %s\n", qPrintable(error));
        return 1;
    }
    QElapsedTimer fillTimer;
    fillTimer.start();
    if (!populate(entries)) {
        std::fprintf(stderr, "cannot add the entries\n");
        return 1;
    }
    std::printf("prefix with %d uninstall entries written in %.2f s (system.reg: %.1f MB)\n", entries,
                double(fillTimer.nsecsElapsed()) / 1e9,
                double(QFileInfo(prefix + QStringLiteral("/system.reg")).size()) / 1e6);

    qint64 lines = 0;
    const Stats ours = measure(runs, [&](int) {
        QProcess p;
        p.start(QStringLiteral(PROGRAM_PATH), {QStringLiteral("--wine-prefix"), prefix, QStringLiteral("--list")});
        p.waitForFinished(120000);
        lines = p.readAllStandardOutput().count('\n');
    });
    report("orvintale-uninstaller --list (whole process)", ours, 0.12);
    QProcessEnvironment storeEnv = QProcessEnvironment::systemEnvironment();
    storeEnv.insert(QStringLiteral("ORVINTALE_REGISTRY"), store);
    qint64 storeLines = 0;
    const Stats storeList = measure(runs, [&](int) {
        QProcess p;
        p.setProcessEnvironment(storeEnv);
        p.start(QStringLiteral(PROGRAM_PATH), {QStringLiteral("--list")});
        p.waitForFinished(120000);
        storeLines = p.readAllStandardOutput().count('\n');
    });
    report("the same entries in a store: --list", storeList, 0.1);

    int rows = 0;
    report("main window load: read + fill + first paint", measure(runs, [&](int) {
               auto* window = new orv::app::FrmMain;
               window->show();
               window->list().itemView()->viewport()->repaint();
               QCoreApplication::processEvents();
               rows = window->list().ListItems().Count();
               window->close();
               QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
           }),
           0.3);

    report("remove one entry (the file rewritten)", measure(runs, [&](int r) {
               const QByteArray path = kUninstall + entryName(r * 10 + 1);
               if (RegDeleteKeyA(HKEY_LOCAL_MACHINE, path.constData()) != ERROR_SUCCESS)
                   std::fprintf(stderr, "cannot remove %s\n", path.constData());
           }),
           1.0);
    std::printf("rows listed: %d of %d entries; --list printed %lld lines\n", rows, entries, lines);
    bool ok = lines == rows && rows == entries && storeLines == entries;  // all before the removals

    if (withWine) {
        // Wine at its best: its server already running with the registry
        // loaded, a first run not counted.
        runWine(prefix, {QStringLiteral("wineserver"), QStringLiteral("-p")});
        QByteArray wineOutput;
        QElapsedTimer first;
        first.start();
        runWine(prefix, {QStringLiteral("wine"), QStringLiteral("uninstaller"), QStringLiteral("--list")});
        std::printf("%-48s %7.3f s (server start, registry load)\n", "wine uninstaller --list, first run",
                    double(first.nsecsElapsed()) / 1e9);
        const Stats wine = measure(runs, [&](int) {
            runWine(prefix, {QStringLiteral("wine"), QStringLiteral("uninstaller"), QStringLiteral("--list")},
                    &wineOutput);
        });
        report("wine uninstaller --list (server running)", wine);
        runWine(prefix, {QStringLiteral("wineserver"), QStringLiteral("-k")});
        runWine(prefix, {QStringLiteral("wineserver"), QStringLiteral("-w")});
        const double factor = wine.median / ours.median;
        std::printf("--list is %.1f times as fast as Wine's (goal: at least 25): %s\n", factor,
                    factor >= 25 ? "met" : "MISSED");
        const double storeFactor = wine.median / storeList.median;
        std::printf("--list on the store is %.1f times as fast as Wine's (goal: at least 90): %s\n", storeFactor,
                    storeFactor >= 90 ? "met" : "MISSED");
        std::printf("wine uninstaller --list printed %lld lines\n", qint64(wineOutput.count('\n')));
        ok = ok && wineOutput.count('\n') == rows - runs;  // after the removals
    }
    return ok ? 0 : 1;
}
