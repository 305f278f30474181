/*
 * Carries out the printing commands. The card commands first commit pending edits, stop when there
 * is no header, ask for options where they have any, then build a printout and hand it to the
 * printing service with the kind of printer to use. The two history commands skip the commit and
 * the header check. Label settings live in the card file's header, so accepting them can mark the
 * file modified even before a label is printed.
 */
#include "session/print_commands.h"

#include "common/services.h"
#include "print/card_printouts.h"
#include "print/history_printouts.h"
#include "print/sheet_printouts.h"
#include "search/selection.h"
#include "session/brevet_history_commands.h"
#include "session/card_views.h"
#include "session/selection_commands.h"
#include "session/student_commands.h"
#include "session/workspace.h"
#include "students/brevet_history.h"
#include "students/classes.h"

namespace tav {
namespace {

// Pending edits of the entry view belong to the card before it is printed.
void commitBeforePrinting(Workspace &ws)
{
    // The rank is redrawn only when commitEdits answers true, which searchCommand takes to mean
    // that the sorted order may have moved.
    if (ws.entry.exists && commitEdits(ws))
        ws.screen.paintRankBox(0);
}

// A decimal text of "dialog_23" (Impression des étiquettes), digits only and at most 4: an empty text reads
// as 0.
std::int16_t labelNumber(const std::string &text)
{
    // Reading stops at the first character that is not a digit: "12a" gives 12 and "-5" gives 0.
    // The cap is tested after each digit, so "12345" gives 9999 and a long text can overflow
    // neither the int nor the 16-bit result.
    int n = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            break;
        n = n * 10 + (c - '0');
        if (n > 9999)
            return 9999;
    }
    return static_cast<std::int16_t>(n);
}

} // namespace

void setupPrinter(Workspace &ws)
{
    ws.printing.setupPrinter();
}

void printCompleteCards(Workspace &ws)
{
    commitBeforePrinting(ws);
    if (!ws.cards.header)
        return;
    // The printout reads each card's free texts through the shared history buffer: what it
    // held before is given back.
    const BrevetHistoryRecord kept = ws.historyBuffer;
    // A card without a record (or without a history file) prints empty texts, never the
    // texts of the card printed before it.
    CompletePrintout printout(ws.cards, [&ws](CardRecord &card) {
        ws.historyBuffer.learningMethods.fill(0);
        ws.historyBuffer.validationTests.fill(0);
        readHistoryRecord(ws, card);
        // Returned as strings of their own, because the next card overwrites the shared buffer.
        return std::pair<std::string, std::string>(
            fixedText(ws.historyBuffer.learningMethods), fixedText(ws.historyBuffer.validationTests));
    });
    ws.printing.print(PrinterKind::Card, printout);
    // Must stay after the printing, since the callback above overwrites the buffer for each card
    // it is called with.
    ws.historyBuffer = kept;
}

void printPartialCards(Workspace &ws)
{
    commitBeforePrinting(ws);
    if (!ws.cards.header)
        return;
    PartialOptions options;
    if (ws.cards.currentLevel > 0) {
        std::optional<PartialOptions> chosen = ws.printDialogs.runPartialOptions();
        // Leaving the dialog without an answer prints nothing and keeps the stored choice about
        // names.
        if (!chosen)
            return;
        options = *chosen;
        ws.print.partialWithName = options.withName;
    } else {
        // At level 0 the search history is empty; the names follow the last choice.
        options.withHistory = false;
        options.withName = ws.print.partialWithName;
    }
    std::vector<std::string> lines;
    if (options.withHistory)
        lines = historyTexts(ws.search.history);
    PartialPrintout printout(ws.cards, options, std::move(lines));
    ws.printing.print(PrinterKind::Card, printout);
}

void printQuarters(Workspace &ws)
{
    commitBeforePrinting(ws);
    if (!ws.cards.header)
        return;
    QuarterPrintout printout(ws.cards);
    ws.printing.print(PrinterKind::Card, printout);
}

bool applyLabelSettings(Workspace &ws, const LabelSettingsForm &form)
{
    HeaderRecord *header = ws.cards.header.get();
    if (!header)
        return false;
    // Checked before anything is stored, so a refusal leaves the header as it was. An empty text,
    // "0" and "abc" all read as 0 and are refused here, while the two pitches may be 0.
    const std::int16_t perLine = labelNumber(form.labelsPerLine);
    if (perLine == 0) {
        ws.platform.messageBox(MessageOwner::ActiveDialog,
            "Le nombre d'étiquettes par ligne doit être d'au moins 1.", "Impression des étiquettes",
            MessageIcon::Exclamation, MessageButtons::Ok);
        return false;
    }
    const std::int16_t pitchX = labelNumber(form.pitchX);
    const std::int16_t pitchY = labelNumber(form.pitchY);
    // Each pair joins a header field to its new value. With 3, 70, 36 stored and 3, 70, 40
    // entered, only the last field is written; with equal values the file is not marked modified.
    for (auto [field, value] : { std::pair { &header->labelsPerLine, perLine },
             std::pair { &header->labelPitchX, pitchX }, std::pair { &header->labelPitchY, pitchY } }) {
        if (*field != value) {
            *field = value;
            ws.cards.fileModified = true;
        }
    }
    return true;
}

void printLabels(Workspace &ws)
{
    commitBeforePrinting(ws);
    if (!ws.cards.header)
        return;
    const HeaderRecord &h = *ws.cards.header;
    const LabelSettingsForm initial { std::to_string(h.labelsPerLine), std::to_string(h.labelPitchX),
        std::to_string(h.labelPitchY) };
    // The callback writes the header while the dialog is open, so the printout is built
    // afterwards, from the accepted settings.
    if (!ws.printDialogs.runLabelSettings(
            initial, [&ws](const LabelSettingsForm &form) { return applyLabelSettings(ws, form); }))
        return;
    LabelPrintout printout(ws.cards);
    ws.printing.print(PrinterKind::Label, printout);
}

void printSearchHistory(Workspace &ws)
{
    InputRequest request;
    request.caption = "Historique de la recherche";
    request.prompt = "Nom (facultatif)";
    request.maxLength = 30;
    // No answer counts as an empty name, so leaving this box does not stop the printing.
    std::string name = ws.platform.inputText(request).value_or(std::string());
    trimRight(name);
    SearchHistoryPrintout printout(ws.platform, ws.currentPath, searchHistoryLines(ws.search.history), name);
    ws.printing.print(PrinterKind::History, printout);
}

void printStudentHistory(Workspace &ws)
{
    const std::optional<bool> all = ws.printDialogs.runStudentHistoryChoice();
    // Tests whether there is an answer, not its value: an answer of false still prints.
    if (!all)
        return;
    const StudentState &st = ws.students;
    // Without a current student the file name is empty, and the loaded history is printed all the
    // same.
    const std::string file = st.currentStudent ? studentFileName(st, *st.currentStudent) : std::string();
    StudentHistoryPrintout printout(ws.platform, file, st.studentHistory, *all);
    ws.printing.print(PrinterKind::General, printout);
}

} // namespace tav
