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
#include "store/NewStore.h"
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

// Imports the files one after another, each as one change, into the
// current registry; stops at the first that fails. Messages go to out (what
// standard output gets) and err.
int importFiles(const QStringList& files, bool silent, QStringList& out, QStringList& err)
{
    for (qsizetype i = 0; i < files.size(); ++i) {
        QString error;
        if (!orv::regfile::importRegFile(files[i], &error)) {
            err.append(error);
            if (i + 1 < files.size())
                err.append(QStringLiteral("not imported: the %1 file(s) after %2").arg(files.size() - i - 1).arg(files[i]));
            return kExitFailed;
        }
        if (!silent)
            out.append(QStringLiteral("Imported %1").arg(files[i]));
    }
    return kExitOk;
}

int printed(int status, const QStringList& out, const QStringList& err)
{
    for (const QString& line : out)
        std::printf("%s\n", qPrintable(line));
    for (const QString& line : err)
        printError(line);
    return status;
}

// Where the store does not exist yet, the import builds it whole beside its
// folder and moves it into place at the end (store/NewStore.h): each page is
// written once. False when that could not be done (the store appeared
// meanwhile, or the new one could not be begun or moved into place); the
// files are then imported into the store as it is, as if this had not been
// tried.
bool importIntoNewStore(const QStringList& files, bool silent, int& status)
{
    const QString folder = orv::store::defaultRegistryFolder();
    if (!orv::store::NewStore::missing(folder))
        return false;
    orv::store::NewStore store;
    QString error;
    auto registry = store.begin(folder, &error);
    if (!registry)
        return false;
    orv::regapi::setRegistry(std::move(registry));
    QStringList out, err;
    status = importFiles(files, silent, out, err);
    orv::regapi::setRegistry(nullptr);
    if (!store.publish(&error))
        return false;
    printed(status, out, err);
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
    int status = kExitOk;
    if (winePrefix.isEmpty() && importIntoNewStore(args, silent, status))
        return status;
    if (!openStore(winePrefix))
        return kExitFailed;
    QStringList out, err;
    status = importFiles(args, silent, out, err);
    return printed(status, out, err);
}
