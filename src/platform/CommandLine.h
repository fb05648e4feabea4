#pragma once
// Splitting a command line into a program and its arguments by the rules of
// the Windows C run time (the way a program started by WinExec would see its
// argv), so that an uninstall command stored in the registry reaches the
// started program as the same arguments, without any shell in between.

#include <QString>
#include <QStringList>

namespace orv::platform {

// The first element is the program, the rest its arguments.
//
// Leading spaces and tabs are skipped; an empty or blank text gives an empty
// list. The program name ends at the first space or tab outside double
// quotes; quotes in it only switch quoting on and off (backslashes are plain
// characters there, so "C:\Program Files\" stays whole).
// Arguments, separated by runs of spaces and tabs, follow the C run time:
//  - 2n backslashes before a double quote give n backslashes, and the quote
//    switches quoting on or off;
//  - 2n+1 backslashes before a double quote give n backslashes and a
//    literal quote;
//  - backslashes not followed by a quote are literal;
//  - inside quotes, two double quotes in a row give one literal quote;
//  - "" on its own is an empty argument.
QStringList SplitCommandLine(const QString& commandLine);

}  // namespace orv::platform
