/*
 * Prints report text through the printer service. printReport opens a printer, sets 15 mm margins
 * and begins a QPainter on it. It then feeds lines to a PageWriter, which keeps the vertical
 * position across calls, wraps each line to the viewport width and starts a new page when the next
 * line would not fit. If a new page cannot be started, the job is aborted; otherwise ending the
 * painter sends it.
 */
#include "reports/ReportPrinter.h"

#include "reports/ReportWriter.h"
#include "ui/Printer.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPrinter>
#include <QRegularExpression>
#include <QTextLayout>

namespace orv::reports {
namespace {

// Lays lines out top to bottom on the printer's pages.
class PageWriter {
public:
    PageWriter(QPrinter& printer, QPainter& painter) : printer_(printer), painter_(painter) {}

    // Prints one line in the painter's font; false when a new page could not
    // be started.
    bool print(const QString& line)
    {
        // Metrics are taken against the printer so heights are in its device units.
        const QFontMetricsF metrics(painter_.font(), &printer_);
        const qreal width = painter_.viewport().width();
        if (line.isEmpty())
            return place(metrics, QString());
        // A source line wider than the viewport yields several layout lines, each placed as its
        // own printed line.
        QTextLayout layout(line, painter_.font(), &printer_);
        layout.beginLayout();
        for (QTextLine piece = layout.createLine(); piece.isValid(); piece = layout.createLine())
            piece.setLineWidth(width);
        layout.endLayout();
        for (int i = 0; i < layout.lineCount(); ++i) {
            const QTextLine piece = layout.lineAt(i);
            if (!place(metrics, line.mid(piece.textStart(), piece.textLength())))
                return false;
        }
        return true;
    }

private:
    bool place(const QFontMetricsF& metrics, const QString& text)
    {
        const qreal height = painter_.viewport().height();
        // Only below the page top: a line taller than the page is still drawn at the top instead
        // of asking for new pages forever. With a viewport height of 1000, a line height of 50 and
        // y_ 960, 1010 exceeds 1000, so a new page starts.
        if (y_ > 0 && y_ + metrics.height() > height) {
            if (!printer_.newPage())
                return false;
            y_ = 0;
        }
        if (!text.isEmpty())
            painter_.drawText(QPointF(0, y_ + metrics.ascent()), text);
        y_ += metrics.lineSpacing();
        return true;
    }

    QPrinter& printer_;
    QPainter& painter_;
    qreal y_ = 0;
};

}  // namespace

QStringList printedLines(const QString& text)
{
    // CR LF is tried first, so the pair counts as one break. "a\r\nb\r\n" gives "a", "b" and an
    // empty piece, which is dropped; an empty text gives no lines.
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
    QStringList lines = text.split(lineBreak);
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

bool printReport(const QString& text, const QDateTime& when, QString& error)
{
    std::unique_ptr<QPrinter> printer = ui::printerService().openPrinter(kPrintDocumentName, error);
    if (!printer)
        return false;
    // Margins of 15 mm, or the printer's own where those are wider.
    printer->setPageMargins(QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter);
    QPainter painter;
    if (!painter.begin(printer.get())) {
        // Names the output file when printing to one, otherwise the printer.
        error = QStringLiteral("The printer \"%1\" could not start the document")
                    .arg(printer->outputFileName().isEmpty() ? printer->printerName() : printer->outputFileName());
        return false;
    }
    PageWriter pages(*printer, painter);
    bool ok = pages.print(QString());  // in the printer's own font
    QFont arial(QStringLiteral("Arial"));
    arial.setPointSize(8);
    arial.setBold(false);
    painter.setFont(arial);
    // Short-circuits, so after the first failure no further line is printed.
    ok = ok && pages.print(generalDate(when)) && pages.print(QString());
    for (const QString& line : printedLines(text)) {
        if (!ok)
            break;
        ok = pages.print(line);
    }
    if (!ok) {
        // Aborting before ending the painter discards the job instead of sending a partial one.
        printer->abort();
        painter.end();
        error = QStringLiteral("The printer could not start a new page");
        return false;
    }
    // Ending the painter sends the job; an error state is checked as well, because end can succeed
    // while the printer has failed.
    if (!painter.end() || printer->printerState() == QPrinter::Error) {
        error = QStringLiteral("The printer could not send the job");
        return false;
    }
    return true;
}

}  // namespace orv::reports
