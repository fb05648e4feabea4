// The program's windows, as a library that the program's front (main.cpp)
// loads when it needs more than Qt Core: with no argument of its own the
// program starts normally (splash window, then the login gate or the main
// window); Qt's own options (-platform, -style, -display, ...) are taken by
// Qt. "--list" prints the main list's rows without opening a window (not
// while password protection is on); "--leftovers" prints what programs
// removed earlier left behind, and "--leftovers --trash" moves it to the
// trash (neither while password protection is on); "--orphans" prints the
// Wine desktop files whose prefix or program is gone, and "--orphans
// --trash" moves them to the trash (not while password protection is on,
// nor with a prefix: they are the user's, of every prefix); "--wine-prefix DIR"
// works on that Wine prefix, and without a folder first asks which one;
// "--help" and "--version" print those; anything else prints the usage.
// The front handles the list, the help, the version and the usage itself
// where no Qt option may stand among the arguments; everything else comes
// here with the arguments unchanged.

#include "app/CommandLineMode.h"
#include "app/FrmSplash.h"
#include "app/FrmWinePrefix.h"
#include "app/WindowsEntry.h"
#include "backups/BackupFolder.h"
#include "leftovers/OrphanFinder.h"
#include "leftovers/RemovedLeftovers.h"
#include "platform/MessageBox.h"
#include "regapi/CurrentRegistry.h"
#include "ui/UiPlatform.h"
#include "wine/WineShell.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>

#include <cstdio>

namespace {

// Opens the registry store, or the registry of the Wine prefix when one is
// given (whose commands then run through Wine in the prefix); on failure
// returns the message.
QString openStore(const QString& winePrefix)
{
    const QString error = orv::app::openRegistry(winePrefix);
    if (error.isEmpty() && !winePrefix.isEmpty())
        orv::platform::setShellServices(std::make_shared<orv::wine::WineShell>(winePrefix));
    return error;
}

// Writes what a console command printed; its status, or 1 when standard
// output cannot be written.
int printCommandOutput(const orv::leftovers::CommandOutput& run)
{
    std::fwrite(run.out.constData(), 1, size_t(run.out.size()), stdout);
    std::fwrite(run.err.constData(), 1, size_t(run.err.size()), stderr);
    if (std::fflush(stdout) != 0)
        return orv::app::kStoreFailedStatus;
    return run.status;
}

// Prints the leftovers of programs removed earlier, or moves them to the
// trash, unless password protection is on; the application object exists.
int printLeftovers(const QString& winePrefix, bool trash)
{
    if (const int status = orv::app::openForConsole(winePrefix))
        return status;
    return printCommandOutput(
        orv::leftovers::leftoversCommand(orv::backups::BackupFolder::ofProgram().path(), trash));
}

// Prints the Wine desktop files that lead nowhere, or moves them to the
// trash, unless password protection is on (a flag of the program's own
// store); the application object exists.
int printOrphans(bool trash)
{
    if (const int status = orv::app::openForConsole(QString()))
        return status;
    return printCommandOutput(orv::leftovers::orphansCommand(trash));
}

// The modes that need no window, run with the application object there.
bool isConsoleMode(orv::app::RunMode mode)
{
    using orv::app::RunMode;
    return mode == RunMode::List || mode == RunMode::Leftovers || mode == RunMode::LeftoversToTrash ||
           mode == RunMode::Orphans || mode == RunMode::OrphansToTrash;
}

int runConsoleMode(orv::app::RunMode mode, const QString& winePrefix)
{
    using orv::app::RunMode;
    switch (mode) {
    case RunMode::List:
        return orv::app::printList(winePrefix);
    case RunMode::Orphans:
    case RunMode::OrphansToTrash:
        // Of every prefix, so never of one given.
        return winePrefix.isEmpty() ? printOrphans(mode == RunMode::OrphansToTrash) : orv::app::printUsage();
    default:
        return printLeftovers(winePrefix, mode == RunMode::LeftoversToTrash);
    }
}

}  // namespace

int orvintaleWindowsMain(int argc, char** argv)
{
    using orv::app::RunMode;
    const orv::app::ProgramCommand command = orv::app::readCommand(argc, argv);
    if (const int status = orv::app::answerAtOnce(command); status >= 0)
        return status;
    QString winePrefix = command.winePrefix;
    bool choosePrefix = command.choosePrefix;
    const RunMode mode = command.mode;
    if (isConsoleMode(mode)) {
        if (choosePrefix)
            return orv::app::printUsage();
        // No window: no display needed.
        QCoreApplication app(argc, argv);
        orv::app::setIdentity();
        return runConsoleMode(mode, winePrefix);
    }
    // Qt's own options go to Qt first; the program's rule applies to the rest.
    // Without any, a wrong argument gets the usage at once, display or not.
    if (mode == RunMode::Usage && !orv::app::mayHoldQtOptions(command.arguments))
        return orv::app::printUsage();

    QApplication app(argc, argv);
    orv::app::setIdentity();
    QStringList remaining = QCoreApplication::arguments().mid(1);
    orv::app::takeWinePrefix(remaining, winePrefix, choosePrefix);
    const RunMode remainingMode = orv::app::runModeFor(remaining);
    if (isConsoleMode(remainingMode))
        return choosePrefix ? orv::app::printUsage() : runConsoleMode(remainingMode, winePrefix);
    if (remainingMode != RunMode::Windows)  // help and version were taken before the application object
        return orv::app::printUsage();
    QGuiApplication::setDesktopFileName(QStringLiteral("orvintale-uninstaller"));
    orv::ui::installUiPlatform();
    if (choosePrefix) {
        winePrefix = orv::app::chooseWinePrefix(QDir::homePath());
        if (winePrefix.isEmpty())
            return 0;
    }
    const QString error = openStore(winePrefix);
    if (!error.isEmpty()) {
        orv::platform::MsgBox(error, orv::platform::MsgButtons::Ok,
                              orv::platform::MsgIcon::Critical);
        return 1;
    }
    orv::app::Main();
    return app.exec();
}
