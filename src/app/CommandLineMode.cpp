/*
 * Turns argv into a ProgramCommand and serves the console modes. readCommand first strips
 * --wine-prefix, then runModeFor picks the mode from what is left; answerAtOnce answers usage,
 * help and version without any registry, returning -1 otherwise. For listing, openForConsole opens
 * the prefix or the store and checks protection, and printList then prints listOutput; each step
 * returns a status, 0 for going on.
 */
#include "app/CommandLineMode.h"

#include "app/Catalogue.h"
#include "app/OrvVersion.h"
#include "protection/ProtectionFlag.h"
#include "regapi/CurrentRegistry.h"
#include "wine/WinePrefix.h"

#include <QCoreApplication>

#include <cstdio>

namespace orv::app {

RunMode runModeFor(const QStringList& arguments)
{
    if (arguments.isEmpty())
        return RunMode::Windows;
    // Help and version are found anywhere among the arguments, before the exact-shape modes, so
    // "--list --help" prints help.
    if (arguments.contains(QStringLiteral("--help")) || arguments.contains(QStringLiteral("-h")))
        return RunMode::Help;
    if (arguments.contains(QStringLiteral("--version")))
        return RunMode::Version;
    // --list counts only as the sole argument; "--list --trash" falls through to Usage.
    if (arguments.size() == 1 && arguments.first() == QStringLiteral("--list"))
        return RunMode::List;
    const QString leftovers = QStringLiteral("--leftovers");
    const QString trash = QStringLiteral("--trash");
    if (arguments.size() == 1 && arguments.first() == leftovers)
        return RunMode::Leftovers;
    // Either order is accepted; "--leftovers --leftovers" fails the --trash test and ends in
    // Usage.
    if (arguments.size() == 2 && arguments.contains(leftovers) && arguments.contains(trash))
        return RunMode::LeftoversToTrash;
    const QString orphans = QStringLiteral("--orphans");
    if (arguments.size() == 1 && arguments.first() == orphans)
        return RunMode::Orphans;
    if (arguments.size() == 2 && arguments.contains(orphans) && arguments.contains(trash))
        return RunMode::OrphansToTrash;
    return RunMode::Usage;
}

bool takeWinePrefix(QStringList& arguments, QString& prefix)
{
    return wine::takeWinePrefixArgument(arguments, prefix);
}

bool takeWinePrefix(QStringList& arguments, QString& prefix, bool& choose)
{
    const qsizetype at = arguments.indexOf(QStringLiteral("--wine-prefix"));
    // A --wine-prefix that is last or followed by an option is removed and sets choose, leaving
    // prefix untouched: ["--wine-prefix", "--list"] becomes ["--list"].
    if (at >= 0 && (at + 1 == arguments.size() || arguments[at + 1].startsWith(u'-'))) {
        arguments.removeAt(at);
        choose = true;
        return true;
    }
    return wine::takeWinePrefixArgument(arguments, prefix);
}

bool mayHoldQtOptions(const QStringList& arguments)
{
    // Single-dash arguments longer than one character, such as -h, count; a lone "-" and "--x" do
    // not.
    for (const QString& argument : arguments)
        if (argument.size() > 1 && argument.startsWith(u'-') && !argument.startsWith(QStringLiteral("--")))
            return true;
    return false;
}

QByteArray listOutput()
{
    QStringList names, displayNames;
    ReadDisplayNames(names, displayNames);
    const std::vector<qsizetype> order = ListedOrder(displayNames);
    QString text;
    // Roughly 64 characters per line are reserved to limit regrowth.
    text.reserve(static_cast<qsizetype>(order.size()) * 64);
    // Each line is subkey name, "|||", display name, in ListedOrder's order.
    for (const qsizetype i : order) {
        text += names[i];
        text += QLatin1String("|||");
        text += displayNames[i];
        text += u'\n';
    }
    return text.toUtf8();
}

bool listAllowed()
{
    // Listing is refused only when the flag is exactly 1.
    return protection::protectionFlag() != 1;
}

QString protectedListText()
{
    return QStringLiteral("password protection is on: the list is shown only in the program's window, after the "
                          "administrator password");
}

QString storeErrorText(const QString& error)
{
    return QStringLiteral("The registry store cannot be opened, so Orvintale Uninstaller cannot start.\n\n%1\n\n"
                          "Set ORVINTALE_REGISTRY to a folder where the store can be created, or repair the "
                          "store's files.")
        .arg(error);
}

}  // namespace orv::app

