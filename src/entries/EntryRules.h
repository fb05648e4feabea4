#pragma once
// The rules of the entry windows, apart from the widgets that show them:
// what the edit window's timer does to an empty command and what it writes,
// the new-entry window's defaults, the order of its empty-field checks and
// what it writes, how the details window reads and shows a registration,
// when a link picture has nothing to open, and the messenger removal
// request.

#include "product/UninstallEntry.h"

#include <QString>
#include <QStringList>

namespace orv::entries {

class EntryRegistry;

inline const QString kDisplayNameValue = QStringLiteral("DisplayName");
inline const QString kUninstallStringValue = QStringLiteral("UninstallString");

// The text without its leading and trailing spaces; tabs, line breaks and
// other white space stay.
QString trimSpaces(const QString& text);

// The edit window (FrmEditEntry): the display name and uninstall command of
// one registration; its key is shown, never changed.
struct EntryEdit {
    // Timer1 looks at the command box this often while the window is open.
    static constexpr int kTimerInterval = 500;
    // What a tick leaves in the command box: "?" in place of an empty text.
    static QString afterTick(const QString& command);

    QString key;
    QString displayName;
    QString uninstallString;

    // "&OK": writes "DisplayName", then "UninstallString", as they are (no
    // trimming, an empty display name stays empty) under the key.
    void write(const EntryRegistry& registry) const;
};

// The new-entry window (FrmEntryBaru).
struct NewEntry {
    QString key = QStringLiteral("Key Registry Name");
    QString displayName = QStringLiteral("Program Name");
    QString uninstallString = QStringLiteral("Command Uninstall");

    // The message for the first field, in the order key name, display name,
    // command, whose text is exactly empty (spaces count as text); empty when
    // none is.
    QString missingFieldMessage() const;

    // "&OK" after the checks: writes "DisplayName", then "UninstallString"
    // under the key, creating it (and, for a name with "\", the keys between).
    // An existing registration keeps its other values. Writes nothing and
    // returns false while a field is empty.
    bool write(const EntryRegistry& registry) const;
};

inline const QString kNewEntryErrorTitle = QStringLiteral("Error !!");

// What the details window (frmInformasi) shows of one registration: the key
// and the seven values, read afresh, the last five without their leading and
// trailing spaces (GetInformasi).
product::UninstallEntry readEntryDetails(const EntryRegistry& registry, const QString& key);

// What the uninstall flow says when the uninstall command of the entry
// displayName could not be started at all: the program it names (the first
// word of the command line) and why, from WinExec's result.
QString uninstallNotStartedMessage(const QString& displayName, const QString& command, unsigned winExecResult);

// The two link pictures of the details window.
enum class DetailLink { HelpLink, URLInfoAbout };

// The message a click on the link picture shows for the text in its box
// ("(Not available)" or "?" has nothing to open); empty when the text is to
// be opened.
QString linkNotFoundMessage(DetailLink link, const QString& boxText);
inline const QString kDetailsMessageTitle = QStringLiteral("Detail Informasi");

// The messenger removal request (frmrequest): the batch file in the
// program's folder that does the removal, and the question asked first.
struct MessengerRemoval {
    static QString batchFile();
    static inline const QString question = QStringLiteral(
        "No Rollback if MSN Messenger Uninstalled then you hafto install it on your own if you needed later!?");
    static inline const QString questionTitle = QStringLiteral("Warning...");

    // "&OK": asks; after Yes opens the batch file through the desktop (not
    // awaited, failures not reported) and returns true.
    static bool request();
};

}  // namespace orv::entries
