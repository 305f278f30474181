// The system's print server through the CUPS library: the printers' own settings are read
// from the server each time they are asked for, so that a printer removed or set to refuse
// jobs is seen when a job starts; a finished job is submitted whole, and the server's
// refusal comes back with its reason.
#include "print/ui/print_server.h"

#include <QFile>
#include <QPrinter>
#include <QPrinterInfo>

#include <cups/cups.h>

namespace tav {
namespace {

// The printer's own words on its state (the reason given when it was set to refuse jobs).
QString stateMessage(const QByteArray &queue)
{
    // The queue name becomes part of a URI, so it is assembled with escaping for characters a URI
    // cannot hold.
    char uri[HTTP_MAX_URI];
    httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof(uri), "ipp", nullptr, "localhost", 0, "/printers/%s",
        queue.constData());
    ipp_t *request = ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr,
        "printer-state-message");
    // cupsDoRequest frees the request itself, so only the response is deleted here. Without a
    // response the message stays empty.
    ipp_t *response = cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/");
    QString message;
    if (response) {
        // The string belongs to the response and has to be copied before ippDelete.
        if (ipp_attribute_t *attr = ippFindAttribute(response, "printer-state-message", IPP_TAG_TEXT))
            message = QString::fromUtf8(ippGetString(attr, 0, nullptr));
        ippDelete(response);
    }
    return message;
}

// Holds no state between calls. Printer names and page sizes come from Qt, while printer options
// and jobs go through CUPS, which wants the queue and its instance apart.
class CupsPrintServer : public PrintServer
{
public:
    QStringList printerNames() override { return QPrinterInfo::availablePrinterNames(); }

    QString defaultPrinterName() override { return QPrinterInfo::defaultPrinterName(); }

    std::optional<PrinterDetails> printer(const QString &name) override
    {
        if (name.isEmpty())
            return std::nullopt;
        const QByteArray printerName = name.toUtf8();
        // The printer's name without an instance ("name/instance") is what the server knows.
        const QByteArray queue = printerName.split('/').front();
        // "office/draft" gives the queue "office" and the instance "draft". Without a slash the
        // instance is empty and is passed as null, which asks for the primary instance.
        const QByteArray instance
            = printerName.contains('/') ? printerName.mid(queue.size() + 1) : QByteArray();
        cups_dest_t *dest = cupsGetNamedDest(
            CUPS_HTTP_DEFAULT, queue.constData(), instance.isEmpty() ? nullptr : instance.constData());
        if (!dest)
            return std::nullopt;
        PrinterDetails details;
        // Copies the value, so it outlives dest. A missing option gives an empty string, which the
        // tests below take as a printer that accepts jobs and prints in portrait.
        auto option = [dest](const char *key) {
            const char *value = cupsGetOption(key, dest->num_options, dest->options);
            return value ? QString::fromUtf8(value) : QString();
        };
        details.acceptingJobs = option("printer-is-accepting-jobs") != QStringLiteral("false");
        details.stateMessage = option("printer-state-message");
        // The extra request to the server is made only for a printer that refuses jobs and whose
        // options give no reason.
        if (!details.acceptingJobs && details.stateMessage.isEmpty())
            details.stateMessage = stateMessage(queue);
        // In IPP, 4 is landscape and 5 is reverse landscape; both become Landscape here.
        const QString orientation = option("orientation-requested");
        details.defaultOrientation = orientation == QStringLiteral("4") || orientation == QStringLiteral("5")
            ? QPageLayout::Landscape
            : QPageLayout::Portrait;
        // A true value overrides the orientation found above; another value leaves it as it is.
        if (option("landscape") == QStringLiteral("true"))
            details.defaultOrientation = QPageLayout::Landscape;
        cupsFreeDests(1, dest);

        const QPrinterInfo info = QPrinterInfo::printerInfo(name);
        if (!info.isNull()) {
            details.pageSizes = info.supportedPageSizes();
            if (info.defaultPageSize().isValid())
                details.defaultPageSize = info.defaultPageSize();
        }
        // When Qt lists no sizes, the default one stands in, so the caller finds at least one
        // entry.
        if (details.pageSizes.isEmpty())
            details.pageSizes.push_back(details.defaultPageSize);
        return details;
    }

    QPageLayout pageLayout(
        const QString &name, const QPageSize &size, QPageLayout::Orientation orientation) override
    {
        // A temporary QPrinter works out the layout. It is named first, so that the orientation
        // and size apply to that printer, and full page is off so that the margins count.
        QPrinter printer(QPrinter::HighResolution);
        printer.setPrinterName(name);
        printer.setFullPage(false);
        printer.setPageOrientation(orientation);
        printer.setPageSize(size);
        return printer.pageLayout();
    }

    JobSubmission submit(
        const QString &name, const QString &pdfPath, const QString &title, int copies) override
    {
        const QByteArray printerName = name.toUtf8();
        const QByteArray queue = printerName.split('/').front();
        // cupsAddOption may reallocate the array and answers the new count, so both are carried
        // from call to call, starting from zero and null.
        int optionCount = 0;
        cups_option_t *options = nullptr;
        const QByteArray copiesText = QByteArray::number(copies);
        optionCount = cupsAddOption("copies", copiesText.constData(), optionCount, &options);
        // Collation matters only for several copies: two copies of two pages come out as 1, 2, 1,
        // 2. It is asked for under two option names.
        if (copies > 1) {
            optionCount = cupsAddOption("collate", "true", optionCount, &options);
            optionCount = cupsAddOption(
                "multiple-document-handling", "separate-documents-collated-copies", optionCount, &options);
        }
        // The temporary byte arrays live until the call returns, which keeps the pointers taken
        // from them valid. The answer is a job number, or 0 on failure.
        const int job = cupsPrintFile2(CUPS_HTTP_DEFAULT, queue.constData(),
            QFile::encodeName(pdfPath).constData(), title.toUtf8().constData(), optionCount, options);
        cupsFreeOptions(optionCount, options);
        JobSubmission answer;
        answer.accepted = job > 0;
        // Read straight away, since a later CUPS request would replace the last error.
        if (!answer.accepted)
            answer.error = QString::fromUtf8(cupsLastErrorString());
        return answer;
    }
};

} // namespace

PrintServer &systemPrintServer()
{
    // Built on the first call and shared by later ones; callers get a reference and must not
    // delete it.
    static CupsPrintServer server;
    return server;
}

} // namespace tav
