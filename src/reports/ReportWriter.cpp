/*
 * Builds the plain-text reports of the main list. writeReport writes the eight head lines through
 * writeHead, then one block per row through writeBlock, all through a LineWriter that ends each
 * UTF-8 line with CR LF. reportText collects that output in memory, while writeReportFile writes
 * it to the report file; the three Report_ functions only choose the kind.
 */
#include "reports/ReportWriter.h"

#include "platform/MessageBox.h"
#include "platform/ProgramFolder.h"
#include "product/MainWindowHost.h"
#include "product/MakerSettings.h"
#include "ui/ListView.h"

#include <QBuffer>
#include <QFile>
#include <QLocale>
#include <QRegularExpression>

namespace orv::reports {
namespace {

// Writes one line and its CR LF; a failed write is dropped.
class LineWriter {
public:
    explicit LineWriter(QIODevice& out) : out_(out) {}
    void line(const QString& text = QString())
    {
        // buffer_ is overwritten for every line, so each write sends only this line's UTF-8 bytes
        // and its two line-end bytes.
        buffer_ = text.toUtf8();
        buffer_.append("\r\n", 2);
        // The result of write is ignored, so a failed line leaves nothing behind and the next line
        // is still tried.
        out_.write(buffer_);
    }

private:
    QIODevice& out_;
    QByteArray buffer_;
};

QString productBanner(ReportKind kind)
{
    // The Details report spells the version in its banner differently from the other two kinds.
    const QString version = kind == ReportKind::Details ? QStringLiteral("V1.0") : QStringLiteral("v 1.0");
    return QStringLiteral("--> %1 %2 Copyright (c) %3 %4")
        .arg(platform::kApplicationTitle, version, product::kCopyrightYear, product::kMakerName);
}

void writeHead(LineWriter& out, ReportKind kind, int count, const QDateTime& created)
{
    out.line(QStringLiteral("--> Create Report On : ") + generalDate(created));
    out.line(productBanner(kind));
    out.line(QStringLiteral("--> Author : %1 - %2").arg(product::kMakerAuthor, product::kMakerName));
    out.line(QStringLiteral("--> ") + product::kMakerWebSite);
    out.line(QStringLiteral("--> Find : ") + QString::number(count) + QStringLiteral(" Installed Programs"));
    out.line();
    out.line(QStringLiteral("INSTALLED PROGRAMS :"));
    out.line();
}

// Sub-item numbers of the list's columns.
enum Column { UninstallString = 1, RegistryName, Publisher, DisplayVersion, HelpLink, URLInfoAbout, Contact };

// DisplayNames puts no empty line between rows, while the other two kinds end each block with one.
void writeBlock(LineWriter& out, ReportKind kind, const ui::ListItem& item)
{
    switch (kind) {
    case ReportKind::DisplayNames: out.line(item.Text()); break;
    case ReportKind::UninstallStrings:
        out.line(item.Text());
        out.line(item.SubItems(UninstallString));
        out.line();
        break;
    case ReportKind::Details:
        out.line(QStringLiteral("Display Name --> ") + item.Text());
        out.line(QStringLiteral("Uninstall String --> ") + item.SubItems(UninstallString));
        out.line(QStringLiteral("Registry Name --> ") + item.SubItems(RegistryName));
        out.line(QStringLiteral("Publisher --> ") + item.SubItems(Publisher));
        out.line(QStringLiteral("Display Version --> ") + item.SubItems(DisplayVersion));
        out.line(QStringLiteral("HelpLink --> ") + item.SubItems(HelpLink));
        out.line(QStringLiteral("URL Info About --> ") + item.SubItems(URLInfoAbout));
        out.line(QStringLiteral("Contact --> ") + item.SubItems(Contact));
        out.line();
        break;
    }
}

}  // namespace

QString reportFilePath()
{
    // The result is the program's folder followed by "/temp.tmp".
    return platform::programFolder() + QStringLiteral("/temp") + QStringLiteral(".tmp");
}

QString generalDate(const QDateTime& when)
{
    const QLocale locale = QLocale::system();
    // The pattern removes each run of t letters, with any whitespace before it, from the locale's
    // long time format: for example "h:mm:ss t" becomes "h:mm:ss". Being static, it is compiled
    // only once.
    static const QRegularExpression zone(QStringLiteral("\\s*t+"));
    const QString time = locale.timeFormat(QLocale::LongFormat).remove(zone).trimmed();
    // The time is formatted with the reduced pattern, so it keeps the locale's order and
    // separators but shows no zone.
    return locale.toString(when.date(), QLocale::ShortFormat) + u' ' + locale.toString(when.time(), time);
}

void writeReport(ReportKind kind, const ui::ListView& list, const QDateTime& created, QIODevice& out)
{
    LineWriter lines(out);
    // The count and the loop's bound are the list's count at this moment.
    const int count = list.ListItems().Count();
    writeHead(lines, kind, count, created);
    // List items are numbered from 1, so the loop runs from 1 to count inclusive; a count of zero
    // writes only the head.
    for (int i = 1; i <= count; ++i)
        writeBlock(lines, kind, list.ListItems()(i));
}

QByteArray reportText(ReportKind kind, const ui::ListView& list, const QDateTime& created)
{
    QByteArray bytes;
    // QBuffer writes straight into bytes, so the returned array holds exactly what writeReport
    // produced.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    writeReport(kind, list, created, buffer);
    return bytes;
}

void writeReportFile(ReportKind kind, product::MainWindowHost& main)
{
    QFile file(reportFilePath());
    // A file that cannot be created takes none of the writes: there is no
    // report file, and the viewer opens empty.
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        writeReport(kind, main.hostList(), QDateTime::currentDateTime(), file);
    file.close();
}

void Report_DisplayName(product::MainWindowHost& main)
{
    writeReportFile(ReportKind::DisplayNames, main);
}

void Report_UninstallString(product::MainWindowHost& main)
{
    writeReportFile(ReportKind::UninstallStrings, main);
}

void Report_Details(product::MainWindowHost& main)
{
    writeReportFile(ReportKind::Details, main);
}

}  // namespace orv::reports
