#pragma once
// The printer the program prints on: the system's default printer.
// Printing code asks printerService() for a printer ready for one
// document; the real service gives the default CUPS destination, and tests
// install one that prints into a PDF file or fails (see
// tests/support/PrinterRecorder.h).

#include <QString>

#include <memory>

class QPrinter;

namespace orv::ui {

class PrinterService {
public:
    virtual ~PrinterService() = default;
    // A printer set up for one document named documentName, or null with the
    // reason in error.
    virtual std::unique_ptr<QPrinter> openPrinter(const QString& documentName, QString& error) = 0;
};

// QPrinterInfo::defaultPrinter(): no default destination, or one that
// cannot be used, is an error with its reason.
class SystemPrinter : public PrinterService {
public:
    std::unique_ptr<QPrinter> openPrinter(const QString& documentName, QString& error) override;
};

// The installed service (a SystemPrinter until one is set). setPrinterService
// returns the service it replaces; null restores the SystemPrinter.
PrinterService& printerService();
std::shared_ptr<PrinterService> setPrinterService(std::shared_ptr<PrinterService> service);

}  // namespace orv::ui
