/*
 * Passes logged registry changes to a Wine server that runs for the prefix, through
 * WineServer::importThroughWine, and tells the user in a message box when that cannot be done.
 * handOver is used instead of writing the files. alsoGive follows files already written while a
 * server started. Both ask wineImportProblem first: a non-empty text there stops the import and
 * becomes the reason shown.
 */
#include "wine/WineServerHandOff.h"

#include "platform/MessageBox.h"
#include "wine/WineImportScript.h"
#include "wine/WineServer.h"

#include <QDir>

namespace orv::wine {

bool WineServerHandOff::handOver(const std::vector<WineChange>& changes, long pid) const
{
    QString reason = wineImportProblem(changes);
    // The import is tried only when wineImportProblem finds nothing. A failing import fills reason
    // itself, so on every path that reaches the message, reason names the cause.
    if (reason.isEmpty() && server_.importThroughWine(wineImportScript(changes), &reason))
        return true;
    const QString folder = QDir::toNativeSeparators(server_.prefix());
    // Only a positive pid adds " (process N)"; 0 or -1 (a lock holder that could not be named)
    // leaves it out.
    platform::MsgBox(QStringLiteral("The registry of the Wine prefix \"%1\" was not changed.\n\n"
                                    "A Wine server%2 is running for this prefix and keeps its registry in memory, so a "
                                    "change written to its files now would be overwritten; and Wine could not make the "
                                    "change itself: %3.\n\n"
                                    "Close the Windows programs of this prefix, or stop its server with\n"
                                    "    WINEPREFIX=\"%1\" wineserver -k\n"
                                    "and try again.")
                         .arg(folder, pid > 0 ? QStringLiteral(" (process %1)").arg(pid) : QString(), reason),
                     platform::MsgButtons::Ok, platform::MsgIcon::Exclamation);
    return false;
}

void WineServerHandOff::alsoGive(const std::vector<WineChange>& changes, long pid) const
{
    QString reason = wineImportProblem(changes);
    // The import's result is not checked here. Every failing path of importThroughWine writes
    // *error, so a reason still empty afterwards means the server took the changes and nothing is
    // shown.
    if (reason.isEmpty())
        server_.importThroughWine(wineImportScript(changes), &reason);
    if (reason.isEmpty())
        return;
    platform::MsgBox(QStringLiteral("A Wine server (process %1) started for the prefix \"%2\" while "
                                    "its registry was written and may undo the change: %3")
                         .arg(pid)
                         .arg(QDir::toNativeSeparators(server_.prefix()), reason),
                     platform::MsgButtons::Ok, platform::MsgIcon::Exclamation);
}

}  // namespace orv::wine
