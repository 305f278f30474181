#include "print/ui/qt_printing_service.h"

#include "print/ui/print_service_dialogs.h"
#include "print/ui/qt_canvas.h"
#include "ui/text_convert.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QStorageInfo>
#include <QTemporaryFile>
#include <QToolBar>

#include <sys/stat.h>

#include <filesystem>
#include <new>

namespace tav {
namespace {

const char *const kNoMemory = "Plus de mémoire";
const char *const kNoDiskSpace = "Plus d'espace disque";
const char *const kCancelled = "Impression annulée.";
const char *const kCancelledOutside = "Impression annulée dans Print Manager.";
const char *const kPrintError = "Erreur rencontrée pendant l'impression.";

PrinterChoice systemDefaultPrinter()
{
    PrinterChoice choice;
    choice.printerName = QPrinterInfo::defaultPrinterName();
    if (choice.printerName.isEmpty()) {
        const QStringList names = QPrinterInfo::availablePrinterNames();
        if (!names.isEmpty())
            choice.printerName = names.front();
    }
    return choice;
}

// A file name made of the job title's letters, digits and blanks.
QString pdfNameFor(const std::string &jobTitle)
{
    QString name;
    for (QChar c : utf8ToQString(jobTitle))
        if (c.isLetterOrNumber() || c == u' ' || c == u'-' || c == u'_')
            name += c;
    name = name.trimmed();
    return (name.isEmpty() ? QStringLiteral("Tavorne") : name) + QStringLiteral(".pdf");
}

} // namespace

bool paintPrintout(QPainter &painter, QPrinter &printer, Printout &printout, int first, int last,
    const std::function<bool()> &nextSheet)
{
    bool refused = false;
    QtCanvas canvas(painter, printer, [&] {
        if (refused || (nextSheet && !nextSheet()) || !printer.newPage()) {
            refused = true;
            return false;
        }
        return true;
    });
    printout.beginDocument(first, last);
    for (int page = first;; ++page) {
        if (page > first && !canvas.newPage())
            return false;
        printout.printPage(canvas, page);
        if (refused)
            return false;
        if (page + 1 > last || !printout.hasNextPage(page + 1))
            break;
    }
    return true;
}

QtPrintingService::QtPrintingService(QWidget *parent, Platform &platform)
    : parent_(parent)
    , platform_(platform)
    , printer_(systemDefaultPrinter())
{ }

QString QtPrintingService::printerTitle() const
{
    return printer_.isPdf() ? QStringLiteral("Fichier PDF") : printer_.printerName;
}

void QtPrintingService::setUnattendedPdf(const std::string &pdfPath)
{
    unattendedPdf_ = pdfPath;
    printer_ = PrinterChoice {};
}

void QtPrintingService::setupPrinter()
{
    PrinterSetupDialog dialog(QApplication::activeModalWidget() ? QApplication::activeModalWidget() : parent_,
        QPrinterInfo::availablePrinterNames(), printer_.printerName);
    if (dialog.exec() == QDialog::Accepted)
        printer_.printerName = dialog.chosenPrinter();
}

void QtPrintingService::configure(QPrinter &printer) const
{
    if (printer_.isPdf()) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setPageSize(QPageSize(QPageSize::A4));
        // The printable area of a page printer: a quarter of an inch all round.
        printer.setPageMargins(QMarginsF(6.35, 6.35, 6.35, 6.35), QPageLayout::Millimeter);
    } else {
        printer.setPrinterName(printer_.printerName);
    }
    // The printouts place their texts and frames in pixels (a margin of 128, frames at 104):
    // they are drawn for a page printer of 300 dots per inch.
    printer.setResolution(300);
    printer.setFullPage(false);
}

