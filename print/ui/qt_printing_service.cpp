#include "print/ui/qt_printing_service.h"

#include "common/file_io.h"
#include "common/safe_file.h"
#include "print/ui/page_preview_dialog.h"
#include "print/ui/print_service_dialogs.h"
#include "print/ui/qt_canvas.h"
#include "print/ui/safe_file_device.h"
#include "ui/text_convert.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>

#include <cerrno>
#include <memory>
#include <new>

namespace tav {
namespace {

const char *const kNoMemory = "Plus de mémoire";
const char *const kNoDiskSpace = "Plus d'espace disque";
const char *const kCancelled = "Impression annulée.";
const char *const kPrintError = "Erreur rencontrée pendant l'impression.";

// The printouts place their texts and frames in pixels (a margin of 128, frames at 104):
// they are drawn for a page printer of 300 dots per inch.
constexpr int kResolution = 300;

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

// Why a file could not be written: a full disk, a file or folder that may not be written
// (as the save of a card file says it), or the printing error.
std::string fileFailure(int error, const std::string &path)
{
    switch (error) {
    case ENOSPC:
    case EDQUOT:
        return kNoDiskSpace;
    case EACCES:
    case EPERM:
    case EROFS:
        return "Enregistrement impossible\r\n" + path + "\r\n" + writeErrorText(error);
    default:
        return kPrintError;
    }
}

// The reason of a printer that refuses jobs, with the server's own words when it gives some.
std::string refusedJobs(const QString &printer, const QString &why)
{
    std::string text = "L'imprimante " + qStringToUtf8(printer) + " n'accepte pas de travaux";
    if (!why.trimmed().isEmpty())
        text += " (" + qStringToUtf8(why.trimmed()) + ")";
    return text;
}

void configureWriter(QPdfWriter &writer, const QPageLayout &layout, const std::string &title)
{
    writer.setResolution(kResolution);
    writer.setPageLayout(layout);
    writer.setTitle(utf8ToQString(title));
    writer.setCreator(QString());
}

} // namespace

QPageLayout pdfPageLayout(const PrinterChoice &choice)
{
    return QPageLayout(choice.pageSize.value_or(QPageSize(QPageSize::A4)),
        choice.orientation.value_or(QPageLayout::Portrait), QMarginsF(6.35, 6.35, 6.35, 6.35),
        QPageLayout::Millimeter);
}

bool runPrintout(
    Canvas &canvas, Printout &printout, int first, int last, const std::function<bool()> &stopped)
{
    printout.beginDocument(first, last);
    for (int page = first;; ++page) {
        if (page > first && !canvas.newPage())
            return false;
        printout.printPage(canvas, page);
        if (stopped())
            return false;
        if (page + 1 > last || !printout.hasNextPage(page + 1))
            break;
    }
    return true;
}

bool paintPrintout(QPainter &painter, QPagedPaintDevice &device, Printout &printout, int first, int last,
    const std::function<bool()> &nextSheet)
{
    bool refused = false;
    QtCanvas canvas(painter, device, [&] {
        if (refused || (nextSheet && !nextSheet()) || !device.newPage()) {
            refused = true;
            return false;
        }
        return true;
    });
    return runPrintout(canvas, printout, first, last, [&] { return refused; });
}

QtPrintingService::QtPrintingService(QWidget *parent, Platform &platform, PrintServer &server)
    : parent_(parent)
    , platform_(platform)
    , server_(server)
    , printer_(startingChoice())
{ }

PrinterChoice QtPrintingService::startingChoice()
{
    PrinterChoice choice;
    choice.printerName = server_.defaultPrinterName();
    if (choice.printerName.isEmpty()) {
        const QStringList names = server_.printerNames();
        if (!names.isEmpty())
            choice.printerName = names.front();
    }
    return choice;
}

void QtPrintingService::checkChosenPrinter()
{
    if (!printer_.isPdf() && !server_.printer(printer_.printerName))
        printer_ = startingChoice();
}

QString QtPrintingService::printerTitle() const
{
    return printer_.isPdf() ? QStringLiteral("Fichier PDF") : printer_.printerName;
}

QPageLayout QtPrintingService::layoutFor(const std::optional<PrinterDetails> &details)
{
    if (printer_.isPdf() || !details)
        return pdfPageLayout(printer_);
    return server_.pageLayout(printer_.printerName, printer_.pageSize.value_or(details->defaultPageSize),
        printer_.orientation.value_or(details->defaultOrientation));
}

QPageLayout QtPrintingService::pageLayout()
{
    return layoutFor(printer_.isPdf() ? std::nullopt : server_.printer(printer_.printerName));
}

void QtPrintingService::setUnattendedPdf(const std::string &pdfPath)
{
    unattendedPdf_ = pdfPath;
    printer_ = PrinterChoice {};
}

void QtPrintingService::setupPrinter()
{
    checkChosenPrinter();
    PrinterSetupDialog dialog(
        QApplication::activeModalWidget() ? QApplication::activeModalWidget() : parent_, server_, printer_);
    if (dialog.exec() == QDialog::Accepted)
        printer_ = dialog.chosen();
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
    QWidget *owner = QApplication::activeModalWidget() ? QApplication::activeModalWidget() : parent_;
    QPageLayout layout;
    try {
        layout = pageLayout();
    } catch (const std::bad_alloc &) {
        reportPreviewMemory(platform_);
        return;
    }
    PagePreviewDialog::run(owner, platform_, printout, request.first, request.last, layout, kResolution,
        utf8ToQString(printout.jobTitle()));
}

void QtPrintingService::fail(const std::string &jobTitle, const std::string &reason)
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
    if (!unattended) {
        checkChosenPrinter();
        if (count.showDialog && !runPrintDialog(kind, printout, pages, request))
            return PrintResult::Cancelled;
    }

