#pragma once
// The report writers of the module ModMain: the main list as it stands (its
// rows in display order, their column texts with the "(Not available)"
// markers, the row count) written as a plain-text report of one of three
// kinds into the report file temp.tmp in the program's folder, which the
// report viewer loads and deletes.
//
// Format: eight head lines (date line, three banner lines, the count, an
// empty line, "INSTALLED PROGRAMS :", an empty line), then one block per row;
// UTF-8, every line ended by CR LF.

#include <QByteArray>
#include <QDateTime>
#include <QString>

class QIODevice;

namespace orv::ui {
class ListView;
}
namespace orv::product {
class MainWindowHost;
}

namespace orv::reports {

enum class ReportKind {
    DisplayNames,      // one line per row: the display name
    UninstallStrings,  // the display name, the uninstall string, an empty line
    Details,           // the eight columns as "Name --> text" lines, an empty line
};

// The report file: the program's folder and "temp" ".tmp".
QString reportFilePath();

// when in the system's general date format: the short date, a space and the
// long time (without a time zone).
QString generalDate(const QDateTime& when);

// Writes the report of kind for list's rows, dated created, to out, line by
// line. A line that cannot be written is skipped and the next is tried.
void writeReport(ReportKind kind, const ui::ListView& list, const QDateTime& created, QIODevice& out);

// The same report as bytes.
QByteArray reportText(ReportKind kind, const ui::ListView& list, const QDateTime& created);

// Creates (or truncates) the report file and writes the report of kind for
// main's list, dated now. Nothing is reported: when the file cannot be
// created, no report file exists afterwards.
void writeReportFile(ReportKind kind, product::MainWindowHost& main);

void Report_DisplayName(product::MainWindowHost& main);
void Report_UninstallString(product::MainWindowHost& main);
void Report_Details(product::MainWindowHost& main);

}  // namespace orv::reports
