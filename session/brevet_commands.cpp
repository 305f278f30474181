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

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <memory>
#include <optional>

namespace tav {
namespace {

// Opens a student history file for reading and writing, creating it empty only when it
// does not exist: a file that exists but cannot be opened is never replaced. `created`
// tells whether the file was made here.
OpenedFile openOrCreate(const std::string &path, bool &created)
{
    created = false;
    OpenedFile opened = openRegularFile(path, true);
    if (opened.status != FileOpenStatus::Missing)
        return opened;
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
        opened.error = errno ? errno : EIO;
        opened.status = FileOpenStatus::Unreadable;
        return opened;
    }
    ::close(fd);
    created = true;
    return openRegularFile(path, true);
}

// Number of whole 142-byte entries of an open student history file.
long entryCount(std::FILE *f)
{
    if (std::fseek(f, 0, SEEK_END) != 0)
        return -1;
    long size = std::ftell(f);
    return size < 0 ? -1 : size / static_cast<long>(kStudentHistoryEntrySize);
}

bool writeEntryAt(std::FILE *f, long n, const StudentHistoryEntry &entry, const std::string &path)
{
    if (updateFault(path))
        return false;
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

// A write of a preparation or a validation that the disk refused: reported, nothing changed.
void reportRefusedRecord(
    Workspace &ws, const char *caption, const std::string &path, const std::string &reason)
{
    ws.platform.messageBox(MessageOwner::MainWindow, "Enregistrement impossible\r\n" + path + "\r\n" + reason,
        caption, MessageIcon::Error, MessageButtons::Ok);
}

constexpr const char *kPrepareCaption = "Brevet non enregistr\xC3\xA9";
constexpr const char *kValidateCaption = "Validation non enregistr\xC3\xA9"
                                         "e";

// Opens the card's brevet history file for update, creating it when it does not exist
// (and `create`). A missing file gives Missing when it is not created.
OpenedFile openHistory(Workspace &ws, std::string &path, bool create)
{
    path = historyFilePath(ws);
    if (path.empty()) {
        OpenedFile none;
        none.error = ENOENT;
        return none;
    }
    OpenedFile opened = openRegularFile(path, true);
    if (opened.status == FileOpenStatus::Missing && create) {
        if (!createHistoryFile(ws)) {
            opened.status = FileOpenStatus::Unreadable;
            opened.error = errno ? errno : EACCES;
            return opened;
        }
        path = historyFilePath(ws);
        opened = openRegularFile(path, true);
    }
    return opened;
}

std::string openFailureText(const OpenedFile &opened)
{
    return opened.status == FileOpenStatus::NotRegular ? std::string("Ce n'est pas un fichier")
                                                       : writeErrorText(opened.error);
}

// Records the preparation of `card` by the student file `studentFile` on disk: an entry
// appended to the student's history file and the card's history record naming it. Both
// are written, or neither (the entry is taken back when the record cannot be written);
// the card itself is changed by the caller only when this answers true.
bool recordPreparation(
    Workspace &ws, CardRecord &card, const std::string &studentFile, std::uint16_t &entryNo)
{
    StudentHistoryEntry entry;
    setFixedText(entry.title, fieldView(card, FieldTitle));
    setFixedText(entry.number, fieldView(card, FieldNumber));
    CalendarDate today = ws.platform.today();
    entry.preparedYear = static_cast<std::uint16_t>(today.year);
    entry.preparedMonth = static_cast<std::uint16_t>(today.month);
    entry.preparedDay = static_cast<std::uint16_t>(today.day);
    entry.preparedDayOfWeek = static_cast<std::uint16_t>(today.dayOfWeek);

    std::string historyPath;
    OpenedFile history = openHistory(ws, historyPath, true);
    if (history.status != FileOpenStatus::Ok) {
        reportRefusedRecord(ws, kPrepareCaption, historyPath.empty() ? ws.currentPath : historyPath,
            historyPath.empty() ? std::string("Fichier sans historique des brevets")
                                : openFailureText(history));
        return false;
    }
    history.file.reset();

    std::optional<std::string> studentPath = studentFilePath(ws.students, studentFile);
    if (!studentPath) {
        reportRefusedRecord(ws, kPrepareCaption, ansiToUtf8(studentFile), "Nom de fichier incorrect");
        return false;
    }
    bool created = false;
    OpenedFile student = openOrCreate(*studentPath, created);
    if (student.status != FileOpenStatus::Ok) {
        reportRefusedRecord(ws, kPrepareCaption, *studentPath, openFailureText(student));
        return false;
    }
    // The student's file gets back the size it had (a file made here is removed).
    auto takeBack = [&](long count) {
        std::fflush(student.file.get());
        if (count >= 0
            && ::ftruncate(fileno(student.file.get()), count * static_cast<long>(kStudentHistoryEntrySize))
                != 0)
            count = -1;
        student.file.reset();
        if (created)
            ::unlink(studentPath->c_str());
    };
    const long count = entryCount(student.file.get());
    // The card keeps the entry's number in 16 bits.
    if (count < 0 || count > 0xFFFF) {
        takeBack(count);
        reportRefusedRecord(ws, kPrepareCaption, *studentPath,
            count < 0 ? std::string("Erreur de lecture")
                      : std::string("Le fichier de l'\xC3\xA9l\xC3\xA8ve est plein"));
        return false;
    }
    BrevetHistoryRecord record;
    if (!readHistoryRecordAt(historyPath, card.sequenceNo, record)) {
        takeBack(count);
        reportRefusedRecord(ws, kPrepareCaption, historyPath, "Erreur de lecture");
        return false;
    }
    errno = 0;
    if (!writeEntryAt(student.file.get(), count, entry, *studentPath)
        || ::fsync(fileno(student.file.get())) != 0) {
        const int e = errno ? errno : EIO;
        takeBack(count);
        reportRefusedRecord(ws, kPrepareCaption, *studentPath, writeErrorText(e));
        return false;
    }
    setFixedText(record.studentFile, studentFile);
    record.studentEntry = static_cast<std::uint16_t>(count);
    errno = 0;
    if (!writeHistoryRecordAt(historyPath, card.sequenceNo, record)) {
        const int e = errno ? errno : EIO;
        takeBack(count);
        reportRefusedRecord(ws, kPrepareCaption, historyPath, writeErrorText(e));
        return false;
    }
    student.file.reset(); // written, flushed and synced above
    ws.historyBuffer = record;
    entryNo = static_cast<std::uint16_t>(count);
    return true;
}

// Records the validation of `card` on disk: its history record no longer names a student,
// and the student's entry of the preparation receives today's date. A history file or a
// student file that does not exist has nothing to record; one that exists but refuses the
// write makes the validation refused (false), with both files as they were.
bool recordValidation(Workspace &ws, const CardRecord &card)
{
    std::string historyPath;
    OpenedFile history = openHistory(ws, historyPath, false);
    if (history.status != FileOpenStatus::Ok && history.status != FileOpenStatus::Missing) {
        reportRefusedRecord(ws, kValidateCaption, historyPath, openFailureText(history));
        return false;
    }
    history.file.reset();
    const bool hasHistory = history.status == FileOpenStatus::Ok;

    // Without a history file nothing is recorded on disk. The card's student file name
    // came from a file: only a plain name of the class folder is opened.
    std::optional<std::string> studentPath
        = studentFilePath(ws.students, std::string(fieldView(card, FieldObtainedBy)));
    OpenedFile student;
    if (studentPath && hasHistory) {
        student = openRegularFile(*studentPath, true);
        if (student.status != FileOpenStatus::Ok && student.status != FileOpenStatus::Missing) {
            reportRefusedRecord(ws, kValidateCaption, *studentPath, openFailureText(student));
            return false;
        }
    }
    StudentHistoryEntry before, entry;
    bool dated = false;
    if (student.status == FileOpenStatus::Ok) {
        const long count = entryCount(student.file.get());
        if (count >= 0 && card.studentEntry < count
            && readEntryAt(student.file.get(), card.studentEntry, before)) {
            entry = before;
            CalendarDate today = ws.platform.today();
            entry.validatedYear = static_cast<std::uint16_t>(today.year);
            entry.validatedMonth = static_cast<std::uint16_t>(today.month);
            entry.validatedDay = static_cast<std::uint16_t>(today.day);
            entry.validatedDayOfWeek = static_cast<std::uint16_t>(today.dayOfWeek);
            errno = 0;
            if (!writeEntryAt(student.file.get(), card.studentEntry, entry, *studentPath)) {
                const int e = errno ? errno : EIO;
                writeEntryAt(student.file.get(), card.studentEntry, before, {});
                reportRefusedRecord(ws, kValidateCaption, *studentPath, writeErrorText(e));
                return false;
            }
            dated = true;
        }
    }
    if (hasHistory) {
        BrevetHistoryRecord record;
        bool ok = readHistoryRecordAt(historyPath, card.sequenceNo, record);
        int e = EIO;
        if (ok) {
            record.studentFile.fill(0);
            record.studentEntry = 0;
            errno = 0;
            ok = writeHistoryRecordAt(historyPath, card.sequenceNo, record);
            e = errno ? errno : EIO;
        }
        if (!ok) {
            if (dated)
                writeEntryAt(student.file.get(), card.studentEntry, before, {});
            reportRefusedRecord(ws, kValidateCaption, historyPath, writeErrorText(e));
            return false;
        }
        ws.historyBuffer = record;
    }
    return true;
}

} // namespace

void prepareBrevet(Workspace &ws)
{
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
    const std::string studentFile = studentFileName(ws.students, *student);
    const std::string question
        = "Brevet\r\n" + std::string(fieldView(*card, FieldTitle)) + "\r\npar\r\n" + studentFile;
    if (ws.platform.messageBox(MessageOwner::MainWindow, ansiToUtf8(question), "Confirmation Brevet",
            MessageIcon::Question, MessageButtons::YesNo)
        != MessageAnswer::Yes)
        return;

    // The card changes only once the student's file and the history record hold the
    // preparation: a refused write leaves the card as it was.
    std::uint16_t entryNo = 0;
    if (!recordPreparation(ws, *card, studentFile, entryNo))
        return;
    changeAvailability(ws.cards, *card, kAvailableBrevete);
    setFieldText(*card, FieldObtainedBy, studentFile);
    card->studentEntry = entryNo;
    card->brevetCount = static_cast<std::uint16_t>(card->brevetCount + 1);
    showCardAgain(ws);
}

void validateBrevet(Workspace &ws)
{
    commitBeforeWork(ws);
    if (refusedAsReadOnly(ws))
        return;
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

    if (!recordValidation(ws, *card))
        return;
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
    ws.studentDialogs.runStudentHistory(studentHistoryView(st));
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

} // namespace tav
