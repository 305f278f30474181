#include "students/brevets.h"

#include "common/file_io.h"

#include "common/ansi.h"
#include "common/services.h"
#include "session/card_views.h"
#include "students/brevet_history.h"
#include "students/classes.h"

#include <cstdio>
#include <memory>
#include <optional>

namespace tav {
namespace {


// Opens an existing file for reading and writing.
FilePtr openForUpdate(const std::string &path)
{
    if (path.empty())
        return nullptr;
    return FilePtr(std::fopen(path.c_str(), "r+b"));
}

// Opens a file for reading and writing, creating it empty when it does not exist (an
// existing file is never truncated).
FilePtr openOrCreate(const std::string &path)
{
    if (FilePtr f = openForUpdate(path))
        return f;
    if (path.empty())
        return nullptr;
    if (FilePtr created { std::fopen(path.c_str(), "ab") })
        created.reset();
    else
        return nullptr;
    return openForUpdate(path);
}

// Number of whole 142-byte entries of an open student history file.
long entryCount(std::FILE *f)
{
    if (std::fseek(f, 0, SEEK_END) != 0)
        return -1;
    long size = std::ftell(f);
    return size < 0 ? -1 : size / static_cast<long>(kStudentHistoryEntrySize);
}

bool writeEntryAt(std::FILE *f, long n, const StudentHistoryEntry &entry)
{
    auto bytes = encodeStudentHistoryEntry(entry);
    return std::fseek(f, n * static_cast<long>(kStudentHistoryEntrySize), SEEK_SET) == 0
        && std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size() && std::fflush(f) == 0;
}

bool readEntryAt(std::FILE *f, long n, StudentHistoryEntry &entry)
{
    std::array<std::uint8_t, kStudentHistoryEntrySize> bytes {};
    if (std::fseek(f, n * static_cast<long>(kStudentHistoryEntrySize), SEEK_SET) != 0
        || std::fread(bytes.data(), 1, bytes.size(), f) != bytes.size())
        return false;
    decodeStudentHistoryEntry(bytes.data(), entry);
    return true;
}

// Before the work of buttons 115 and 116: the entry view's edits go into the current card.
void commitBeforeWork(Workspace &ws)
{
    if (ws.entry.exists && commitEdits(ws))
        ws.screen.paintRankBox(0);
}

void showCardAgain(Workspace &ws)
{
    ws.cards.fileModified = true;
    refreshActiveView(ws);
}

// Records the preparation of `card` by the student file `studentFile` on disk.
void recordPreparation(Workspace &ws, CardRecord &card, const std::string &studentFile)
{
    StudentHistoryEntry entry;
    setFixedText(entry.title, fieldView(card, FieldTitle));
    setFixedText(entry.number, fieldView(card, FieldNumber));
    CalendarDate today = ws.platform.today();
    entry.preparedYear = static_cast<std::uint16_t>(today.year);
    entry.preparedMonth = static_cast<std::uint16_t>(today.month);
    entry.preparedDay = static_cast<std::uint16_t>(today.day);
    entry.preparedDayOfWeek = static_cast<std::uint16_t>(today.dayOfWeek);

    // The brevet history file must exist (it is created when missing), else nothing is written.
    std::string historyPath = historyFilePath(ws);
    if (!openForUpdate(historyPath)) {
        if (!createHistoryFile(ws))
            return;
        historyPath = historyFilePath(ws);
        if (!openForUpdate(historyPath))
            return;
    }

    std::optional<std::string> studentPath = studentFilePath(ws.students, studentFile);
    if (!studentPath)
        return;
    FilePtr student = openOrCreate(*studentPath);
    if (!student)
        return;
    long count = entryCount(student.get());
    if (count < 0 || count > 0xFFFF || !writeEntryAt(student.get(), count, entry))
        return;
    student.reset();
    card.studentEntry = static_cast<std::uint16_t>(count);
    card.brevetCount = static_cast<std::uint16_t>(card.brevetCount + 1);

    BrevetHistoryRecord record;
    if (!readHistoryRecordAt(historyPath, card.sequenceNo, record))
        return;
    setFixedText(record.studentFile, studentFile);
    record.studentEntry = card.studentEntry;
    ws.historyBuffer = record;
    writeHistoryRecordAt(historyPath, card.sequenceNo, ws.historyBuffer);
}

// Records the validation of `card` on disk: its history record no longer names a student,
// and the student's entry of the preparation receives today's date.
void recordValidation(Workspace &ws, const CardRecord &card)
{
    const std::string historyPath = historyFilePath(ws);
    if (!openForUpdate(historyPath))
        return;
    BrevetHistoryRecord record;
    if (!readHistoryRecordAt(historyPath, card.sequenceNo, record))
        return;
    record.studentFile.fill(0);
    record.studentEntry = 0;
    ws.historyBuffer = record;
    writeHistoryRecordAt(historyPath, card.sequenceNo, ws.historyBuffer);

    // The card's student file name came from a file: only a plain name of the class folder is opened.
    std::optional<std::string> studentPath
        = studentFilePath(ws.students, std::string(fieldView(card, FieldObtainedBy)));
    if (!studentPath)
        return;
    FilePtr student = openForUpdate(*studentPath);
    if (!student)
        return;
    long count = entryCount(student.get());
    if (count < 0 || card.studentEntry >= count)
        return;
    StudentHistoryEntry entry;
    if (!readEntryAt(student.get(), card.studentEntry, entry))
        return;
    CalendarDate today = ws.platform.today();
    entry.validatedYear = static_cast<std::uint16_t>(today.year);
    entry.validatedMonth = static_cast<std::uint16_t>(today.month);
    entry.validatedDay = static_cast<std::uint16_t>(today.day);
    entry.validatedDayOfWeek = static_cast<std::uint16_t>(today.dayOfWeek);
    writeEntryAt(student.get(), card.studentEntry, entry);
}

} // namespace

void prepareBrevet(Workspace &ws)
{
    commitBeforeWork(ws);
    CardRecord *card = ws.cards.currentCard;
    const Student *student = ws.students.currentStudent;
    // Without a current student there is nobody to prepare the brevet.
    if (!card || !student || fieldView(*card, FieldAvailability) != kAvailable) {
        ws.platform.beep();
        return;
    }
    const std::string studentFile = studentFileName(ws.students, *student);
    const std::string question
        = "Brevet\r\n" + std::string(fieldView(*card, FieldTitle)) + "\r\npar\r\n" + studentFile;
    if (ws.platform.messageBox(MessageOwner::MainWindow, ansiToUtf8(question), "Confirmation Brevet",
            MessageIcon::Question, MessageButtons::YesNo)
        != MessageAnswer::Yes)
        return;

    changeAvailability(ws.cards, *card, kAvailableBrevete);
    setFieldText(*card, FieldObtainedBy, studentFile);
    recordPreparation(ws, *card, studentFile);
    showCardAgain(ws);
}

void validateBrevet(Workspace &ws)
{
    commitBeforeWork(ws);
    CardRecord *card = ws.cards.currentCard;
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

    recordValidation(ws, *card);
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
    freeStudentHistory(st);
    if (!loadStudentHistory(st)) {
        ws.platform.messageBox(MessageOwner::MainWindow, "Historique absent", "Historique des brevets",
            MessageIcon::Exclamation, MessageButtons::Ok);
        return;
    }
    if (ws.studentDialogs)
        ws.studentDialogs->runStudentHistory(studentHistoryView(st));
    freeStudentHistory(st);
}

void showBrevetCount(Workspace &ws)
{
    const CardRecord *card = ws.cards.currentCard;
    if (!card)
        return;
    std::string text = std::to_string(card->brevetCount) + " brevet";
    if (card->brevetCount > 1)
        text += "s";
    ws.platform.messageBox(MessageOwner::MainWindow, text, ansiToUtf8(fieldView(*card, FieldTitle)),
        MessageIcon::Information, MessageButtons::Ok);
}

int firstVisibleLine(std::size_t lines)
{
    return lines == 0 ? 0 : static_cast<int>((lines - 1) / 9 * 9);
}

StudentHistoryView studentHistoryView(const StudentState &students)
{
    StudentHistoryView view;
    if (students.currentStudent)
        view.studentFile = studentFileName(students, *students.currentStudent);
    for (const StudentHistoryEntry &e : students.studentHistory) {
        std::string title(fixedText(e.title));
        std::string prepared = dateText(e.preparedYear, e.preparedMonth, e.preparedDay, e.preparedDayOfWeek);
        if (e.validatedYear != 0) {
            view.validatedLines.push_back(title);
            view.validatedLines.push_back(prepared);
            view.validatedLines.push_back(
                dateText(e.validatedYear, e.validatedMonth, e.validatedDay, e.validatedDayOfWeek));
        } else {
            view.preparedLines.push_back(title);
            view.preparedLines.push_back(prepared);
            view.preparedLines.push_back(std::string());
        }
    }
    view.validatedTopLine = firstVisibleLine(view.validatedLines.size());
    view.preparedTopLine = firstVisibleLine(view.preparedLines.size());
    return view;
}

} // namespace tav
