// orvintale-reg: the registry editor tool of Orvintale Uninstaller.
//
//   orvintale-reg /E <file> <key>    export a key and its subtree
//   orvintale-reg [/S] <file>...     import registry files
//   orvintale-reg --help | --version
//
// Works on the registry store in $ORVINTALE_REGISTRY (by default
// $XDG_DATA_HOME/orvintale-uninstaller/registry), or with --wine-prefix
// <folder> first on the registry of that Wine prefix.

#include "regapi/CurrentRegistry.h"
#include "regfile/RegFileStore.h"
#include "store/SqliteRegistry.h"

#include <QCoreApplication>
#include <QStringList>

#include <cstdio>

namespace {

constexpr int kExitOk = 0;
constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;

void printError(const QString& message)
{
    std::fprintf(stderr, "orvintale-reg: %s\n", qPrintable(message));
}

void printUsage(std::FILE* out)
{
    std::fputs("Usage:\n"
               "  orvintale-reg /E <file> <key>   export <key> and its whole subtree into <file>\n"
               "  orvintale-reg [/S] <file>...    import registry files, each as one change\n"
               "  orvintale-reg --wine-prefix <folder> ...\n"
               "                                  the same on a Wine prefix's registry\n"
               "  orvintale-reg --help | --version\n"
               "\n"
               "<key> is a root (HKEY_LOCAL_MACHINE, HKEY_CURRENT_USER, HKEY_CLASSES_ROOT,\n"
               "HKEY_USERS, HKEY_CURRENT_CONFIG, HKEY_PERFORMANCE_DATA, HKEY_DYN_DATA, or HKLM,\n"
               "HKCU, HKCR, HKU, HKCC), optionally followed by a backslash and a subkey path.\n"
               "/S imports silently (no message on success). Exports are written in the\n"
               "\"Windows Registry Editor Version 5.00\" format (UTF-16LE); imports read that\n"
               "format in UTF-16LE or UTF-8, and REGEDIT4.\n"
               "The registry store is the one in $ORVINTALE_REGISTRY, by default\n"
               "$XDG_DATA_HOME/orvintale-uninstaller/registry.\n"
               "Exit status: 0 on success, 1 when an export or import failed, 2 for a usage\n"
               "error. See orvintale-reg(1) for more.\n",
               out);
}

// An option this tool does not know: "-x", "--name"; a lone "-" is a file name.
bool isUnknownOption(const QString& arg)
{
    return arg.size() > 1 && arg[0] == u'-';
}

bool isSwitch(const QString& arg, QChar letter)
{
    return arg.size() == 2 && (arg[0] == u'/' || arg[0] == u'-') && arg[1].toUpper() == letter;
}

bool openStore(const QString& winePrefix)
{
    if (!winePrefix.isEmpty()) {
        QString error;
        if (!orv::regapi::useWinePrefix(winePrefix, &error)) {
            printError(QStringLiteral("cannot open the registry of the Wine prefix %1: %2").arg(winePrefix, error));
            return false;
        }
        return true;
    }
    const QString folder = orv::store::defaultRegistryFolder();
    QString error;
    if (!orv::regapi::useRegistryFolder(folder, &error)) {
        printError(QStringLiteral("cannot open the registry store in %1: %2").arg(folder, error));
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments();
    args.removeFirst();
    // --wine-prefix DIR (first): the registry of that Wine prefix.
    QString winePrefix;
    if (!args.isEmpty() && (args[0] == u"--wine-prefix" || args[0].startsWith(u"--wine-prefix="))) {
        winePrefix = args[0] == u"--wine-prefix" ? (args.size() > 1 ? args[1] : QString()) : args[0].mid(14);
        args.remove(0, args[0] == u"--wine-prefix" ? std::min<qsizetype>(2, args.size()) : 1);
        if (winePrefix.isEmpty()) {
            printError(QStringLiteral("--wine-prefix needs a folder: orvintale-reg --wine-prefix <folder> ..."));
            return kExitUsage;
        }
    }

    if (args.isEmpty()) {
        printUsage(stderr);
        return kExitUsage;
    }
    if (args.size() == 1 && (args[0] == u"--help" || args[0] == u"-h" || args[0] == u"/?")) {
        printUsage(stdout);
        return kExitOk;
    }
    if (args.size() == 1 && args[0] == u"--version") {
        std::printf("orvintale-reg (Orvintale Uninstaller) %s\n", ORV_VERSION_TEXT);
        return kExitOk;
    }

    if (isSwitch(args[0], u'E')) {
        if (args.size() != 3) {
            printError(QStringLiteral("/E needs a file and a key: orvintale-reg /E <file> <key>"));
            return kExitUsage;
        }
        const QString file = args[1], key = args[2];
        if (file.isEmpty()) {
            printError(QStringLiteral("/E needs a file name, got an empty one"));
            return kExitUsage;
        }
        if (!openStore(winePrefix))
            return kExitFailed;
        QString error;
        if (!orv::regfile::exportKeyToFile(key, file, &error)) {
            printError(QStringLiteral("export of %1 to %2 failed: %3").arg(key, file, error));
            return kExitFailed;
        }
        return kExitOk;
    }

    // Import: /S may stand before or among the files.
    bool silent = false;
    QStringList files;
    for (const QString& arg : std::as_const(args)) {
        if (isSwitch(arg, u'S')) {
            silent = true;
        } else if (arg.size() == 2 && arg[0] == u'/' && arg[1].isLetter()) {
            printError(QStringLiteral("unknown switch %1; expected /E <file> <key> or [/S] <file>...").arg(arg));
            return kExitUsage;
        } else if (isUnknownOption(arg)) {
            printError(QStringLiteral("unknown option %1 (a file whose name starts with - is given as ./%1)").arg(arg));
            printUsage(stderr);
            return kExitUsage;
        } else {
            files.append(arg);
        }
    }
    args = files;
    if (args.isEmpty()) {
        printError(QStringLiteral("no file to import: orvintale-reg [/S] <file>..."));
        return kExitUsage;
    }
    if (!openStore(winePrefix))
        return kExitFailed;
    for (qsizetype i = 0; i < args.size(); ++i) {
        QString error;
        if (!orv::regfile::importRegFile(args[i], &error)) {
            printError(error);
            if (i + 1 < args.size())
                printError(QStringLiteral("not imported: the %1 file(s) after %2").arg(args.size() - i - 1).arg(args[i]));
            return kExitFailed;
        }
        if (!silent)
            std::printf("Imported %s\n", qPrintable(args[i]));
    }
    return kExitOk;
}
