#include "entries/EntryRules.h"

#include "entries/EntryRegistry.h"
#include "platform/CommandLine.h"
#include "platform/MessageBox.h"
#include "platform/ProgramFolder.h"
#include "platform/Shell.h"
#include "ui/ShellOpen.h"

namespace orv::entries {

// Removes only the space character: "  a\t " becomes "a\t", because the tab stops the trim from
// the right. Text made only of spaces becomes empty.
QString trimSpaces(const QString& text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text[begin] == u' ')
        ++begin;
    while (end > begin && text[end - 1] == u' ')
        --end;
    return text.mid(begin, end - begin);
}

QString EntryEdit::afterTick(const QString& command)
{
    // Any text that is not empty, even a lone space, is kept unchanged.
    return command.isEmpty() ? QStringLiteral("?") : command;
}

void EntryEdit::write(const EntryRegistry& registry) const
{
    registry.writeString(key, kDisplayNameValue, displayName);
    registry.writeString(key, kUninstallStringValue, uninstallString);
}

QString NewEntry::missingFieldMessage() const
{
    // The checks run in a fixed order, and only the first empty field is reported.
    if (key.isEmpty())
        return QStringLiteral("Please Don't blank to Key registry Name !");
    if (displayName.isEmpty())
        return QStringLiteral("Please Don't blank to Program Name !");
    if (uninstallString.isEmpty())
        return QStringLiteral("Please Don't blank to Uninstall Command ");
    return QString();
}

bool NewEntry::write(const EntryRegistry& registry) const
{
    // The checks are repeated here, so no caller can write with a field empty.
    if (!missingFieldMessage().isEmpty())
        return false;
    registry.writeString(key, kDisplayNameValue, displayName);
    registry.writeString(key, kUninstallStringValue, uninstallString);
    return true;
}

product::UninstallEntry readEntryDetails(const EntryRegistry& registry, const QString& key)
{
    product::UninstallEntry d;
    d.RegistryName = key;
    // The display name and command keep their spaces; only the five descriptive values are
    // trimmed.
    d.DisplayName = registry.read(key, kDisplayNameValue);
    d.UninstallString = registry.read(key, kUninstallStringValue);
    d.Publisher = trimSpaces(registry.read(key, QStringLiteral("Publisher")));
    d.DisplayVersion = trimSpaces(registry.read(key, QStringLiteral("DisplayVersion")));
    d.HelpLink = trimSpaces(registry.read(key, QStringLiteral("HelpLink")));
    d.URLInfoAbout = trimSpaces(registry.read(key, QStringLiteral("URLInfoAbout")));
    d.Contact = trimSpaces(registry.read(key, QStringLiteral("Contact")));
    return d;
}

QString uninstallNotStartedMessage(const QString& displayName, const QString& command, unsigned winExecResult)
{
    // The first word of the split command line; an empty command gives no words, and value(0) then
    // gives empty text.
    const QString program = platform::SplitCommandLine(command).value(0);
    QString why;
    // An empty program is checked first, so a missing command is reported that way whatever
    // WinExec returned.
    if (program.isEmpty())
        why = QStringLiteral("it has no uninstall command");
    else if (winExecResult == platform::WINEXEC_FILE_NOT_FOUND)
        why = QStringLiteral("\"%1\" was not found").arg(program);
    else if (winExecResult == platform::WINEXEC_ACCESS_DENIED)
        why = QStringLiteral("\"%1\" is not an executable program").arg(program);
    else if (winExecResult == platform::WINEXEC_BAD_FORMAT)
        why = QStringLiteral("\"%1\" is not a program that can be run here").arg(program);
    else
        why = QStringLiteral("\"%1\" could not be started (error %2)").arg(program).arg(winExecResult);
    return QStringLiteral("The uninstaller of \"%1\" could not be started: %2.\n\nNothing was started, and the "
                          "registration stays as it is.")
        .arg(displayName, why);
}

QString linkNotFoundMessage(DetailLink link, const QString& boxText)
{
    // The comparison is exact, so any other text, including an empty one, is to be opened.
    if (boxText != product::kNotAvailable && boxText != QStringLiteral("?"))
        return QString();
    return link == DetailLink::HelpLink ? QStringLiteral("Information for Help Link Not found")
                                        : QStringLiteral("Information for Url Info About not found");
}

QString MessengerRemoval::batchFile()
{
    return platform::programFile(QStringLiteral("unMSN.bat"));
}

bool MessengerRemoval::request()
{
    // Any answer but Yes leaves the batch file unopened and returns false.
    if (platform::MsgBox(question, platform::MsgButtons::YesNo, platform::MsgIcon::Question, questionTitle) !=
        platform::MsgAnswer::Yes)
        return false;
    ui::ShellOpen(batchFile());
    return true;
}

}  // namespace orv::entries
