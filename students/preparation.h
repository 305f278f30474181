#pragma once
// The preparation ("Préparé") and the validation ("Valider") of a brevet on the disk: the
// student's history file and the card's record of the brevet history file change together,
// as one in-place transaction whose journal stands beside the history file. After a
// refused write the files are as they were; after a kill at any point, the next Open of
// the card file (completeBrevetJournal) leaves both changes written or neither.
#include "cards/card_list.h"
#include "platform/platform.h"
#include "students/brevet_history_record.h"
#include "students/student_records.h"

#include <cstdint>
#include <optional>
#include <string>

namespace tav {

// Why nothing was written: the file to name in the message and the reason, in the user's
// words (UTF-8).
struct BrevetRecordRefusal
{
    std::string path;
    std::string reason;
};

struct PreparationOutcome
{
    bool recorded = false;
    std::uint16_t entryNo = 0; // the student's new entry
    BrevetHistoryRecord record; // the card's history record as written
    BrevetRecordRefusal refusal; // when not recorded
};

// Records on the disk the preparation of `card` by the student whose history file is
// `studentFile` (Windows-1252, as the card names it), found at `studentPath` (nullopt: not
// a plain file name): `entry` is appended to the student's file (created empty when it does
// not exist) and the card's history record names the student and the entry (the history
// file of the card file at `cardPath` is created when it does not exist). Both, or neither:
// a student's file that does not exist is made by the transaction, and goes again when the
// preparation is refused or undone.
PreparationOutcome recordPreparation(const CardList &list, const std::string &cardPath,
    const CardRecord &card, const std::string &studentFile, const std::optional<std::string> &studentPath,
    const StudentHistoryEntry &entry);

struct ValidationOutcome
{
    bool recorded = false; // false: refused, nothing written
    bool historyWritten = false; // the history file exists and its record was emptied
    BrevetHistoryRecord record; // that record, when written
    BrevetRecordRefusal refusal;
};

// Records on the disk the validation of the brevet `card` prepared: its history record
// names nobody any more, and the student's entry of the preparation (in the file at
// `studentPath`, the file the card names) is dated `today`. Without a history file nothing
// is written and the validation is recorded all the same; without the student's file, or
// with an entry number beyond its end, only the history record changes. A file that exists
// but refuses the write makes the validation refused, both files as they were.
ValidationOutcome recordValidation(const CardList &list, const std::string &cardPath, const CardRecord &card,
    const std::optional<std::string> &studentPath, const CalendarDate &today);

// The journal of the preparations beside the history file at `historyPath`.
std::string brevetJournalPath(const std::string &historyPath);

enum class BrevetJournalState
{
    None, // no journal: nothing was interrupted
    Completed, // an interrupted preparation or validation is now written whole
    PutBack, // an interrupted refusal is now undone whole
    NotFollowed, // a journal this program did not leave (another user's, cut short...): left alone
    Failed, // a file refused the completion: the journal stays for the next Open
};

// At the Open of the card file at `cardPath`, before its cards are brought into line with
// the history file: completes what a preparation or a validation interrupted left.
BrevetJournalState completeBrevetJournal(const std::string &cardPath, int &error);

} // namespace tav
