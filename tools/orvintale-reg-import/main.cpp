// orvintale-reg-import: the desktop's default action for a registry file.
//
//   orvintale-reg-import [--wine-prefix DIR] <file>...
//   orvintale-reg-import --help | -h | --version
//
// For each file: asks whether to add its keys and values to the registry,
// imports it in one change on Yes, and reports the outcome (or the line that
// stopped it, with nothing of the file applied). Works on the registry store
// in $ORVINTALE_REGISTRY, like the program and orvintale-reg, or on the
// registry of the Wine prefix DIR.

#include "backups/RegImport.h"
#include "platform/MessageBox.h"
#include "regapi/CurrentRegistry.h"
#include "store/SqliteRegistry.h"
#include "ui/UiPlatform.h"
#include "wine/WinePrefix.h"

#include <QApplication>
#include <QStringList>

#include <cstdio>

namespace {

constexpr int kExitOk = 0;
constexpr int kExitNotImported = 1;
constexpr int kExitUsage = 2;

constexpr const char* kUsage = "usage: orvintale-reg-import [--wine-prefix DIR] <file>...\n"
                               "Try 'orvintale-reg-import --help' for more information.\n";

void printHelp()
{
    std::fputs("Usage: orvintale-reg-import [--wine-prefix DIR] <file>...\n"
               "Asks, for each registry file (.reg), whether to add its keys and values to the\n"
               "registry, and imports it as one change on Yes. This is the desktop's action for\n"
               "opening a .reg file; it needs a desktop session.\n"
               "\n"
               "  --wine-prefix DIR    import into the registry of the Wine prefix DIR\n"
               "  -h, --help           print this help and exit\n"
               "  --version            print the version and exit\n"
               "Qt's own options (-platform, -style, -display, ...) are accepted as well.\n"
               "\n"
               "The registry store is the one in $ORVINTALE_REGISTRY, by default\n"
               "$XDG_DATA_HOME/orvintale-uninstaller/registry.\n"
               "Exit status: 0 every file imported, 1 a file not imported (declined, refused\n"
               "or failed) or the registry cannot be opened, 2 a usage error.\n"
               "See orvintale-reg-import(1) for more.\n",
               stdout);
}

bool isWinePrefixOption(const QString& arg)
{
    return arg == u"--wine-prefix" || arg.startsWith(u"--wine-prefix=");
}

// The first option of arguments this program does not know, or an empty
// string; single-dash options count only once Qt has taken its own (qtTookItsOwn).
QString unknownOption(const QStringList& arguments, bool qtTookItsOwn)
{
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& arg = arguments[i];
        if (arg == u"--wine-prefix") {
            ++i;  // its folder
        } else if (isWinePrefixOption(arg) || arg.size() < 2 || arg[0] != u'-') {
            continue;
        } else if (arg.startsWith(u"--") || qtTookItsOwn) {
            return arg;
        }
    }
    return {};
}

int usageError(const QString& option)
{
    std::fprintf(stderr, "orvintale-reg-import: unknown option %s\n%s", qUtf8Printable(option), kUsage);
    return kExitUsage;
}

}  // namespace

int main(int argc, char** argv)
{
    // --help, --version and a wrong option need no desktop session.
    QStringList raw;
    for (int i = 1; i < argc; ++i)
        raw.append(QString::fromLocal8Bit(argv[i]));
    if (raw.contains(QStringLiteral("--help")) || raw.contains(QStringLiteral("-h"))) {
        printHelp();
        return kExitOk;
    }
    if (raw.contains(QStringLiteral("--version"))) {
        std::printf("orvintale-reg-import (Orvintale Uninstaller) %s\n", ORV_VERSION_TEXT);
        return kExitOk;
    }
    if (const QString unknown = unknownOption(raw, false); !unknown.isEmpty())
        return usageError(unknown);

    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("orvintale-reg-import"));
    QGuiApplication::setDesktopFileName(QStringLiteral("orvintale-reg-import"));
    orv::ui::installUiPlatform();
    using orv::platform::MsgBox;
    using orv::platform::MsgButtons;
    using orv::platform::MsgIcon;

    QStringList files = app.arguments();
    files.removeFirst();
    if (const QString unknown = unknownOption(files, true); !unknown.isEmpty())
        return usageError(unknown);
    QString winePrefix;
    if (!orv::wine::takeWinePrefixArgument(files, winePrefix) || files.isEmpty()) {
        MsgBox(QStringLiteral("Open a registry file (.reg) with this program to add its keys and values to the "
                              "registry.\n\nUsage: orvintale-reg-import [--wine-prefix DIR] <file>..."),
               MsgButtons::Ok, MsgIcon::Information, orv::backups::kImportTitle);
        return kExitUsage;
    }

    const QString folder = winePrefix.isEmpty() ? orv::store::defaultRegistryFolder() : winePrefix;
    QString error;
    if (winePrefix.isEmpty() ? !orv::regapi::useRegistryFolder(folder, &error)
                             : !orv::regapi::useWinePrefix(folder, &error)) {
        MsgBox((winePrefix.isEmpty() ? QStringLiteral("The registry store in %1 cannot be opened: %2\n\nNothing was imported.")
                                     : QStringLiteral("The registry of the Wine prefix %1 cannot be read: %2\n\nNothing was "
                                                      "imported."))
                   .arg(folder, error),
               MsgButtons::Ok, MsgIcon::Critical, orv::backups::kImportTitle);
        return kExitNotImported;
    }
    int status = kExitOk;
    for (const QString& file : std::as_const(files)) {
        if (orv::backups::importWithConfirmation(file) != orv::backups::ImportOutcome::Imported)
            status = kExitNotImported;
    }
    return status;
}
