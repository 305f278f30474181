#pragma once
// The printing service of the Qt interface. It prints on a printer of the system (CUPS)
// when there is one, or to a PDF file when there is none or when "Fichier PDF" is chosen in
// the printer set-up ("Imprimante sélectionnée"). Its print dialogs ("Impression des
// fiches", "Impression des Etiquettes" and the standard one) offer all pages or a range,
// the number of copies and a preview ("Aperçu"); while printing, the abort dialog
// ("AbortDialog") shows the pages as they go and can cancel the job. Failures are reported
// in the "Erreur d'impression" box.
#include "platform/platform.h"
#include "platform/printing.h"

#include <QString>

#include <functional>
#include <string>

class QWidget;
class QPrinter;
class QPainter;

namespace tav {

// The printer chosen for every printer object: a system printer by name, or the PDF file
// (an empty name).
struct PrinterChoice
{
    QString printerName;
    bool isPdf() const { return printerName.isEmpty(); }
};

// What the user chose in a print dialog.
struct PrintRequest
{
    int first = 1;
    int last = 1;
    int copies = 1;
};

class QtPrintingService : public PrintingService
{
public:
    QtPrintingService(QWidget *parent, Platform &platform);

    void setupPrinter() override;
    PrintResult print(PrinterKind kind, Printout &printout) override;

    const PrinterChoice &printer() const { return printer_; }
    void setPrinter(const PrinterChoice &printer) { printer_ = printer; }
    // The printer's name as the dialogs show it ("Fichier PDF" for the PDF file).
    QString printerTitle() const;

    // Unattended printing into `pdfPath` (UTF-8): no print, file or abort dialog, every page
    // of every printout, one copy. Used by the sample printing and the tests.
    void setUnattendedPdf(const std::string &pdfPath);
    // Called when each sheet starts (1, 2, ...) while a job prints, after the abort dialog
    // has shown it.
    std::function<void(int sheet)> onSheet;

private:
    bool runPrintDialog(PrinterKind kind, Printout &printout, int pages, PrintRequest &request);
    void preview(Printout &printout, const PrintRequest &request);
    void configure(QPrinter &printer) const;
    void fail(const std::string &jobTitle, const char *reason);

    QWidget *parent_;
    Platform &platform_;
    PrinterChoice printer_;
    std::string unattendedPdf_;
    std::string lastPdfPath_;
};

// Prints the pages `first`..`last` of `printout` with `painter` on `printer` as the
// Printout contract says. `nextSheet` is asked before each new sheet (false: stop).
// Answers false when the job stopped before its end.
bool paintPrintout(QPainter &painter, QPrinter &printer, Printout &printout, int first, int last,
    const std::function<bool()> &nextSheet);

} // namespace tav
