/*
 * Takes the current card through the preparation and the validation of its brevet, and shows a
 * student's history and a card's count. Both steps follow one path: commit the entry view's edits,
 * refuse a read-only file, check the card, ask the user, write the records, and change the card in
 * memory last. FieldObtainedBy ties them together: preparation stores the student's file name
 * there, and validation finds the file by it and then empties it. The history display loads its
 * data into the shared student state and frees it once the dialog closes.
 */
#include "session/brevet_commands.h"

#include "common/file_io.h"

#include "common/ansi.h"
#include "common/services.h"
#include "session/brevet_history_commands.h"
#include "session/card_views.h"
#include "session/file_lock_commands.h"
#include "session/student_commands.h"
#include "students/brevet_history.h"
#include "students/brevets.h"
#include "students/classes.h"
#include "students/preparation.h"

#include <optional>

namespace tav {
namespace {

// Before the work of buttons 115 and 116: the entry view's edits go into the current card.
void commitBeforeWork(Workspace &ws)
{
    // Without an entry view there is nothing to commit; the rank box is repainted only when
    // commitEdits answers true.
    if (ws.entry.exists && commitEdits(ws))
        ws.screen.paintRankBox(0);
}

void showCardAgain(Workspace &ws)
{
    ws.cards.fileModified = true;
    refreshActiveView(ws);
}

// A write of a preparation or a validation that the disk refused: reported, nothing changed.
void reportRefusedRecord(Workspace &ws, const char *caption, const BrevetRecordRefusal &refusal)
{
    ws.platform.messageBox(MessageOwner::MainWindow,
        "Enregistrement impossible\r\n" + refusal.path + "\r\n" + refusal.reason, caption, MessageIcon::Error,
        MessageButtons::Ok);
}

constexpr const char *kPrepareCaption = "Brevet non enregistr\xC3\xA9";
// The literal is cut before the final "e" because a hex escape takes in every hex digit that
// follows: joined, \xA9 and "e" would read as the single escape \xA9e.
constexpr const char *kValidateCaption = "Validation non enregistr\xC3\xA9"
                                         "e";

// Copies the title and number the card has now, with today's date as the preparation date; the
// other members keep the values StudentHistoryEntry starts with.
StudentHistoryEntry preparationEntry(const CardRecord &card, const CalendarDate &today)
{
    StudentHistoryEntry entry;
    setFixedText(entry.title, fieldView(card, FieldTitle));
    setFixedText(entry.number, fieldView(card, FieldNumber));
    entry.preparedYear = static_cast<std::uint16_t>(today.year);
    entry.preparedMonth = static_cast<std::uint16_t>(today.month);
    entry.preparedDay = static_cast<std::uint16_t>(today.day);
    entry.preparedDayOfWeek = static_cast<std::uint16_t>(today.dayOfWeek);
    return entry;
}

} // namespace

void prepareBrevet(Workspace &ws)
{
    // The commit precedes every read of the card, so the question and the history entry show the
    // title and number just typed.
    commitBeforeWork(ws);
    if (refusedAsReadOnly(ws))
        return;
    CardRecord *card = ws.cards.currentCard;
    const Student *student = ws.students.currentStudent;
    // Without a current student there is nobody to prepare the brevet.
    if (!card || !student || fieldView(*card, FieldAvailability) != kAvailable) {
        ws.platform.beep();
        return;
    }
    // This one name serves the question, the path of the file to write and, later,
    // FieldObtainedBy, from which validateBrevet rebuilds the same path.
    const std::string studentFile = studentFileName(ws.students, *student);
    const std::string question
        = "Brevet\r\n" + std::string(fieldView(*card, FieldTitle)) + "\r\npar\r\n" + studentFile;
    // The field texts are ANSI while the message box takes UTF-8, hence the conversion of the
    // assembled question.
    if (ws.platform.messageBox(MessageOwner::MainWindow, ansiToUtf8(question), "Confirmation Brevet",
            MessageIcon::Question, MessageButtons::YesNo)
        != MessageAnswer::Yes)
        return;

    // The card changes only once the student's file and the history record hold the
    // preparation: a refused write leaves the card as it was.
    const PreparationOutcome recorded = recordPreparation(ws.cards, ws.currentPath, *card, studentFile,
        studentFilePath(ws.students, studentFile), preparationEntry(*card, ws.platform.today()));
    if (!recorded.recorded) {
        reportRefusedRecord(ws, kPrepareCaption, recorded.refusal);
        return;
    }
    // From here on the disk already holds the preparation, so the steps below bring the card into
    // line with it and contain no early return.
    ws.historyBuffer = recorded.record;
    changeAvailability(ws.cards, *card, kAvailableBrevete);
    setFieldText(*card, FieldObtainedBy, studentFile);
    // The card remembers which entry of the student's history file belongs to this preparation.
    card->studentEntry = recorded.entryNo;
    card->brevetCount = static_cast<std::uint16_t>(card->brevetCount + 1);
    showCardAgain(ws);
}

void validateBrevet(Workspace &ws)
{
    commitBeforeWork(ws);
    if (refusedAsReadOnly(ws))
        return;
    CardRecord *card = ws.cards.currentCard;
    // An empty holder means that no preparation is pending, so there is nothing to validate.
    if (!card || fieldView(*card, FieldObtainedBy).empty()) {
        ws.platform.beep();
        return;
    }
    const std::string question = "Validation du brevet   \r\n" + std::string(fieldView(*card, FieldTitle))
        + "\r\n   \r\n" + std::string(fieldView(*card, FieldObtainedBy));
    if (ws.platform.messageBox(MessageOwner::MainWindow, ansiToUtf8(question), "Confirmation Validation ",
            MessageIcon::Question, MessageButtons::YesNo)
        != MessageAnswer::Yes)
        return;

    // The card's student file name came from a file: only a plain name of the class
    // folder is opened.
    const ValidationOutcome recorded = recordValidation(ws.cards, ws.currentPath, *card,
        studentFilePath(ws.students, std::string(fieldView(*card, FieldObtainedBy))), ws.platform.today());
    if (!recorded.recorded) {
        reportRefusedRecord(ws, kValidateCaption, recorded.refusal);
        return;
    }
    // A validation can succeed without a history record being written; the buffer then keeps its
    // previous content.
    if (recorded.historyWritten)
        ws.historyBuffer = recorded.record;
    // The holder is cleared only after recordValidation has used it to find the student's file.
    // brevetCount stays as it is, since it counts preparations.
    setFieldText(*card, FieldObtainedBy, "");
    changeAvailability(ws.cards, *card, kAvailable);
    showCardAgain(ws);
}

void showStudentHistory(Workspace &ws)
{
    StudentState &st = ws.students;
    if (st.studentList.empty()) {
        ws.platform.messageBox(MessageOwner::MainWindow, "Aucun breveté désigné", "Historique impossible",
            MessageIcon::Exclamation, MessageButtons::Ok);
        return;
    }
    // Drops whatever history an earlier call left before a new one is loaded.
    freeStudentHistory(st);
    // Opens the file just to learn its size, so that memory is checked before loading. A missing
    // path or a failed probe is not reported here: loadStudentHistory then decides, and its
    // failure shows "Historique absent".
    if (std::optional<std::string> path
        = st.currentStudent ? studentHistoryPath(st, *st.currentStudent) : std::nullopt) {
        if (OpenedFile probe = openRegularFile(*path); probe.status == FileOpenStatus::Ok
            && !checkMemory(ws.platform, studentHistoryBytes(probe.size), kMemoryMargin))
            return;
    }
    if (!loadStudentHistory(st)) {
        ws.platform.messageBox(MessageOwner::MainWindow, "Historique absent", "Historique des brevets",
            MessageIcon::Exclamation, MessageButtons::Ok);
        return;
    }
    // The history is freed only after the dialog returns, because the view is made from the data
    // held in st.
    ws.studentDialogs.runStudentHistory(studentHistoryView(st));
    freeStudentHistory(st);
}

void showBrevetCount(Workspace &ws)
{
    const CardRecord *card = ws.cards.currentCard;
    if (!card)
        return;
    std::string text = std::to_string(card->brevetCount) + " brevet";
    // French keeps the singular for 0 and 1, so the "s" starts at 2.
    if (card->brevetCount > 1)
        text += "s";
    ws.platform.messageBox(MessageOwner::MainWindow, text, ansiToUtf8(fieldView(*card, FieldTitle)),
        MessageIcon::Information, MessageButtons::Ok);
}

} // namespace tav
