#include "platform/printing.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTextDocument>
#include <QTextOption>
#include <memory>

namespace cantrix {

namespace {

void printOn(const QTextDocument& document, QPrinter& printer) {
    std::unique_ptr<QTextDocument> doc(document.clone());
    doc->setDocumentMargin(0);
    // A sheet is as wide as it is, whatever the screen shows: long lines
    // wrap at its edge (a page shown without wrapping would be cut there).
    QTextOption option = doc->defaultTextOption();
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    doc->setDefaultTextOption(option);
    // A paginated document is printed as it is laid out, scaled from the
    // screen's resolution to the printer's: lay it out on the printable area.
    const QRectF area = printer.pageLayout().paintRectPixels(printer.resolution());
    const qreal toScreen = 96.0 / printer.resolution();
    doc->setPageSize(QSizeF(area.width() * toScreen, area.height() * toScreen));
    doc->print(&printer);
}

// The print dialog for a printer just made; whether the user chose to print.
bool askOnDialog(QPrinter& printer, QWidget* parent) {
    // The printer and then the dialog each ask the print server (the
    // printers, the default one's description): the window paints between
    // the two, as it does while the dialog is up, with no user input taken.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    QPrintDialog dialog(&printer, parent);
    return dialog.exec() == QDialog::Accepted;
}

}  // namespace

std::shared_ptr<QPrinter> AskForPrinter(const QString& jobTitle, QWidget* parent) {
    auto printer = std::make_shared<QPrinter>(QPrinter::HighResolution);
    printer->setDocName(jobTitle);
    if (!askOnDialog(*printer, parent)) {
        return nullptr;
    }
    return printer;
}

void PrintDocument(const QTextDocument& document, QPrinter& printer) {
    printOn(document, printer);
}

bool PrintWithDialog(const QTextDocument& document, const QString& jobTitle, QWidget* parent) {
    const std::shared_ptr<QPrinter> printer = AskForPrinter(jobTitle, parent);
    if (!printer) {
        return false;
    }
    printOn(document, *printer);
    return true;
}

bool PrintOnPrinter(const QTextDocument& document, const QString& jobTitle,
                    const QString& printerName) {
    const QPrinterInfo info = printerName.isEmpty() ? QPrinterInfo::defaultPrinter()
                                                    : QPrinterInfo::printerInfo(printerName);
    if (info.isNull()) {
        return false;
    }
    QPrinter printer(info, QPrinter::HighResolution);
    printer.setDocName(jobTitle);
    printOn(document, printer);
    return true;
}

namespace {

class QtPagePrinter : public PagePrinter {
public:
    explicit QtPagePrinter(QPrinter::PrinterMode mode) : printer_(mode) {}
    QtPagePrinter(const QPrinterInfo& info, QPrinter::PrinterMode mode) : printer_(info, mode) {}
    QPagedPaintDevice& device() override { return printer_; }
    void abort() override { printer_.abort(); }
    QPrinter& printer() { return printer_; }

private:
    QPrinter printer_;
};

}  // namespace

std::unique_ptr<PagePrinter> ChoosePagePrinter(const QString& jobTitle, QWidget* parent) {
    auto chosen = std::make_unique<QtPagePrinter>(QPrinter::HighResolution);
    chosen->printer().setDocName(jobTitle);
    if (!askOnDialog(chosen->printer(), parent)) {
        return nullptr;
    }
    return chosen;
}

std::unique_ptr<PagePrinter> NamedPagePrinter(const QString& jobTitle, const QString& printerName) {
    const QPrinterInfo info = printerName.isEmpty() ? QPrinterInfo::defaultPrinter()
                                                    : QPrinterInfo::printerInfo(printerName);
    if (info.isNull()) {
        return nullptr;
    }
    auto named = std::make_unique<QtPagePrinter>(info, QPrinter::HighResolution);
    named->printer().setDocName(jobTitle);
    return named;
}

}  // namespace cantrix
