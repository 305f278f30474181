#pragma once
// The print server the printing service sends its jobs to: the system's printers, what
// each one is set to (paper, orientation, whether it takes jobs), and the submission of a
// finished job. The system's server is CUPS; tests give a fake that records the jobs.
#include <QList>
#include <QPageLayout>
#include <QPageSize>
#include <QString>
#include <QStringList>

#include <optional>

namespace tav {

// What a printer of the server is set to.
struct PrinterDetails
{
    bool acceptingJobs = true;
    // Why the printer refuses jobs, in the server's words (may be empty).
    QString stateMessage;
    QPageSize defaultPageSize { QPageSize::A4 };
    QPageLayout::Orientation defaultOrientation = QPageLayout::Portrait;
    QList<QPageSize> pageSizes;
};

// The answer of the server to a job: accepted, or refused with the server's reason.
struct JobSubmission
{
    bool accepted = false;
    QString error;
};

class PrintServer
{
public:
    virtual ~PrintServer() = default;
    virtual QStringList printerNames() = 0;
    // The server's default printer; empty when there is none.
    virtual QString defaultPrinterName() = 0;
    // The printer's settings, asked of the server now; none when the printer is gone.
    virtual std::optional<PrinterDetails> printer(const QString &name) = 0;
    // The sheet and its printable area on the printer, for a paper size and an orientation.
    virtual QPageLayout pageLayout(
        const QString &name, const QPageSize &size, QPageLayout::Orientation orientation)
        = 0;
    // Sends a finished PDF file as one job of `copies` collated copies.
    virtual JobSubmission submit(
        const QString &name, const QString &pdfPath, const QString &title, int copies)
        = 0;
};

// The system's print server (CUPS, or the server CUPS_SERVER names).
PrintServer &systemPrintServer();

} // namespace tav
