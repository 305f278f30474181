/*
 * Records on disk that a student prepares or has validated a brevet, which touches both the
 * student's history file and the card's record in the brevet history file. recordPreparation and
 * recordValidation make their checks first, then hand their changes to a single commitInPlace with
 * a journal beside the history file. completeBrevetJournal deals with a journal left by an
 * interruption, accepting only changes of the shape these two write. The cards in memory are not
 * altered: the outcome carries the new record and, for a preparation, the entry number.
 */
#include "students/preparation.h"

#include "cards/card_file.h"
#include "common/ansi.h"
#include "common/file_io.h"
#include "common/file_lookup.h"
#include "common/in_place_transaction.h"
#include "common/record_write.h"
#include "students/brevet_history.h"

#include <unistd.h>

#include <cerrno>

namespace tav {
namespace {

// A preparation commits two changes, a validation one or two; completeBrevetJournal passes this
// number on when it takes up a journal.
constexpr std::size_t kJournalChanges = 2;

std::string openFailureText(const OpenedFile &opened)
{
    return opened.status == FileOpenStatus::NotRegular ? std::string("Ce n'est pas un fichier")
                                                       : writeErrorText(opened.error);
}

std::string readErrorText()
{
    return "Erreur de lecture";
}

// Reads at an absolute position, whatever the stream's own position is. A short read counts as a
// failure, and `entry` is then left as it was.
bool readEntryAt(std::FILE *f, std::uint64_t n, StudentHistoryEntry &entry, const std::string &path)
{
    std::array<std::uint8_t, kStudentHistoryEntrySize> bytes {};
    if (readFaultOnRead(path)
        || ::pread(fileno(f), bytes.data(), bytes.size(), static_cast<off_t>(n * kStudentHistoryEntrySize))
            != static_cast<ssize_t>(bytes.size()))
        return false;
    decodeStudentHistoryEntry(bytes.data(), entry);
    return true;
}

InPlaceChange studentChange(const std::string &path, std::uint64_t entryNo, const StudentHistoryEntry &entry)
{
    const auto bytes = encodeStudentHistoryEntry(entry);
    return { path, entryNo * kStudentHistoryEntrySize, { bytes.begin(), bytes.end() } };
}

// The number is widened before the multiplication, as the product can exceed 32 bits: record
// 3,000,000 starts at byte 6,051,000,000.
InPlaceChange historyChange(
    const std::string &path, std::uint32_t recordNo, const BrevetHistoryRecord &record)
{
    const auto bytes = encodeHistoryRecord(record);
    return { path, std::uint64_t { recordNo } * kHistoryRecordSize, { bytes.begin(), bytes.end() } };
}

// The history file of the card file, opened to see that it is there and readable.
OpenedFile openHistoryFile(const std::string &path)
{
    // An error here becomes Unreadable rather than Missing, so that recordPreparation refuses
    // instead of trying to create the file.
    if (const int e = fileOperationFault("open", path)) {
        OpenedFile refused;
        refused.status = FileOpenStatus::Unreadable;
        refused.error = e;
        return refused;
    }
    return openRegularFile(path, true);
}

// A student's history file as the class gives its name: the student's name (8 characters
// at most), ".", the class name (3 at most).
bool looksLikeStudentFile(const std::string &name)
{
    // Accepts ANNE.6B (dot at 4, two characters after it); refuses .6B, ANNE. and A.B.C.
    const std::size_t dot = name.find('.');
    return isPlainFileName(name) && dot != std::string::npos && dot >= 1 && dot <= 8
        && name.find('.', dot + 1) == std::string::npos && name.size() - dot - 1 >= 1
        && name.size() - dot - 1 <= 3;
}

} // namespace

// For example, ABC.TV0 gives .ABC.TV0.journal in the same folder. The name depends on the history
// path alone, so completeBrevetJournal finds the journal when it arrives at the same path.
std::string brevetJournalPath(const std::string &historyPath)
{
    return joinPath(folderOf(historyPath), "." + fileNameOf(historyPath) + ".journal");
}

PreparationOutcome recordPreparation(const CardList &list, const std::string &cardPath,
    const CardRecord &card, const std::string &studentFile, const std::optional<std::string> &studentPath,
    const StudentHistoryEntry &entry)
{
    PreparationOutcome out;
    auto refuse = [&out](const std::string &path, const std::string &reason) {
        out.refusal = { path, reason };
        return out;
    };

    // The history file, created when it does not exist.
    const std::string historyPath = historyFilePath(list, cardPath);
    if (historyPath.empty())
        return refuse(cardPath, "Fichier sans historique des brevets");
    OpenedFile history = openHistoryFile(historyPath);
    if (history.status == FileOpenStatus::Missing) {
        // Once created, the file is opened again, so the status test below covers both cases. A
        // failed creation ends in the same refusal, with its own error.
        if (const int e = createHistoryFileAt(list, historyPath)) {
            history.status = FileOpenStatus::Unreadable;
            history.error = e;
        } else
            history = openHistoryFile(historyPath);
    }
    if (history.status != FileOpenStatus::Ok)
        return refuse(historyPath, openFailureText(history));
    // Closed here because the reading and the commit below work from the path.
    history.file.reset();

    // A refusal from here on changes no record, but a history file just created stays, with its
    // empty records.
    if (!studentPath)
        return refuse(ansiToUtf8(studentFile), "Nom de fichier incorrect");
    // A student's file that does not exist is made by the transaction itself, once its
    // journal names it: an interruption never leaves an empty file behind.
    if (const int e = fileOperationFault("open", *studentPath))
        return refuse(*studentPath, writeErrorText(e));
    OpenedFile student = openRegularFile(*studentPath, true);
    if (student.status != FileOpenStatus::Ok && student.status != FileOpenStatus::Missing)
        return refuse(*studentPath, openFailureText(student));
    const bool create = student.status == FileOpenStatus::Missing;
    student.file.reset();
    // Entries count from 0, so the number of whole entries is also the number of the new one: with
    // 3 entries present, it becomes entry 3. 65535 is the last number that fits; a count of 65536
    // is refused.
    const std::uint64_t count = student.size / kStudentHistoryEntrySize;
    // The card keeps the entry's number in 16 bits.
    if (count > 0xFFFF)
        return refuse(*studentPath,
            "Le fichier de l'\xC3\xA9"
            "l\xC3\xA8ve est plein");
    // The present record is read first because the whole record is written back: only the
    // student's name and entry number change, and the two free texts must survive.
    BrevetHistoryRecord record;
    if (!readHistoryRecordAt(historyPath, card.sequenceNo, record) || readFaultOnRead(historyPath))
        return refuse(historyPath, readErrorText());
    setFixedText(record.studentFile, studentFile);
    record.studentEntry = static_cast<std::uint16_t>(count);

    InPlaceChange studentEntry = studentChange(*studentPath, count, entry);
    studentEntry.mayCreate = create;
    // Both changes go into one commit, since the history record refers to the entry being added:
    // written alone, it would point to an entry that is not there.
    const InPlaceResult written
        = commitInPlace({ studentEntry, historyChange(historyPath, card.sequenceNo, record) },
            brevetJournalPath(historyPath));
    if (written.error != 0)
        return refuse(written.failedPath, writeErrorText(written.error));
    // Set only after the commit succeeded, so that a caller can bring the card into line with what
    // is on the disk.
    out.recorded = true;
    out.entryNo = static_cast<std::uint16_t>(count);
    out.record = record;
    return out;
}

ValidationOutcome recordValidation(const CardList &list, const std::string &cardPath, const CardRecord &card,
    const std::optional<std::string> &studentPath, const CalendarDate &today)
{
    ValidationOutcome out;
    auto refuse = [&out](const std::string &path, const std::string &reason) {
        out.refusal = { path, reason };
        return out;
    };

    // Without a history file nothing is recorded on the disk (it is never created here).
    const std::string historyPath = historyFilePath(list, cardPath);
    OpenedFile history = historyPath.empty() ? OpenedFile {} : openHistoryFile(historyPath);
    if (history.status == FileOpenStatus::Missing) {
        // Answered as recorded though nothing was written; historyWritten is set only after a
        // commit and tells the two cases apart.
        out.recorded = true;
        return out;
    }
    if (history.status != FileOpenStatus::Ok)
        return refuse(historyPath, openFailureText(history));
    history.file.reset();

    // Holds the dated student entry, when there is one, and in every case the cleared history
    // record.
    std::vector<InPlaceChange> changes;
    // The card's student file name came from a file: only a plain name of the class folder
    // is opened. A student file that does not exist has no entry to date.
    if (studentPath) {
        if (const int e = fileOperationFault("open", *studentPath))
            return refuse(*studentPath, writeErrorText(e));
        OpenedFile student = openRegularFile(*studentPath, true);
        if (student.status != FileOpenStatus::Ok && student.status != FileOpenStatus::Missing)
            return refuse(*studentPath, openFailureText(student));
        // The entry is read whole and only its validation date replaced, so its title and
        // preparation date are kept. A card number at or past the count of whole entries has
        // nothing to date: with 3 entries, only 0 to 2 qualify.
        StudentHistoryEntry entry;
        if (student.status == FileOpenStatus::Ok
            && card.studentEntry < student.size / kStudentHistoryEntrySize
            && readEntryAt(student.file.get(), card.studentEntry, entry, *studentPath)) {
            entry.validatedYear = static_cast<std::uint16_t>(today.year);
            entry.validatedMonth = static_cast<std::uint16_t>(today.month);
            entry.validatedDay = static_cast<std::uint16_t>(today.day);
            entry.validatedDayOfWeek = static_cast<std::uint16_t>(today.dayOfWeek);
            changes.push_back(studentChange(*studentPath, card.studentEntry, entry));
        }
    }
    BrevetHistoryRecord record;
    if (!readHistoryRecordAt(historyPath, card.sequenceNo, record) || readFaultOnRead(historyPath))
        return refuse(historyPath, writeErrorText(EIO));
    // Releases the brevet from its student. The whole name is zeroed, not just its first
    // character; the two free texts go back as they were read.
    record.studentFile.fill(0);
    record.studentEntry = 0;
    changes.push_back(historyChange(historyPath, card.sequenceNo, record));

    const InPlaceResult written = commitInPlace(changes, brevetJournalPath(historyPath));
    if (written.error != 0)
        return refuse(written.failedPath, writeErrorText(written.error));
    out.recorded = true;
    out.historyWritten = true;
    out.record = record;
    return out;
}

BrevetJournalState completeBrevetJournal(const std::string &cardPath, int &error)
{
    error = 0;
    const std::string historyPath = historyFilePathAtLoad(cardPath);
    if (historyPath.empty())
        return BrevetJournalState::None;
    // A journal of a preparation changes one record of this history file and one entry of
    // a student's history file, nothing else.
    const std::string folder = folderOf(historyPath);
    // Decides whether a change found in the journal may touch a file. For the history file it must
    // be exactly one record on a record boundary: offset 4034 is record 2, offset 4035 is refused.
    auto allowed = [&](const std::string &path, std::uint64_t offset, std::size_t size) {
        if (folderOf(path) == folder && fileNameOf(path) == fileNameOf(historyPath))
            return size == kHistoryRecordSize && offset % kHistoryRecordSize == 0;
        // Never the card file nor one of its companions.
        const std::string name = fileNameOf(path);
        // Needed because a card file or companion such as ABC.TV1 also has the shape of a
        // student's file name. Letter case is ignored, so another spelling of these names is
        // refused too.
        if (folderOf(path) == folder) {
            if (sameFileNameIgnoringCase(name, fileNameOf(cardPath)))
                return false;
            for (char last : { '0', '1', '2' })
                if (sameFileNameIgnoringCase(name, fileNameOf(companionPath(cardPath, last))))
                    return false;
        }
        // The folder is left open here, since the class file may lie elsewhere than the card file.
        // The limit on the entry number matches the 16 bits recordPreparation allows.
        return looksLikeStudentFile(name) && size == kStudentHistoryEntrySize
            && offset % kStudentHistoryEntrySize == 0 && offset / kStudentHistoryEntrySize <= 0xFFFF;
    };
    const std::string journalPath = brevetJournalPath(historyPath);
    const InPlaceJournalOutcome outcome
        = completeInPlaceJournal(journalPath, allowed, kJournalChanges, kHistoryRecordSize);
    // Handed on whatever the state, so the caller can report it along with the state answered.
    error = outcome.error;
    switch (outcome.state) {
    case InPlaceJournalState::None:
        return BrevetJournalState::None;
    case InPlaceJournalState::Completed:
        return BrevetJournalState::Completed;
    case InPlaceJournalState::PutBack:
        return BrevetJournalState::PutBack;
    case InPlaceJournalState::NotFollowed:
        return BrevetJournalState::NotFollowed;
    // Leaves the switch for the final return, which also answers Failed for a state not listed
    // here.
    case InPlaceJournalState::Failed:
        break;
    }
    return BrevetJournalState::Failed;
}

} // namespace tav