bool QtPrintingService::runPrintDialog(PrinterKind kind, Printout &printout, int pages, PrintRequest &request)
{
    QWidget *owner = QApplication::activeModalWidget() ? QApplication::activeModalWidget() : parent_;
    PrintDialog dialog(owner, kind, pages, platform_);
    dialog.setPrinterTitle(printerTitle());
    dialog.onConfigure = [this, &dialog] {
        setupPrinter();
        dialog.setPrinterTitle(printerTitle());
    };
    dialog.onPreview = [this, &printout, &dialog] { preview(printout, dialog.currentRequest()); };
    if (dialog.exec() != QDialog::Accepted)
        return false;
    request = dialog.request();
    return true;
}

void QtPrintingService::preview(Printout &printout, const PrintRequest &request)
{
    QPrinter printer(QPrinter::HighResolution);
    configure(printer);
    QWidget *owner = QApplication::activeModalWidget() ? QApplication::activeModalWidget() : parent_;
    QPrintPreviewDialog dialog(&printer, owner);
    dialog.setObjectName(QStringLiteral("PrintPreview"));
    dialog.setWindowTitle(QStringLiteral("Aperçu - ") + utf8ToQString(printout.jobTitle()));
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog, [&](QPrinter *target) {
        QPainter painter;
        if (!painter.begin(target))
            return;
        try {
            paintPrintout(painter, *target, printout, request.first, request.last, nullptr);
        } catch (const std::bad_alloc &) {
            // A preview too large for the memory shows the pages made so far.
        }
        painter.end();
    });
    // The pages are printed from the print dialog, with its range and copies: the preview's
    // own printing and page set-up are not offered.
    for (QToolBar *bar : dialog.findChildren<QToolBar *>())
        for (QAction *action : bar->actions())
            if (action->text() == QCoreApplication::translate("QPrintPreviewDialog", "Print")
                || action->text() == QCoreApplication::translate("QPrintPreviewDialog", "Page setup"))
                action->setVisible(false);
    // The preview's zoom box and page number are read by screen readers under a name of
    // their own (the editable zoom box holds its own edit, named with it).
    for (QComboBox *zoom : dialog.findChildren<QComboBox *>())
        if (zoom->accessibleName().isEmpty())
            zoom->setAccessibleName(QStringLiteral("Zoom"));
    for (QLineEdit *edit : dialog.findChildren<QLineEdit *>())
        if (edit->accessibleName().isEmpty() && !qobject_cast<QComboBox *>(edit->parentWidget()))
            edit->setAccessibleName(QStringLiteral("Numéro de page"));
    dialog.resize(800, 900);
    dialog.exec();
}

void QtPrintingService::fail(const std::string &jobTitle, const char *reason)
{
    platform_.messageBox(MessageOwner::MainWindow, "'" + jobTitle + "' pas imprimé. " + reason + ".",
        "Erreur d'impression", MessageIcon::Exclamation, MessageButtons::Ok);
}

