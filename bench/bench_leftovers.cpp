// bench_leftovers [--entries N] [--launchers L] [--runs R]
// The scan for what one removed program left behind (the registry read, the
// install folder, the Start Menu shortcuts read with liblnk, the menu and
// desktop launchers, file types and icons) on a Wine prefix made here: N
// (20,000) uninstall entries in its registry, L (2,000) programs with a
// Start Menu shortcut, a menu launcher as Wine's menu builder writes it,
// its menu file and icons in four sizes. Goal: under 0.5 s. Prints the
// median and best of R (5) scans and checks that the removed program's
// leftovers, and only they, were found.

#include "BenchFiles.h"
#include "BenchTiming.h"
#include "regapi/CurrentRegistry.h"
#include "leftovers/LeftoverFinder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>

namespace {

using bench::execArg;
using bench::write;

constexpr bench::Report report(40);

// A shortcut to a local path, laid out as the shell link format gives it.
QByteArray shortcut(const QByteArray& target)
{
    QByteArray out;
    auto u32 = [&out](quint32 v) {
        for (int i = 0; i < 4; ++i)
            out.append(char((v >> (8 * i)) & 0xFF));
    };
    u32(0x4C);
    out.append(QByteArray::fromHex("0114020000000000C000000000000046"));
    u32(0x02 | 0x80);
    u32(0x20);
    out.append(QByteArray(24, '\0'));
    u32(0), u32(0), u32(1);
    out.append(QByteArray(12, '\0'));
    const quint32 local = 0x1C + 0x11;
    u32(local + quint32(target.size()) + 2), u32(0x1C), u32(1), u32(0x1C), u32(local), u32(0),
        u32(local + quint32(target.size()) + 1);
    u32(0x11), u32(3), u32(1), u32(0x10);
    out.append('\0').append(target).append('\0').append('\0');
    u32(0);
    return out;
}

QByteArray wineText(const QString& text)
{
    return QString(text).replace("\\", "\\\\").replace("\"", "\\\"").toUtf8();
}

// Program i: its folder, registry block, and (below launchers) its
// shortcut, launcher, menu file and icons.
bool addProgram(const QString& prefix, const QString& data, const QString& config, int i, bool launched,
                QByteArray& registry)
{
    const QString name = QStringLiteral("Program %1").arg(i);
    const QString folder = QStringLiteral("C:\\Program Files\\Vendor %1\\%2").arg(i % 500).arg(name);
    const QByteArray view = i % 10 ? "Software\\\\Wow6432Node\\\\Microsoft" : "Software\\\\Microsoft";
    registry += "\n[" + view + "\\\\Windows\\\\CurrentVersion\\\\Uninstall\\\\" + name.toUtf8() + "] 1700000000\n" +
                "\"DisplayName\"=\"" + name.toUtf8() + "\"\n\"InstallLocation\"=\"" + wineText(folder) + "\"\n" +
                "\"UninstallString\"=\"" + wineText("\"" + folder + "\\unins000.exe\" /SILENT") + "\"\n" +
                "\"DisplayIcon\"=\"" + wineText(folder + "\\program.exe,0") + "\"\n\"Publisher\"=\"Vendor\"\n";
    if (!launched)
        return true;
    const QString menu = QStringLiteral("Vendor %1/%2").arg(i % 500).arg(name);
    const QString lnk = prefix + "/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/" + menu + ".lnk";
    const QString icon = QStringLiteral("%1_program%2.0").arg(i % 0xFFFF, 4, 16, QLatin1Char('0')).arg(i);
    const QString id = "wine-Programs-" + QString(menu).replace('/', '-');
    QByteArray launcher = "[Desktop Entry]\nName=" + name.toUtf8() + "\nExec=env WINEPREFIX=\"" + prefix.toUtf8() +
                          "\" wine-stable " +
                          execArg("C:\\ProgramData\\Microsoft\\Windows\\Start Menu\\Programs\\" +
                                  QString(menu).replace('/', '\\') + ".lnk") +
                          "\nType=Application\nStartupNotify=true\n";
    if (i % 2)
        launcher += "Path=" + prefix.toUtf8() + "/dosdevices/c:/" + QString(folder.mid(3)).replace('\\', '/').toUtf8() + "\n";
    launcher += "Icon=" + icon.toUtf8() + "\nStartupWMClass=program.exe\n";
    bool ok = write(lnk, shortcut((folder + "\\program.exe").toLatin1())) &&
              write(data + "/applications/wine/Programs/" + menu + ".desktop", launcher) &&
              write(config + "/menus/applications-merged/" + id + ".menu",
                    "<Menu><Include><Filename>" + id.toUtf8() + ".desktop</Filename></Include></Menu>\n");
    for (const char* size : {"16x16", "32x32", "48x48", "256x256"})
        ok = ok && write(data + "/icons/hicolor/" + size + "/apps/" + icon + ".png", "\x89PNG");
    return ok;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    int entries = 20000, launchers = 2000, runs = 5;
    const QStringList args = app.arguments();
    for (int i = 1; i + 1 < args.size(); i += 2) {
        if (args[i] == "--entries")
            entries = args[i + 1].toInt();
        else if (args[i] == "--launchers")
            launchers = args[i + 1].toInt();
        else if (args[i] == "--runs")
            runs = args[i + 1].toInt();
    }
    QTemporaryDir dir;
    const QString root = QDir(dir.path()).canonicalPath();
    const QString prefix = root + "/prefix", home = root + "/home";
    const QString data = home + "/.local/share", config = home + "/.config";
    QDir().mkpath(prefix + "/dosdevices");
    QDir().mkpath(prefix + "/drive_c/users/me/Desktop");
    QFile::link("../drive_c", prefix + "/dosdevices/c:");
    QByteArray registry = "WINE REGISTRY Version 2\n;; All keys relative to \\\\Machine\n\n#arch=win64\n";
    bool ok = true;
    for (int i = 0; i < entries && ok; ++i)
        ok = addProgram(prefix, data, config, i, i < launchers, registry);
    // The removed program: the last one with launchers, gone from the
    // registry, its folder still there.
    const int removed = launchers - 1;
    const QString folder = QStringLiteral("C:\\Program Files\\Vendor %1\\Program %2").arg(removed % 500).arg(removed);
    const qsizetype at = registry.indexOf("\\\\Program " + QByteArray::number(removed) + "] ");
    const qsizetype end = registry.indexOf("\n\n", at);
    registry.remove(registry.lastIndexOf('\n', at), end - registry.lastIndexOf('\n', at));
    ok = ok && write(prefix + "/drive_c/" + QString(folder.mid(3)).replace('\\', '/') + "/program.exe", "MZ") &&
         write(prefix + "/system.reg", registry) &&
         write(prefix + "/user.reg", "WINE REGISTRY Version 2\n;; All keys relative to \\\\User\\\\S-1-5-21-0-0-0-1000\n\n#arch=win64\n") &&
         write(prefix + "/userdef.reg", "WINE REGISTRY Version 2\n;; All keys relative to \\\\User\\\\.Default\n\n#arch=win64\n");
    QString error;
    if (!ok || !orv::regapi::useWinePrefix(prefix, &error)) {
        std::fprintf(stderr, "bench_leftovers: the prefix could not be made: %s\n", qPrintable(error));
        return 1;
    }
    orv::leftovers::ProgramValues program;
    program.key = QStringLiteral("Program %1").arg(removed);
    program.installLocation = folder;
    program.uninstallString = "\"" + folder + "\\unins000.exe\" /SILENT";
    const orv::leftovers::LeftoverPlaces places{home, data, config, home + "/Desktop"};

    orv::leftovers::LeftoverItems items;
    std::printf("bench_leftovers: %d entries, %d launchers\n", entries, launchers);
    const bench::Stats scan = bench::measure(runs, [&] {
        items.clear();
        if (!orv::leftovers::findLeftovers(program, items, &error, places))
            std::fprintf(stderr, "bench_leftovers: %s\n", qPrintable(error));
    });
    report("scan of one removed program", scan, 0.5);
    // Its folder, shortcut, launcher, menu file and four icons, and its
    // vendor's menu folders when it was the vendor's only program: its own,
    // and nothing else.
    bool own = items.size() >= 8;
    for (const auto& item : items)
        own = own && (item.path.contains(QStringLiteral("program%1.0.png").arg(removed)) ||
                      item.path.contains(QStringLiteral("Program %1").arg(removed)) ||
                      item.path.endsWith(QStringLiteral("/Vendor %1").arg(removed % 500)));
    if (!own) {
        std::fprintf(stderr, "bench_leftovers: %lld items found, not the removed program's eight or more\n",
                     static_cast<long long>(items.size()));
        for (const auto& item : items)
            std::fprintf(stderr, "  %s %s\n", qPrintable(orv::leftovers::kindName(item.kind)), qPrintable(item.path));
        return 1;
    }
    return 0;
}
