// bench_orphans [--prefixes P] [--programs N] [--sizes S] [--runs R] [--template DIR] [--no-wine]
// Stale Wine menu entries in a home made here: P (20) prefixes with N (10)
// programs each, every program with its Start Menu shortcut, a menu
// launcher as Wine's menu builder writes it, its menu file, and its icon in
// S (10) sizes (200 launchers, 2,000 icons); then a quarter of the
// prefixes deleted and one program of each other prefix uninstalled.
// Prints the median and best of R (5) runs of:
//  - the finder in the program's library;
//  - `orvintale-uninstaller --orphans` as a whole process (goal < 0.3 s),
//    and its processor time;
//  - Wine's own clean-up of one prefix's menu (`wine winemenubuilder -r`,
//    the server running) on a copy of the template prefix (by default the
//    one the tests use) with N programs of its own, unless there is no
//    Wine or no template, or --no-wine.
// Checks that exactly the entries of the deleted prefixes and of the
// uninstalled programs were found.

#include "BenchFiles.h"
#include "BenchTiming.h"
#include "leftovers/OrphanFinder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cstdio>
#include <sys/resource.h>

namespace {

using bench::execArg;
using bench::write;

constexpr bench::Report report(48);

QString argument(const QStringList& arguments, const QString& name, const QString& fallback)
{
    const qsizetype at = arguments.indexOf(name);
    return at >= 0 && at + 1 < arguments.size() ? arguments.at(at + 1) : fallback;
}

// The icon of program j of prefix p, named as the menu builder names icons.
QString iconName(int p, int j)
{
    return QStringLiteral("%1").arg((p * 97 + j) % 0xFFFF, 4, 16, QLatin1Char('0')).toUpper() +
           QStringLiteral("_program%1_%2.0").arg(p).arg(j);
}

// The processor time of the processes started and waited for so far.
double childrenProcessorTime()
{
    rusage usage{};
    ::getrusage(RUSAGE_CHILDREN, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

struct Home {
    QString root, home, data, config;
};

// Program j of the prefix: its program file, shortcut, launcher, menu
// file, its vendor folder's .directory, and icons.
bool addProgram(const Home& h, const QString& prefix, int p, int j, int sizes)
{
    const QString vendor = QStringLiteral("Vendor %1").arg(p);
    const QString name = QStringLiteral("Program %1").arg(j);
    const QString lnk = "C:\\ProgramData\\Microsoft\\Windows\\Start Menu\\Programs\\" + vendor + "\\" + name + ".lnk";
    const QString icon = iconName(p, j);
    const QString id = "wine-Programs-" + vendor + "-" + name;
    bool ok = write(prefix + "/drive_c/Program Files/" + vendor + "/" + name + "/program.exe", "MZ") &&
              write(prefix + "/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/" + vendor + "/" + name + ".lnk",
                    "L") &&
              write(h.data + "/applications/wine/Programs/" + vendor + "/" + name + ".desktop",
                    "[Desktop Entry]\nName=" + name.toUtf8() + "\nExec=env WINEPREFIX=\"" + prefix.toUtf8() +
                        "\" wine-stable " + execArg(lnk) + "\nType=Application\nStartupNotify=true\nPath=" +
                        prefix.toUtf8() + "/dosdevices/c:/Program Files/" + vendor.toUtf8() + "/" + name.toUtf8() +
                        "\nIcon=" + icon.toUtf8() + "\nStartupWMClass=program.exe\n") &&
              write(h.config + "/menus/applications-merged/" + id + ".menu",
                    "<!DOCTYPE Menu PUBLIC \"-//freedesktop//DTD Menu 1.0//EN\"\n"
                    "\"http://www.freedesktop.org/standards/menu-spec/menu-1.0.dtd\">\n<Menu>\n  <Name>Applications</Name>\n"
                    "  <Menu>\n    <Name>wine-wine</Name>\n    <Directory>wine-wine.directory</Directory>\n  <Menu>\n"
                    "    <Name>wine-Programs</Name>\n    <Directory>wine-Programs.directory</Directory>\n  <Menu>\n"
                    "    <Name>wine-Programs-" + vendor.toUtf8() + "</Name>\n    <Directory>wine-Programs-" +
                        vendor.toUtf8() + ".directory</Directory>\n    <Include>\n      <Filename>" + id.toUtf8() +
                        ".desktop</Filename>\n    </Include>\n  </Menu>\n  </Menu>\n  </Menu>\n</Menu>\n") &&
              write(h.data + "/desktop-directories/wine-Programs-" + vendor + ".directory",
                    "[Desktop Entry]\nType=Directory\nName=" + vendor.toUtf8() + "\nIcon=folder\n");
    static const char* const kSizes[] = {"16x16", "22x22", "24x24", "32x32", "48x48",
                                         "64x64", "72x72", "96x96", "128x128", "256x256"};
    for (int s = 0; s < sizes && ok; ++s)
        ok = write(h.data + "/icons/hicolor/" + kSizes[s % 10] + (s >= 10 ? QString::number(s) : QString()) +
                       "/apps/" + icon + ".png",
                   "\x89PNG\r\n");
    return ok;
}

bool makePrefix(const QString& prefix)
{
    return QDir().mkpath(prefix + "/dosdevices") && QFile::link("../drive_c", prefix + "/dosdevices/c:") &&
           write(prefix + "/system.reg", "WINE REGISTRY Version 2\n") && write(prefix + "/user.reg", "WINE REGISTRY Version 2\n");
}

int runWine(const QString& prefix, const Home& h, const QStringList& command)
{
    QProcess wine;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("WINEPREFIX", prefix);
    env.insert("HOME", h.home);
    env.insert("XDG_DATA_HOME", h.data);
    env.insert("XDG_CONFIG_HOME", h.config);
    env.insert("WINEDEBUG", "-all");
    env.insert("WINEDLLOVERRIDES", "mscoree,mshtml=");
    wine.setProcessEnvironment(env);
    wine.start(command.first(), command.mid(1));
    if (!wine.waitForFinished(600000))
        return -1;
    return wine.exitCode();
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int prefixes = std::max(4, argument(args, "--prefixes", "20").toInt());
    const int programs = std::max(2, argument(args, "--programs", "10").toInt());
    const int sizes = std::max(1, argument(args, "--sizes", "10").toInt());
    const int runs = std::max(1, argument(args, "--runs", "5").toInt());
    const QString templatePrefix = argument(args, "--template", QStringLiteral(ORV_WINE_PREFIX));
    const bool withWine = !args.contains("--no-wine") && !QStandardPaths::findExecutable("wine").isEmpty() &&
                          QFile::exists(templatePrefix + "/system.reg");

    QTemporaryDir dir;
    Home h;
    h.root = QDir(dir.path()).canonicalPath();
    h.home = h.root + "/home";
    h.data = h.home + "/.local/share";
    h.config = h.home + "/.config";
    bool ok = write(h.data + "/desktop-directories/wine-wine.directory", "[Desktop Entry]\nType=Directory\nName=Wine\nIcon=wine\n") &&
              write(h.data + "/desktop-directories/wine-Programs.directory",
                    "[Desktop Entry]\nType=Directory\nName=Programs\nIcon=folder\n");
    for (int p = 0; p < prefixes && ok; ++p) {
        const QString prefix = h.root + QStringLiteral("/prefixes/p%1").arg(p);
        ok = makePrefix(prefix);
        for (int j = 0; j < programs && ok; ++j)
            ok = addProgram(h, prefix, p, j, sizes);
    }
    // A quarter of the prefixes deleted; in each other one program uninstalled.
    const int deleted = prefixes / 4;
    for (int p = 0; p < prefixes && ok; ++p) {
        const QString prefix = h.root + QStringLiteral("/prefixes/p%1").arg(p);
        ok = p < deleted ? QDir(prefix).removeRecursively()
                         : QDir(prefix + QStringLiteral("/drive_c/Program Files/Vendor %1/Program 0").arg(p)).removeRecursively() &&
                               QFile::remove(prefix + QStringLiteral("/drive_c/ProgramData/Microsoft/Windows/Start Menu/"
                                                                     "Programs/Vendor %1/Program 0.lnk").arg(p));
    }
    if (!ok) {
        std::fprintf(stderr, "bench_orphans: the home could not be made in %s\n", qPrintable(h.root));
        return 1;
    }
    std::printf("bench_orphans: %d prefixes, %d launchers, %d icons; %d prefixes deleted, %d programs uninstalled\n",
                prefixes, prefixes * programs, prefixes * programs * sizes, deleted, prefixes - deleted);

    const orv::leftovers::LeftoverPlaces places{h.home, h.data, h.config, h.home + "/Desktop"};
    orv::leftovers::OrphanItems items;
    report("the finder (library)", bench::measure(runs, [&] {
               items = orv::leftovers::OrphanFinder(places).find();
           }));

    QTemporaryDir store;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("HOME", h.home);
    env.insert("XDG_DATA_HOME", h.data);
    env.insert("XDG_CONFIG_HOME", h.config);
    env.insert("ORVINTALE_REGISTRY", store.path());
    env.insert("ORVINTALE_HOME", store.path() + "/program");
    QByteArray out;
    int status = -1;
    // The store is made by the first run, not counted.
    auto once = [&] {
        QProcess p;
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(PROGRAM_PATH), {QStringLiteral("--orphans")});
        p.waitForFinished(120000);
        status = p.exitCode();
        out = p.readAllStandardOutput();
    };
    once();
    const double cpuBefore = childrenProcessorTime();
    report("orvintale-uninstaller --orphans (whole process)", bench::measure(runs, once), 0.3);
    std::printf("%-48s %7.3f s a run\n", "  its processor time (user and system)", (childrenProcessorTime() - cpuBefore) / runs);

    // What was found: the deleted prefixes' launchers, menu files, icons,
    // vendor .directory files and menu folders; each other prefix's one
    // uninstalled program's launcher, menu file and icons; nothing else.
    const int staleLaunchers = deleted * programs + (prefixes - deleted);
    const qsizetype expected = qsizetype(staleLaunchers) * (2 + sizes) + 2 * deleted;
    bool right = status == 0 && items.size() == expected && out.count('\n') == expected &&
                 orv::leftovers::launcherCount(items) == staleLaunchers;
    for (const auto& item : items) {
        const QString& path = item.item.path;
        const int p = item.prefix.section(QStringLiteral("/p"), -1).toInt();
        right = right && item.item.sure && !item.prefix.isEmpty() &&
                (p < deleted || path.contains(QStringLiteral("Program 0")) ||
                 path.contains(QStringLiteral("_program%1_0.").arg(p)));
    }
    std::printf("found %lld items (%d stale launchers); --orphans printed %lld lines\n", qint64(items.size()),
                orv::leftovers::launcherCount(items), qint64(out.count('\n')));
    if (!right) {
        std::fprintf(stderr, "bench_orphans: expected %lld items, all sure and of the deleted prefixes or the "
                             "uninstalled programs\n", qint64(expected));
        for (const auto& item : items)
            std::fprintf(stderr, "  %s|%s|%s\n", qPrintable(item.prefix), qPrintable(orv::leftovers::kindName(item.item.kind)),
                         qPrintable(item.item.path));
        return 1;
    }

    if (!withWine) {
        std::printf("wine winemenubuilder -r: not run (no Wine, no template prefix, or --no-wine)\n");
        return 0;
    }
    // Wine's own clean-up works on one prefix, the one it runs in: a copy of
    // the template with programs of its own, one of them uninstalled.
    const QString prefix = h.root + "/prefixes/wine";
    QProcess copy;
    copy.start("cp", {"-al", templatePrefix, prefix});
    ok = copy.waitForFinished(300000) && copy.exitCode() == 0;
    for (const char* file : {"/system.reg", "/user.reg", "/userdef.reg"})
        ok = ok && QFile::remove(prefix + file) && QFile::copy(templatePrefix + file, prefix + file);
    // Wine cleans up only the launchers its menu builder recorded in the
    // prefix's registry (HKCU\Software\Wine\MenuFiles: each launcher and
    // menu file by its \\?\unix path, with the shortcut it was made for).
    QByteArray menuFiles = "\n[Software\\\\Wine\\\\MenuFiles] 1797293121\n";
    auto regText = [](QString text) { return text.replace("\\", "\\\\").replace("\"", "\\\"").toUtf8(); };
    for (int j = 0; j < programs && ok; ++j) {
        ok = addProgram(h, prefix, prefixes, j, sizes);
        const QString vendor = QStringLiteral("Vendor %1").arg(prefixes), name = QStringLiteral("Program %1").arg(j);
        const QString lnk = "C:\\ProgramData\\Microsoft\\Windows\\Start Menu\\Programs\\" + vendor + "\\" + name + ".lnk";
        for (const QString& file : {h.data + "/applications/wine/Programs/" + vendor + "/" + name + ".desktop",
                                    h.config + "/menus/applications-merged/wine-Programs-" + vendor + "-" + name + ".menu"})
            menuFiles += "\"" + regText("\\\\?\\unix" + QString(file).replace(u'/', u'\\')) + "\"=\"" + regText(lnk) + "\"\n";
    }
    {
        QFile user(prefix + "/user.reg");
        ok = ok && user.open(QIODevice::Append) && user.write(menuFiles) == menuFiles.size();
    }
    if (!ok) {
        std::fprintf(stderr, "bench_orphans: cannot copy the prefix %s\n", qPrintable(templatePrefix));
        return 1;
    }
    runWine(prefix, h, {"wineserver", "-p"});
    runWine(prefix, h, {"wine", "cmd", "/c", "exit"});  // the server up, the prefix's session started
    // Then the program is uninstalled (its shortcut gone). Each run puts
    // its launcher and its record back, outside the time.
    QFile::remove(prefix + QStringLiteral("/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/"
                                          "Vendor %1/Program 0.lnk").arg(prefixes));
    const QString launcher = h.data + QStringLiteral("/applications/wine/Programs/Vendor %1/Program 0.desktop").arg(prefixes);
    const QByteArray launcherText = [&] {
        QFile f(launcher);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    const QString record = "\\\\?\\unix" + QString(launcher).replace(u'/', u'\\');
    const QString recordLnk = QStringLiteral("C:\\ProgramData\\Microsoft\\Windows\\Start Menu\\Programs\\Vendor %1\\"
                                             "Program 0.lnk").arg(prefixes);
    bool cleaned = true;
    const bench::Stats wine = bench::measure(
        runs,
        [&] {
            write(launcher, launcherText);
            runWine(prefix, h, {"wine", "reg", "add", "HKCU\\Software\\Wine\\MenuFiles", "/v", record, "/d", recordLnk, "/f"});
        },
        [&] {
            runWine(prefix, h, {"wine", "winemenubuilder", "-r"});
            cleaned = cleaned && !QFile::exists(launcher);
        });
    report("wine winemenubuilder -r (one prefix, server up)", wine);
    runWine(prefix, h, {"wineserver", "-k"});
    runWine(prefix, h, {"wineserver", "-w"});
    std::printf("Wine's clean-up removed the uninstalled program's launcher: %s (its icons: %s)\n",
                cleaned ? "yes" : "no",
                QFile::exists(h.data + "/icons/hicolor/16x16/apps/" + iconName(prefixes, 0) + ".png") ? "kept" : "removed");
    return 0;
}
