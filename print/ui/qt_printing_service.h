#pragma once
// The printing service of the Qt interface. It prints on a printer of the print server
// (CUPS) when there is one, or to a PDF file when there is none or when "Fichier PDF" is
// chosen in the printer set-up ("Imprimante sélectionnée"). Its print dialogs ("Impression
// des fiches", "Impression des Etiquettes" and the standard one) offer all pages or a range,
// the number of copies and a preview ("Aperçu"); while printing, the abort dialog
// ("AbortDialog") shows the pages as they go and can cancel the job. Failures are reported
// in the "Erreur d'impression" box.
//
// Every job is laid out on the chosen printer's sheet (its paper, orientation and printable
// area) and written as a PDF file: a PDF file of the user's takes its name only once it is
// complete; a printer's job is written to a private spool file and submitted to the server
// only once complete, so that a cancelled or failed job reaches no printer.
#include "platform/platform.h"
#include "platform/printing.h"
#include "print/ui/print_server.h"

#include <QPageLayout>
#include <QPageSize>
#include <QString>

#include <functional>
#include <optional>
#include <string>

class QWidget;
class QPagedPaintDevice;
class QPainter;

namespace tav {

// The printer chosen for every printer object: a printer of the server by name, or the PDF
// file (an empty name), with the paper and orientation chosen in the set-up (none: the
// printer's own).
struct PrinterChoice
{
    QString printerName;
    std::optional<QPageSize> pageSize;
    std::optional<QPageLayout::Orientation> orientation;
    bool isPdf() const { return printerName.isEmpty(); }
};

// What the user chose in a print dialog.
struct PrintRequest
{
    int first = 1;
    int last = 1;
    int copies = 1;
};

// The sheet a PDF file is laid out on: A4 unless another paper was chosen, with the
// printable area of a page printer (a quarter of an inch all round).
QPageLayout pdfPageLayout(const PrinterChoice &choice);

class QtPrintingService : public PrintingService
{
public:
    QtPrintingService(QWidget *parent, Platform &platform, PrintServer &server = systemPrintServer());

    void setupPrinter() override;
    PrintResult print(PrinterKind kind, Printout &printout) override;

    const PrinterChoice &printer() const { return printer_; }
    void setPrinter(const PrinterChoice &printer) { printer_ = printer; }
    // The printer's name as the dialogs show it ("Fichier PDF" for the PDF file).
    QString printerTitle() const;
    // The sheet the next job is laid out on (the chosen printer's paper and printable area).
    QPageLayout pageLayout();

    // Unattended printing into `pdfPath` (UTF-8): no print, file or abort dialog, every page
    // of every printout, one copy. Used by the sample printing and the tests.
    void setUnattendedPdf(const std::string &pdfPath);
    // Called when each sheet starts (1, 2, ...) while a job prints, after the abort dialog
    // has shown it.
    std::function<void(int sheet)> onSheet;

private:
    bool runPrintDialog(PrinterKind kind, Printout &printout, int pages, PrintRequest &request);
    void preview(Printout &printout, const PrintRequest &request);
    // A chosen printer that the server no longer has gives way to the printer chosen at
    // start (the server's default, or the PDF file), so that the dialogs name what is chosen.
    void checkChosenPrinter();
    PrinterChoice startingChoice();
    QPageLayout layoutFor(const std::optional<PrinterDetails> &details);
    void fail(const std::string &jobTitle, const std::string &reason);

    QWidget *parent_;
    Platform &platform_;
    PrintServer &server_;
    PrinterChoice printer_;
    std::string unattendedPdf_;
    std::string lastPdfPath_;
};

// Prints the pages `first`..`last` of `printout` with `painter` on `device` as the
// Printout contract says. `nextSheet` is asked before each new sheet (false: stop).
// Answers false when the job stopped before its end.
bool paintPrintout(QPainter &painter, QPagedPaintDevice &device, Printout &printout, int first, int last,
    const std::function<bool()> &nextSheet);

// The loop of the Printout contract on any canvas: printPage(first), then each following
// page while hasNextPage says so, a new sheet before each. `stopped` is asked after each
// page (a sheet refused inside it). Answers false when the job stopped before its end.
bool runPrintout(
    Canvas &canvas, Printout &printout, int first, int last, const std::function<bool()> &stopped);

} // namespace tav