namespace orv::app {

QString prefixErrorText(const QString& prefix, const QString& error)
{
    return QStringLiteral("The registry of the Wine prefix \"%1\" cannot be read, so Orvintale Uninstaller cannot "
                          "start.\n\n%2\n\nA Wine prefix is a folder that holds system.reg and user.reg (such as "
                          "~/.wine).")
        .arg(prefix, error);
}

ProgramCommand readCommand(int argc, char** argv)
{
    ProgramCommand command;
    for (int i = 1; i < argc; ++i)
        command.arguments.append(QString::fromLocal8Bit(argv[i]));
    // The prefix option is removed before runModeFor sees the arguments; a malformed one forces
    // Usage.
    command.wrongPrefix = !takeWinePrefix(command.arguments, command.winePrefix, command.choosePrefix);
    command.mode = command.wrongPrefix ? RunMode::Usage : runModeFor(command.arguments);
    return command;
}

int answerAtOnce(const ProgramCommand& command)
{
    if (command.wrongPrefix)
        return printUsage();
    if (command.mode == RunMode::Help)
        return printHelp();
    if (command.mode == RunMode::Version)
        return printVersion();
    return -1;
}

void setIdentity()
{
    QCoreApplication::setApplicationName(QStringLiteral("orvintale-uninstaller"));
    QCoreApplication::setApplicationVersion(QStringLiteral(ORV_VERSION_TEXT));
}

int printUsage()
{
    std::fputs(kUsage, stderr);
    return kUsageStatus;
}

int printHelp()
{
    std::fputs(kHelp, stdout);
    // A failed flush of stdout is reported with kStoreFailedStatus.
    return std::fflush(stdout) == 0 ? 0 : kStoreFailedStatus;
}

int printVersion()
{
    std::printf("orvintale-uninstaller (Orvintale Uninstaller) %s\n", ORV_VERSION_TEXT);
    return std::fflush(stdout) == 0 ? 0 : kStoreFailedStatus;
}

QString openRegistry(const QString& winePrefix)
{
    QString error;
    // With a prefix the store is not opened; the prefix error is wrapped in the longer message.
    if (!winePrefix.isEmpty())
        return regapi::useWinePrefix(winePrefix, &error) ? QString() : prefixErrorText(winePrefix, error);
    // The return value is unused; any failure it met is read back from registryError(), empty
    // meaning success.
    regapi::registry();
    error = regapi::registryError();
    return error.isEmpty() ? error : storeErrorText(error);
}

int openForConsole(const QString& winePrefix)
{
    // An opening failure is reported before protection is checked, so it takes precedence.
    if (const QString error = openRegistry(winePrefix); !error.isEmpty()) {
        std::fprintf(stderr, "orvintale-uninstaller: %s\n", qUtf8Printable(error));
        return kStoreFailedStatus;
    }
    if (!listAllowed()) {
        std::fprintf(stderr, "orvintale-uninstaller: %s\n", qUtf8Printable(protectedListText()));
        return kProtectedStatus;
    }
    return 0;
}

int printList(const QString& winePrefix)
{
    // Any non-zero status from opening or protection is returned as is.
    if (const int status = openForConsole(winePrefix))
        return status;
    const QByteArray out = listOutput();
    std::fwrite(out.constData(), 1, size_t(out.size()), stdout);
    return std::fflush(stdout) == 0 ? 0 : kStoreFailedStatus;
}

}  // namespace orv::app
