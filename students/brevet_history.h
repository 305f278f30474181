#pragma once
// The brevet history file beside a card file: one 2017-byte record per card, at the
// card's sequenceNo, read into and written from a record the caller holds. The file is
// opened and closed by each operation. A record beyond the end of a short file reads as
// empty and is written at the next write.
#include "cards/availability.h"
#include "cards/card_file.h"
#include "cards/card_list.h"
#include "common/progress.h"
#include "common/safe_file.h"
#include "students/brevet_history_record.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace tav {

// Availability texts the history file gives a card (Windows-1252).

// Names of the history file of a card file: its base name + ".TV0" (set at load),
// + ".tv0" (set by Save As); the file created is the card file's path with its last
// character replaced by "0".
std::string historyFileNameAtLoad(const std::string &cardPath);
std::string historyFileNameAtSaveAs(const std::string &cardPath);
std::string createdHistoryFilePath(const std::string &cardPath);

// Path of the history file named by the header's historyFileName, in the card file's
// folder, looked up as every companion of the card file is: the file the card file's own
// path gives (its last character replaced by "0") when the header names it in any letter
// case, else the file the header names; the exact name first, then the same name in
// another letter case unless a twin of the card file in another letter case stands in the
// folder. Once nothing is found, the path the file is created under. Empty when the card
// file has no history file yet, the header names something that is not a plain file name,
// or the name designates the card file itself. A base name too long for the header's 12
// characters is taken from the card file's path.
std::string historyFilePath(const CardList &list, const std::string &cardPath);
// The same lookup for the name an Open gives the history file (base name + ".TV0").
std::string historyFilePathAtLoad(const std::string &cardPath);

// Creates the history file at `path` (as historyFilePath gives it) with one empty record
// for each sequenceNo from 0 to that of the last card in file order. A file that exists is
// never replaced. 0, or the system error (EEXIST for a file that exists).
int createHistoryFileAt(const CardList &list, const std::string &path);
// createHistoryFileAt under historyFilePath: false when nothing was created (the card
// file has no history file name yet, or a file of that name exists).
bool createHistoryFile(const CardList &list, const std::string &cardPath);
// Writes `record` as the record of the current card, with one positioned write synced to
// the disk. A card whose sequenceNo lies beyond the end of the file is renumbered to the
// next free record (or the first one after it that no other card has), and the card file
// is then marked modified so that the new number is saved. The file is created only when
// it does not exist; 0, or the system error when it cannot be opened, created or written.
int writeHistoryRecord(CardList &list, const std::string &cardPath, const BrevetHistoryRecord &record);
// Reads the record of `card` into `record`: 0, or the system error when the file
// cannot be opened (the buffer is then unchanged). Only a missing file is created.
int readHistoryRecord(
    const CardList &list, const std::string &cardPath, const CardRecord &card, BrevetHistoryRecord &record);
// After a load: names the history file after the card file (".TV0") and brings every
// card's obtainedBy and availability into line with its record. 0, or the system error
// when the history file cannot be opened (the cards then stay as the card file has them).
int reconcileHistory(CardList &list, const std::string &cardPath, Progress &progress);
// After Save As under a new name: copies the old history file to the new name, or creates
// a history file of empty records when the old one does not exist. An old file that exists
// but cannot be read is not replaced: the system error is answered (0 on success).
int copyHistoryFile(const CardList &list, const std::string &cardPath, const std::string &oldPath);
// The same copy (or file of empty records) added to `transaction`, to be put in place with
// its other files: answers 0, or the system error of an old history file that exists but
// cannot be read (nothing is added then); `written` tells whether the copy could be written.
int addHistoryCopy(Transaction &transaction, const CardList &list, const std::string &cardPath,
    const std::string &oldPath, CardFileWrite &written);
// The files a Save As under `cardPath` may write its history copy to (for the recovery of an
// interrupted Save As).
std::vector<std::string> historyCopyPaths(const std::string &cardPath);

// Record access by number in a history file. A record beyond the end reads as empty;
// writing beyond the end pads the file with empty records, and a record goes out with one
// positioned write synced to the disk. False when the file cannot be opened (it is never
// created here) or written, errno then telling why.
std::uint32_t historyRecordCount(const std::string &path); // 0 when the file is missing
bool readHistoryRecordAt(const std::string &path, std::uint32_t n, BrevetHistoryRecord &record);
bool writeHistoryRecordAt(const std::string &path, std::uint32_t n, const BrevetHistoryRecord &record);

// The availability mark (listedFlag of field 6): one card per distinct availability text
// carries it. When a card changes its availability, a mark it carries passes to the first
// other card, in file order, with the old text (or disappears with that value), and the
// card takes the mark of its new text when no card carries it. For many changes in one
// walk of the file: the index is made at the first change only, and each change then
// costs a logarithm of the card count rather than a walk of the file.
class AvailabilityMarks
{
public:
    explicit AvailabilityMarks(CardList &list);
    // `position` is the card's place in file order (0 for the first card).
    void change(CardRecord &card, std::size_t position, std::string_view newText);

private:
    // The cards holding one text: their places in file order, smallest first (a place
    // whose card no longer holds the text is dropped when it comes first), and the number
    // of them that carry the text's mark.
    struct Holders
    {
        std::vector<std::uint32_t> places; // a heap, smallest on top
        int marks = 0;
    };
    void index();
    Holders &holdersOf(std::string_view text);
    void addHolder(Holders &holders, std::uint32_t place);

    CardList &list_;
    bool indexed_ = false;
    std::vector<CardRecord *> cards_; // file order
    std::unordered_map<std::string, Holders> holders_;
};

// One change of availability with the hand-over of the mark (two walks of the file).
void changeAvailability(CardList &list, CardRecord &card, std::string_view newText);

} // namespace tav
