#pragma once
// What the program does with its arguments, apart from starting the windows.
// Qt Core only: the program's front (main.cpp) prints the list with it
// before, and without, loading the windows (--leftovers is run by the
// windows' library, WindowsMain.cpp).

#include <QByteArray>
#include <QStringList>

namespace orv::app {

inline constexpr const char* kUsage =
    "usage: orvintale-uninstaller [--wine-prefix [DIR]]\n"
    "  or:  orvintale-uninstaller [--wine-prefix DIR] --list | --leftovers [--trash]\n"
    "  or:  orvintale-uninstaller --orphans [--trash]\n"
    "Try 'orvintale-uninstaller --help' for more information.\n";

// What --help prints; the manual page (docs/man) says the same at length.
inline constexpr const char* kHelp =
    "Usage: orvintale-uninstaller [--wine-prefix [DIR]]\n"
    "  or:  orvintale-uninstaller [--wine-prefix DIR] --list | --leftovers [--trash]\n"
    "  or:  orvintale-uninstaller --orphans [--trash]\n"
    "List the programs registered for uninstalling, run their uninstallers, back up,\n"
    "edit and restore their registrations.\n"
    "\n"
    "  (no option)          open the program's windows\n"
    "  --list               print the listed programs, one <key>|||<DisplayName> line\n"
    "                       each, in the list's order, and open no window\n"
    "  --leftovers          print what programs removed earlier on this registry left\n"
    "                       behind, one <key>|||<kind>|||<path> line each\n"
    "  --leftovers --trash  move those the finder is sure of to the trash, printing\n"
    "                       each one moved\n"
    "  --orphans            print the Wine menu entries, menu files and icons whose\n"
    "                       prefix or program is gone, one\n"
    "                       <prefix>|||<kind>|||<path>|||<sure|suspected> line each\n"
    "  --orphans --trash    move the sure ones to the trash, printing each one moved\n"
    "  --wine-prefix DIR    work on the registry of the Wine prefix DIR\n"
    "  --wine-prefix        choose the Wine prefix among those found first\n"
    "  -h, --help           print this help and exit\n"
    "  --version            print the version and exit\n"
    "Qt's own options (-platform, -style, -display, ...) are accepted as well.\n"
    "\n"
    "Environment: ORVINTALE_REGISTRY names the registry store's folder (by default\n"
    "$XDG_DATA_HOME/orvintale-uninstaller/registry), ORVINTALE_HOME the program's\n"
    "folder for backups and reports (by default\n"
    "$XDG_DATA_HOME/orvintale-uninstaller).\n"
    "\n"
    "Exit status: 0 success, 1 the registry cannot be opened, 2 a usage error,\n"
    "3 --list, --leftovers or --orphans refused because password protection is on.\n"
    "See orvintale-uninstaller(1) for more.\n";

enum class RunMode { Windows, List, Leftovers, LeftoversToTrash, Orphans, OrphansToTrash, Usage, Help, Version };

// Exit statuses: 1 a store that cannot be opened (or output that cannot be
// written), 2 the usage, 3 --list, --leftovers or --orphans refused because
// password protection is on.
inline constexpr int kStoreFailedStatus = 1;
inline constexpr int kUsageStatus = 2;
inline constexpr int kProtectedStatus = 3;

// No argument: the windows. "--help" (or "-h") or "--version" anywhere: that.
// Exactly "--list": the list. Exactly "--leftovers": the leftovers of programs
// removed earlier; with "--trash" (in either order) they are moved to the
// trash. "--orphans", alone or with "--trash", likewise for the Wine desktop
// files that lead nowhere. Anything else: usage.
// The arguments are the program's own: Qt's options (-platform, -style,
// -display, ...) are taken out first by the application object.
RunMode runModeFor(const QStringList& arguments);

// Takes "--wine-prefix DIR" (or "--wine-prefix=DIR") out of arguments and
// puts DIR into prefix. False when the option stands without a folder.
bool takeWinePrefix(QStringList& arguments, QString& prefix);
// The same, where "--wine-prefix" without a folder (last, or followed by
// another option) asks for the prefix chooser: it is taken out and choose
// is set.
bool takeWinePrefix(QStringList& arguments, QString& prefix, bool& choose);

// Whether arguments hold something Qt may take as one of its own options (a
// single dash followed by a name, such as "-style" or "-platform"); only then
// is the application object made before the program's own rule is applied.
bool mayHoldQtOptions(const QStringList& arguments);

// The --list output: one "<key>|||<DisplayName>\n" line per row of the main
// list, in the list's order, UTF-8.
QByteArray listOutput();

// Whether --list may print: not while password protection is on (the flag
// that makes start-up ask for the password first), since the list is the
// program's own output. protectedListText() says why it printed nothing.
bool listAllowed();
QString protectedListText();

// The message for a registry store that cannot be opened (error from
// registryError()), and for a Wine prefix whose registry cannot be read.
QString storeErrorText(const QString& error);
QString prefixErrorText(const QString& prefix, const QString& error);

// What the program and its windows' library both do with their arguments.
// The program's own arguments (argv without the program's name), with
// "--wine-prefix" taken out, and what they ask for.
struct ProgramCommand {
    QStringList arguments;
    QString winePrefix;
    bool choosePrefix = false;  // "--wine-prefix" without a folder
    bool wrongPrefix = false;   // "--wine-prefix" malformed: the usage
    RunMode mode = RunMode::Usage;
};
ProgramCommand readCommand(int argc, char** argv);
// Answers what needs nothing opened (the usage for a malformed
// "--wine-prefix", --help, --version) and returns the exit status; -1 when
// the command asks for something else.
int answerAtOnce(const ProgramCommand& command);
// Names the application (name, version) once its object exists.
void setIdentity();
// Print the usage on standard error (kUsageStatus), the help or the version
// on standard output (0; kStoreFailedStatus when it cannot be written).
int printUsage();
int printHelp();
int printVersion();

// Opens the registry of the Wine prefix, or the store when winePrefix is
// empty: empty, or the message saying why it cannot be opened.
QString openRegistry(const QString& winePrefix);
// Opens the registry as openRegistry() does, for a mode that shows no window: 0, or the exit status after
// saying why on standard error (a registry that cannot be opened; password
// protection on, since what these modes print is the program's own). The
// application object exists.
int openForConsole(const QString& winePrefix);
// --list: opens the registry as above and prints the list's rows.
int printList(const QString& winePrefix);

}  // namespace orv::app
