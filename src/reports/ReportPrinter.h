#pragma once
// Printing the report viewer's text on the printer of the printer service
// (the system's default printer): an empty line in the printer's own font,
// then in Arial 8 the date line, an empty line and the text line by line.
// Margins are 15 mm; a line wider than the page is wrapped; a new page starts
// where the page is full. Ending the document sends the job.

#include <QDateTime>
#include <QString>
#include <QStringList>

namespace orv::reports {

// The document name the job carries.
inline const QString kPrintDocumentName = QStringLiteral("Orvintale Uninstaller - Report");

// The text's lines as printed: a line ends at CR LF, CR or LF; the line break
// that ends the text starts no further line.
QStringList printedLines(const QString& text);

// Prints text dated when. Returns false with the printing platform's
// description of the failure in error; nothing further is printed then.
bool printReport(const QString& text, const QDateTime& when, QString& error);

}  // namespace orv::reports
