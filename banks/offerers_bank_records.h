#pragma once
// The offerers bank (".tmc", 41-byte records, one offerer each) and its index (same name
// with the last character "0", 16-byte records, one directed link between two offerers
// each), with their in-memory form, their reader and their writer.
//
// In memory the offerers keep the file order and the links keep the index order, the links
// of one offerer forming one run that its firstLink designates. The pointers are rebuilt by
// the reader from the numbers stored on disk; the writer renumbers the offerers 1..n and
// takes the links' numbers from their offerers.
#include "common/safe_file.h"

#include <array>
#include <cstdint>
#include <list>
#include <string>
#include <string_view>
#include <vector>

namespace tav {

constexpr std::size_t kBankOffererSize = 41;
constexpr std::size_t kOffererLinkSize = 16;
constexpr std::size_t kBankOffererNameSize = 31;

struct OffererLink;

struct BankOfferer
{
    std::array<char, kBankOffererNameSize> name {};
    std::uint16_t number = 0; // position in the bank file, from 1
    OffererLink *firstLink = nullptr; // first link of this offerer's run, none without links
};

struct OffererLink
{
    BankOfferer *from = nullptr;
    BankOfferer *to = nullptr;
    std::uint16_t fromNumber = 0;
    std::uint16_t toNumber = 0;
};

// The bank and its links. The lists own their nodes, whose addresses stay valid while the
// lists live (moving a bank keeps them); copying is refused because it would break the links.
struct OffererBank
{
    OffererBank() = default;
    OffererBank(const OffererBank &) = delete;
    OffererBank &operator=(const OffererBank &) = delete;
    OffererBank(OffererBank &&) = default;
    OffererBank &operator=(OffererBank &&) = default;

    std::list<BankOfferer> offerers; // file order
    std::list<OffererLink> links; // index order, one run per `from`

    // The offerer of that exact name (byte for byte), none when absent.
    BankOfferer *find(std::string_view name);
    // Appends an offerer at the end of the bank; its number is set by the next write.
    BankOfferer &append(std::string_view name);
    // Adds a link from -> to at the end of from's run (a new run at the end of the list
    // when `from` has none yet), keeping every run contiguous.
    OffererLink &addLink(BankOfferer &from, BankOfferer &to);
    // Numbers the offerers 1..n in list order and gives each link its offerers' numbers.
    void renumber();
    void clear();
};

std::array<std::uint8_t, kBankOffererSize> encodeBankOfferer(const BankOfferer &offerer);
// Reads a record image; firstLink is left empty and the name NUL-terminated within its field.
void decodeBankOfferer(const std::uint8_t *bytes, BankOfferer &offerer);
std::array<std::uint8_t, kOffererLinkSize> encodeOffererLink(const OffererLink &link);
// Reads a record image; from and to are left empty.
void decodeOffererLink(const std::uint8_t *bytes, OffererLink &link);

// The index path of a bank: its last character replaced by "0".
std::string offererIndexPath(const std::string &bankPath);
// The index of the bank at `bankPath` as it is found on disk, by the rule of every
// companion (an existing file whose name differs only by letter case is taken); empty when
// the index would be the bank itself (a bank whose name ends in "0"): such a bank has no
// index, which is neither read nor written.
std::string offererIndexFilePath(const std::string &bankPath);
// The journal a save of the bank and its index leaves while it puts them in place.
std::string offererBankJournalPath(const std::string &bankPath);
// Before a bank is read: completes (or undoes) an interrupted save of the bank and its index
// and removes the temporary files it left (see Transaction::recover).
Transaction::Recovery completeInterruptedBankSave(const std::string &bankPath);

enum class OffererBankStatus
{
    Ok,
    Missing, // the bank file does not exist or cannot be opened
    BadSize, // the bank file's size is not a multiple of 41
    BadIndexSize, // the index file's size is not a multiple of 16 (the bank was read)
    ReadError,
};

// Reads the bank and its index into `bank`, which is replaced only on Ok or BadIndexSize.
// A missing index gives a bank without links; an index with an incomplete last record
// gives the links of its complete records and BadIndexSize. Links that name a number
// missing from the bank are dropped. `bankBytes` receives the bank file's size.
OffererBankStatus readOffererBank(
    const std::string &bankPath, OffererBank &bank, std::uint32_t *bankBytes = nullptr);

// The byte images of both files, with the numbers the records hold (see renumber).
std::vector<std::uint8_t> encodeOffererBankFile(const OffererBank &bank);
std::vector<std::uint8_t> encodeOffererIndexFile(const OffererBank &bank);

// What a write of the bank and its index led to.
struct OffererBankWrite
{
    bool ok = true;
    std::string failedPath; // the file that could not be written
    int error = 0; // its system error
};

// Renumbers the bank, then writes the bank and its index: both go to temporary files and
// are put in place together as one transaction (with its journal), so that a failure or an
// interruption leaves the previous pair whole, or the new pair whole. A bank without an
// index of its own (see offererIndexFilePath) is written alone.
OffererBankWrite writeOffererBankFiles(const std::string &bankPath, OffererBank &bank);
// The same, answering only whether both files were written.
bool writeOffererBank(const std::string &bankPath, OffererBank &bank);

} // namespace tav
