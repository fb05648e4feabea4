#pragma once
// Replaces the printer service (Printer.h) for the lifetime of the object:
// every document is printed into a PDF file (pdfPath), or the printer is
// refused with a scripted error. The document names are recorded.

#include "ui/Printer.h"

#include <QPrinter>
#include <QStringList>

#include <memory>

namespace orv::test {

class PrinterRecorder {
public:
    struct Service : ui::PrinterService {
        QString pdfPath;       // where documents are printed
        QString refuseWith;    // when set, no printer is given and this is the error
        QStringList documents;  // names of the documents asked for

        std::unique_ptr<QPrinter> openPrinter(const QString& documentName, QString& error) override
        {
            documents.append(documentName);
            if (!refuseWith.isEmpty()) {
                error = refuseWith;
                return nullptr;
            }
            auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
            printer->setOutputFormat(QPrinter::PdfFormat);
            printer->setOutputFileName(pdfPath);
            printer->setDocName(documentName);
            return printer;
        }
    };

    explicit PrinterRecorder(const QString& pdfPath) : service_(std::make_shared<Service>())
    {
        service_->pdfPath = pdfPath;
        previous_ = ui::setPrinterService(service_);
    }
    ~PrinterRecorder() { ui::setPrinterService(std::move(previous_)); }
    PrinterRecorder(const PrinterRecorder&) = delete;
    PrinterRecorder& operator=(const PrinterRecorder&) = delete;

    Service* operator->() { return service_.get(); }

private:
    std::shared_ptr<Service> service_;
    std::shared_ptr<ui::PrinterService> previous_;
};

}  // namespace orv::test