PrintResult QtPrintingService::print(PrinterKind kind, Printout &printout)
{
    const std::string title = printout.jobTitle();
    const PageCount count = printout.getPageCount();
    const int pages = std::max(1, count.pages);
    PrintRequest request { 1, pages, 1 };
    const bool unattended = !unattendedPdf_.empty();
    if (!unattended && count.showDialog && !runPrintDialog(kind, printout, pages, request))
        return PrintResult::Cancelled;

    QPrinter printer(QPrinter::HighResolution);
    configure(printer);
    printer.setDocName(utf8ToQString(title));

    // A PDF file is written under a temporary name beside it and takes its name once
    // complete: a failed or cancelled job leaves an existing file as it was.
    QString finalPath;
    std::unique_ptr<QTemporaryFile> part;
    if (printer_.isPdf()) {
        std::string path = unattendedPdf_;
        if (!unattended) {
            path = lastPdfPath_.empty()
                ? qStringToUtf8(QDir::current().filePath(pdfNameFor(title)))
                : qStringToUtf8(
                    QFileInfo(utf8ToQString(lastPdfPath_)).absoluteDir().filePath(pdfNameFor(title)));
            if (!platform_.chooseFileToSave(path, "PDF"))
                return PrintResult::Cancelled;
            // A name typed without an extension is a PDF file all the same.
            if (QFileInfo(utf8ToQString(path)).suffix().isEmpty())
                path += ".pdf";
            lastPdfPath_ = path;
        }
        finalPath = utf8ToQString(path);
        part = std::make_unique<QTemporaryFile>(
            QFileInfo(finalPath).absoluteDir().filePath(QStringLiteral(".tavorne-XXXXXX.pdf")));
        if (!part->open()) {
            fail(title, kPrintError);
            return PrintResult::Failed;
        }
        part->close();
        printer.setOutputFileName(part->fileName());
    } else {
        printer.setCopyCount(request.copies);
    }

    QPainter painter;
    if (!painter.begin(&printer)) {
        if (!printer_.isPdf())
            return PrintResult::NoPrinter; // no printer could be opened: nothing is printed
        fail(title, kPrintError);
        return PrintResult::Failed;
    }

    std::unique_ptr<AbortDialog> abort;
    if (!unattended) {
        abort = std::make_unique<AbortDialog>(parent_, utf8ToQString(title), printerTitle(),
            printer_.isPdf() ? finalPath : QStringLiteral("CUPS"));
        abort->show();
        QApplication::processEvents();
    }
    int sheet = 1;
    auto showSheet = [&] {
        if (abort)
            abort->showSheet(sheet);
        if (onSheet)
            onSheet(sheet);
    };
    showSheet();
    // Before each new sheet: the abort dialog's Annuler stops the job.
    auto nextSheet = [&] {
        if (abort) {
            QApplication::processEvents();
            if (abort->cancelled())
                return false;
        }
        ++sheet;
        showSheet();
        return true;
    };

    bool complete = true;
    const char *reason = nullptr;
    try {
        // A PDF file holds every copy; a printer makes the copies itself.
        const int runs = printer_.isPdf() ? request.copies : 1;
        for (int copy = 0; copy < runs && complete; ++copy) {
            if (copy > 0 && (!nextSheet() || !printer.newPage()))
                complete = false;
            else
                complete = paintPrintout(painter, printer, printout, request.first, request.last, nextSheet);
        }
    } catch (const std::bad_alloc &) {
        complete = false;
        reason = kNoMemory;
    }
    const bool cancelled = abort && abort->cancelled();
    if (!complete)
        printer.abort();
    painter.end();
    abort.reset();

    if (!complete) {
        fail(title, reason ? reason : (cancelled ? kCancelled : kPrintError));
        return cancelled ? PrintResult::Cancelled : PrintResult::Failed;
    }
    if (printer.printerState() == QPrinter::Aborted) {
        fail(title, kCancelledOutside);
        return PrintResult::Cancelled;
    }
    if (printer.printerState() == QPrinter::Error) {
        fail(title, kPrintError);
        return PrintResult::Failed;
    }
    if (part) {
        const QFileInfo written(part->fileName());
        if (written.size() == 0) {
            const QStorageInfo storage(written.absolutePath());
            fail(title, storage.isValid() && storage.bytesAvailable() == 0 ? kNoDiskSpace : kPrintError);
            return PrintResult::Failed;
        }
        // The file gets the permissions of the file it replaces, or those of a new file
        // (the temporary file was private to its owner).
        const std::filesystem::path target(finalPath.toStdString());
        std::error_code ec;
        std::filesystem::perms perms = std::filesystem::status(target, ec).permissions();
        if (ec || !std::filesystem::exists(target)) {
            const mode_t mask = ::umask(0);
            ::umask(mask);
            perms = static_cast<std::filesystem::perms>(0666 & ~mask);
        }
        std::filesystem::permissions(part->fileName().toStdString(), perms, ec);
        ec.clear();
        std::filesystem::rename(std::filesystem::path(part->fileName().toStdString()),
            std::filesystem::path(finalPath.toStdString()), ec);
        if (ec) {
            fail(title, kPrintError);
            return PrintResult::Failed;
        }
        part->setAutoRemove(false);
    }
    return PrintResult::Printed;
}

} // namespace tav
