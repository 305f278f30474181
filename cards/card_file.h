#pragma once
// The card file on disk: the header and the cards (407-byte records), the file's
// offerers (37-byte records, last character of the name "1") and the card-offerer links
// (18-byte records, last character "2"), with the backups "bak", "ba1" and "ba2" that
// each save leaves of the previous version.
#include "cards/card_list.h"
#include "common/progress.h"
#include "common/safe_file.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace tav {

// More records than this show the progress window while a card file loads.
inline constexpr std::uint32_t kLoadProgressThreshold = 120;

// The path with the last character of its file name replaced by `last` ("x.tvg" -> "x.tv1").
std::string companionPath(const std::string &cardPath, char last);
// The path with the last three characters of its file name replaced ("x.tvg" -> "x.bak").
std::string backupPath(const std::string &path, const char *three);

// The companion files of a card file, as they are found on disk (an existing file whose
// name differs only by letter case is taken, unless it is the companion of another card
// file of that letter case in the same folder).
std::string offerersFilePath(const std::string &cardPath);
std::string linksFilePath(const std::string &cardPath);

// The card file keeps 16-bit card numbers: no file holds more cards than this.
inline constexpr std::uint32_t kMaxCards = 65535;

// The journal a save of the three files leaves while it puts them in place.
std::string saveJournalPath(const std::string &cardPath);
// Before a card file is read: completes (or undoes) the renames an interrupted save left to
// do, so that the card file, its two companions and their backups are one version, and
// removes the temporary files of an interrupted save (see Transaction::recover).
// `alsoWritten` are the other files a save may put in place with the three (a Save As's
// history copy), without backups.
Transaction::Recovery completeInterruptedSave(
    const std::string &cardPath, const std::vector<std::string> &alsoWritten = {});

enum class CardFileRead
{
    Ok,
    CannotOpen, // missing card file
    Unreadable, // the card file, or a companion, exists but cannot be read (see the report)
    NoCard, // no header or no card, or not a regular file: not a card file this program writes
    ReadError, // the file could not be read to its end
    TooManyCards, // more than kMaxCards cards
};

// What a read found besides its result: the file that could not be read, and the French
// warnings (UTF-8) about damaged companions, saying what was read of them.
struct CardFileReadReport
{
    std::string failedPath;
    int error = 0;
    std::vector<std::string> warnings;
};

// Reads the card file at `path` and its two companions into `out`, which is replaced
// only when the read succeeds. Above kLoadProgressThreshold records the progress window
// is opened, captioned with the path, and left open for the stages that follow; it is
// closed when the read fails. Links that name a card or an offerer that does not exist
// are dropped; the links of each card are gathered in one run. The sorted order is not
// built (see rebuildOrderFromRanks); currentCard is the first card.
CardFileRead readCardFile(
    const std::string &path, CardList &out, Progress &progress, CardFileReadReport *report = nullptr);

// Chains the cards in the sorted order their saved ranks levelRank[0] give, in linear
// time; when the ranks are not each of 1..cardCount exactly once, the sorted order is the
// file order. Counts the cards; the current card becomes the first of the sorted order.
void rebuildOrderFromRanks(CardList &list, Progress &progress);

struct CardFileWrite
{
    bool ok = true;
    std::string failedPath; // the file that could not be written
    int error = 0; // its system error
};

// Writes the open file under `path`: numbers the links, the cards (fileRecordNo,
// firstLinkNo) and the offerers, then writes the three files. Each goes to a temporary
// file first; the files are put in place only when all three were written, so that a
// failure leaves the previous versions whole. `alsoWrite`, when given, adds files of its
// own to the same transaction once the three are written (they are put in place with them,
// all or nothing); what it answers is the write's result when it fails.
using AlsoWritten = std::function<CardFileWrite(Transaction &)>;
CardFileWrite writeCardFile(CardList &list, const std::string &path, const AlsoWritten &alsoWrite = {});

} // namespace tav