    // The chosen printer is asked for when the job starts: one that is gone prints nothing.
    std::optional<PrinterDetails> details;
    if (!printer_.isPdf()) {
        details = server_.printer(printer_.printerName);
        if (!details) {
            printer_ = startingChoice();
            return PrintResult::NoPrinter;
        }
        if (!details->acceptingJobs) {
            fail(title, refusedJobs(printer_.printerName, details->stateMessage));
            return PrintResult::Failed;
        }
    }
    const bool toPdf = printer_.isPdf();
    const QString printerName = printer_.printerName;

    // The output: the user's PDF file under a temporary name beside it (put in place once
    // complete), or the printer's private spool file (submitted once complete).
    std::string path;
    std::unique_ptr<QTemporaryDir> spool;
    if (toPdf) {
        path = unattendedPdf_;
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
    } else {
        spool = std::make_unique<QTemporaryDir>(
            QDir(QDir::tempPath()).filePath(QStringLiteral("tavorne-XXXXXX")));
        if (!spool->isValid()) {
            fail(title, fileFailure(errno ? errno : EIO, qStringToUtf8(QDir::tempPath())));
            return PrintResult::Failed;
        }
        path = qStringToUtf8(spool->filePath(QStringLiteral("job.pdf")));
    }
    SafeFile file(path);
    if (!file.open()) {
        fail(title, fileFailure(file.error(), path));
        return PrintResult::Failed;
    }
    SafeFileDevice output(file);
    auto outputError = [&] { return output.failed() ? output.error() : 0; };

    QPdfWriter writer(&output);
    configureWriter(writer, layoutFor(details), title);
    QPainter painter;
    if (!painter.begin(&writer)) {
        fail(title, kPrintError);
        return PrintResult::Failed;
    }

    std::unique_ptr<AbortDialog> abort;
    if (!unattended) {
        abort = std::make_unique<AbortDialog>(parent_, utf8ToQString(title), printerTitle(),
            toPdf ? utf8ToQString(path) : QStringLiteral("CUPS"));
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
    // Before each new sheet: the abort dialog's Annuler stops the job, and so does an output
    // that refuses its writes (a full disk).
    auto nextSheet = [&] {
        if (outputError())
            return false;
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
        // A PDF file holds every copy, collated; a printer's server makes the copies itself.
        const int runs = toPdf ? request.copies : 1;
        for (int copy = 0; copy < runs && complete; ++copy) {
            if (copy > 0 && (!nextSheet() || !writer.newPage()))
                complete = false;
            else
                complete = paintPrintout(painter, writer, printout, request.first, request.last, nextSheet);
        }
    } catch (const std::bad_alloc &) {
        complete = false;
        reason = kNoMemory;
    }
    painter.end();
    // Annuler pressed while the last sheet was drawn cancels the job as well.
    if (abort) {
        QApplication::processEvents();
        if (abort->cancelled())
            complete = false;
    }
    const bool cancelled = abort && abort->cancelled();
    abort.reset();

    // A job that does not go on leaves nothing behind, even while its message is shown.
    auto dropOutput = [&] {
        file.discard();
        spool.reset();
    };
    if (const int e = outputError(); e && !reason && !cancelled) {
        dropOutput();
        fail(title, fileFailure(e, path));
        return PrintResult::Failed;
    }
    if (!complete) {
        dropOutput();
        fail(title, reason ? reason : (cancelled ? kCancelled : kPrintError));
        return cancelled ? PrintResult::Cancelled : PrintResult::Failed;
    }
    // Flushed to the disk, its size checked, then renamed over the old file (or into the
    // spool folder).
    if (!file.commit()) {
        dropOutput();
        fail(title, fileFailure(file.error(), path));
        return PrintResult::Failed;
    }
    if (toPdf)
        return PrintResult::Printed;
    const JobSubmission answer
        = server_.submit(printerName, utf8ToQString(path), utf8ToQString(title), request.copies);
    spool.reset();
    if (!answer.accepted) {
        // The server may have stopped taking jobs since the job started.
        const std::optional<PrinterDetails> now = server_.printer(printerName);
        if (now && !now->acceptingJobs)
            fail(title,
                refusedJobs(printerName, now->stateMessage.isEmpty() ? answer.error : now->stateMessage));
        else if (answer.error.trimmed().isEmpty())
            fail(title, kPrintError);
        else
            fail(title,
                "Erreur rencontrée pendant l'impression (" + qStringToUtf8(answer.error.trimmed()) + ")");
        return PrintResult::Failed;
    }
    return PrintResult::Printed;
}

} // namespace tav
