#pragma once
// A print server for the tests: printers that the test adds, removes or sets to refuse
// jobs, and the jobs submitted to it (each job's file is copied, since the printing service
// removes its spool file once the job is sent).
#include "print/ui/print_server.h"

#include <QFile>
#include <QMap>

#include <string>
#include <vector>

namespace tav::test {

struct SubmittedJob
{
    QString printer;
    QString title;
    int copies = 0;
    QByteArray pdf;
};

class FakePrintServer : public PrintServer
{
public:
    QMap<QString, PrinterDetails> printers;
    QString defaultName;
    std::vector<SubmittedJob> jobs;
    // The server's answer to a submission; empty: accepted.
    QString refuseSubmission;
    // A printable area of a quarter of an inch all round on every sheet.
    QMarginsF margins { 6.35, 6.35, 6.35, 6.35 };

    void add(const QString &name, PrinterDetails details = {})
    {
        if (details.pageSizes.isEmpty())
            details.pageSizes
                = { QPageSize(QPageSize::A4), QPageSize(QPageSize::Letter), details.defaultPageSize };
        printers.insert(name, details);
    }

    QStringList printerNames() override { return printers.keys(); }
    QString defaultPrinterName() override { return printers.contains(defaultName) ? defaultName : QString(); }
    std::optional<PrinterDetails> printer(const QString &name) override
    {
        if (!printers.contains(name))
            return std::nullopt;
        return printers.value(name);
    }
    QPageLayout pageLayout(
        const QString &, const QPageSize &size, QPageLayout::Orientation orientation) override
    {
        return QPageLayout(size, orientation, margins, QPageLayout::Millimeter);
    }
    JobSubmission submit(
        const QString &name, const QString &pdfPath, const QString &title, int copies) override
    {
        if (!refuseSubmission.isEmpty())
            return { false, refuseSubmission };
        QFile file(pdfPath);
        file.open(QIODevice::ReadOnly);
        jobs.push_back({ name, title, copies, file.readAll() });
        return { true, {} };
    }
};

} // namespace tav::test
