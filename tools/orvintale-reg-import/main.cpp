// orvintale-reg-import: the desktop's default action for a registry file.
//
//   orvintale-reg-import [--wine-prefix DIR] <file>...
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

namespace {

constexpr int kExitOk = 0;
constexpr int kExitNotImported = 1;
constexpr int kExitUsage = 2;

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("orvintale-reg-import"));
    QGuiApplication::setDesktopFileName(QStringLiteral("orvintale-reg-import"));
    orv::ui::installUiPlatform();
    using orv::platform::MsgBox;
    using orv::platform::MsgButtons;
    using orv::platform::MsgIcon;

    QStringList files = app.arguments();
    files.removeFirst();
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
