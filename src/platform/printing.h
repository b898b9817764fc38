#pragma once

#include <QString>
#include <memory>

class QPrinter;
class QPagedPaintDevice;
class QTextDocument;
class QWidget;

namespace cantrix {

// Printing through the system's print service (CUPS). The document is laid
// out across the printable area of each sheet, with no margins of our own,
// over as many sheets as it needs, as one job under `jobTitle`. Lines longer
// than a sheet is wide wrap there, whether or not the document wraps them on
// the screen.

// Shows the print dialog first; false when the user cancels it.
bool PrintWithDialog(const QTextDocument& document, const QString& jobTitle, QWidget* parent);

// Shows the print dialog; the printer chosen there, or none when the user
// cancels it. (Shared, so that its holder needs no declaration of QPrinter.)
std::shared_ptr<QPrinter> AskForPrinter(const QString& jobTitle, QWidget* parent);
// Prints `document` on `printer`, as a job of the printer's document name.
// Runs on any thread: the document and the printer are the caller's alone.
void PrintDocument(const QTextDocument& document, QPrinter& printer);

// Prints on the named printer without a dialog; an empty name means the
// default printer. False when no such printer exists.
bool PrintOnPrinter(const QTextDocument& document, const QString& jobTitle,
                    const QString& printerName);

// A printer chosen for one job that the program draws itself, page by page,
// on any one thread: the job goes to the print service when drawing ends,
// unless it was aborted.
class PagePrinter {
public:
    virtual ~PagePrinter() = default;
    virtual QPagedPaintDevice& device() = 0;
    // Drops the job: nothing reaches the printer.
    virtual void abort() = 0;
};

// Shows the print dialog; null when the user cancels it.
std::unique_ptr<PagePrinter> ChoosePagePrinter(const QString& jobTitle, QWidget* parent);
// The named printer (the default one for an empty name); null when there is
// no such printer.
std::unique_ptr<PagePrinter> NamedPagePrinter(const QString& jobTitle, const QString& printerName);

}  // namespace cantrix
