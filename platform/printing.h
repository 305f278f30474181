#pragma once
// The printing service: printer objects and the printouts they print. The Qt side prints on
// the system's printers, or to a PDF file when there are none; tests use a fake that draws
// on a recording canvas.
#include "platform/canvas.h"

#include <string>

namespace tav {

struct PageCount
{
    int pages = 1;
    bool showDialog = false;
};

// What each printout of the program provides. The service sets the canvas (page size,
// resolution) before beginDocument, calls printPage(first), then printPage(p) for each
// following p <= last while hasNextPage(p) is true, and ends the sheet after each call.
class Printout
{
public:
    virtual ~Printout() = default;
    virtual std::string jobTitle() const = 0;
    virtual void beginDocument(int /*first*/, int /*last*/) { }
    virtual PageCount getPageCount() { return {}; }
    virtual bool hasNextPage(int /*page*/) { return false; }
    virtual void printPage(Canvas &canvas, int page) = 0;
};

// Which printer object prints: the standard print dialog, the card print dialog
// "Impression des fiches", the label print dialog, or the one of a chart or a history dialog.
enum class PrinterKind
{
    General,
    Card,
    Label,
    Chart,
    History
};

enum class PrintResult
{
    Printed,
    Cancelled,
    Failed,
    NoPrinter
};

class PrintingService
{
public:
    virtual ~PrintingService() = default;
    // The printer-setup dialog ("Imprimante sélectionnée"); the chosen printer is then used
    // by every printer object.
    virtual void setupPrinter() = 0;
    // Shows the printer object's print dialog when the printout asks for it, prints, and
    // reports failures itself ("Erreur d'impression").
    virtual PrintResult print(PrinterKind kind, Printout &printout) = 0;
};

} // namespace tav
