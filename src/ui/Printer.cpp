/*
 * Keeps one replaceable printer service in a function-local shared_ptr. It starts as a
 * SystemPrinter, which opens the system default printer at high resolution or reports why it
 * can't.
 */
#include "ui/Printer.h"

#include <QPrinter>
#include <QPrinterInfo>

#include <utility>

namespace orv::ui {
namespace {
std::shared_ptr<PrinterService>& current()
{
    static std::shared_ptr<PrinterService> service = std::make_shared<SystemPrinter>();
    return service;
}
}  // namespace

std::unique_ptr<QPrinter> SystemPrinter::openPrinter(const QString& documentName, QString& error)
{
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    if (info.isNull()) {
        error = QStringLiteral("No default printer is set up");
        return nullptr;
    }
    auto printer = std::make_unique<QPrinter>(info, QPrinter::HighResolution);
    if (!printer->isValid()) {
        error = QStringLiteral("The default printer \"%1\" cannot be used").arg(info.printerName());
        return nullptr;
    }
    printer->setDocName(documentName);
    return printer;
}

PrinterService& printerService()
{
    return *current();
}

std::shared_ptr<PrinterService> setPrinterService(std::shared_ptr<PrinterService> service)
{
    // A null argument installs a fresh SystemPrinter, so printerService() never dereferences null.
    if (!service)
        service = std::make_shared<SystemPrinter>();
    // std::exchange hands the previous service back to the caller, which can install it again
    // later.
    return std::exchange(current(), std::move(service));
}

}  // namespace orv::ui
