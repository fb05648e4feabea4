// Printing a report through the system's real default printer: the print
// queue that scripts/setup-print-queue.sh sets up (the CUPS scheduler with
// the PDF printer "OrvintalePDF" as the default destination) writes each job
// as a PDF file, in which the report's lines are looked for.
//
// Where that queue is not the default printer (the scheduler could not be
// started, or the machine prints on a real printer), the test says why and
// exits with the code CTest counts as skipped.

#include "controls/XPButton.h"
#include "reports/FrmLaporan.h"
#include "reports/ReportWriter.h"
#include "support/Files.h"
#include "support/Gui.h"
#include "support/MessageRecorder.h"
#include "support/TempHome.h"

#include <QApplication>
#include <QDir>
#include <QPointer>
#include <QPrinterInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>
#include <QUuid>

#include <cstdio>

using namespace orv;

namespace {

// What scripts/setup-print-queue.sh sets up.
const QString kQueue = QStringLiteral("OrvintalePDF");
const QString kQueueSettings = QStringLiteral("/etc/cups/cups-pdf-orvintale.conf");

// The queue's output folder (its "Out" setting), or empty.
QString outputFolder()
{
    const QByteArray settings = test::readFile(kQueueSettings);
    for (const QByteArray& line : settings.split('\n'))
        if (line.startsWith("Out "))
            return QString::fromUtf8(line.mid(4).trimmed());
    return QString();
}

// Why the queue cannot be used here, or empty when it can.
QString unavailableBecause()
{
    const QPrinterInfo printer = QPrinterInfo::defaultPrinter();
    if (printer.isNull())
        return QStringLiteral("there is no default printer (scripts/setup-print-queue.sh sets one up as root)");
    if (printer.printerName() != kQueue)
        return QStringLiteral("the default printer is %1, not the PDF queue %2").arg(printer.printerName(), kQueue);
    if (outputFolder().isEmpty())
        return QStringLiteral("%1 does not name the queue's output folder").arg(kQueueSettings);
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        return QStringLiteral("pdftotext is missing (poppler-utils)");
    return QString();
}

QString pdfText(const QString& pdf)
{
    QProcess process;
    process.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    process.waitForFinished(60000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

}  // namespace

class TestPrintQueue : public QObject {
    Q_OBJECT
private slots:
    void printsOnTheDefaultPrinter();
};

void TestPrintQueue::printsOnTheDefaultPrinter()
{
    test::TempHome home;
    QVERIFY(home.ok());
    test::MessageRecorder messages;
    const QString marker = QUuid::createUuid().toString(QUuid::WithoutBraces);
    const QStringList lines = {QStringLiteral("--> Find : 2 Installed Programs"), QStringLiteral("Report ") + marker,
                               QStringLiteral("Alpha Suite"), QStringLiteral("Beta Tool")};
    QVERIFY(test::writeFile(reports::reportFilePath(), (lines.join(QStringLiteral("\r\n")) + "\r\n").toUtf8()));
    QPointer<reports::FrmLaporan> viewer = new reports::FrmLaporan;
    QVERIFY(test::showActive(viewer));
    const QDir out(outputFolder());
    const QStringList before = out.entryList({QStringLiteral("*.pdf")}, QDir::Files);

    const QDateTime printedAt = QDateTime::currentDateTime();
    test::click(test::control<orv::controls::XPButton>(*viewer, "LblCetak"));
    QVERIFY2(messages.requests.isEmpty(), qPrintable(messages.requests.value(0).text));

    // The queue writes the job in its own time.
    QString text;
    const bool written = QTest::qWaitFor(
        [&] {
            for (const QString& name : out.entryList({QStringLiteral("*.pdf")}, QDir::Files)) {
                if (before.contains(name))
                    continue;
                text = pdfText(out.filePath(name));
                if (text.contains(marker))
                    return true;
            }
            return false;
        },
        120000);
    QVERIFY2(written, qPrintable("no PDF with the report appeared in " + out.path()));
    QStringList printed;
    for (const QString& line : text.split(QRegularExpression(QStringLiteral("[\n\f]"))))
        if (!line.trimmed().isEmpty())
            printed << line.trimmed();
    QVERIFY2(printed.first() == reports::generalDate(printedAt) ||
                 printed.first() == reports::generalDate(printedAt.addSecs(1)),
             qPrintable(printed.first()));
    QCOMPARE(printed.mid(1), lines);
    delete viewer.data();
}

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QString reason = unavailableBecause();
    if (!reason.isEmpty()) {
        std::printf("SKIP: printing through the real print queue: %s\n", qPrintable(reason));
        return 77;
    }
    TestPrintQueue test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_print_queue.moc"
