/*
 * Keeps the offerers and their links in memory and moves them to and from a pair of files, the
 * bank and its index. In memory a link points at its two offerers and an offerer at the first link
 * of its run; on disk only offerer numbers remain. Reading therefore loads the offerers first and
 * resolves each link through their numbers, and writing renumbers before it encodes. Both files
 * are replaced through one journalled transaction, which completeInterruptedBankSave can finish
 * later from the same journal path and file list.
 */
#include "banks/offerers_bank_records.h"

#include "cards/card_record.h"
#include "common/file_io.h"
#include "common/file_lookup.h"
#include "common/safe_file.h"

#include <cstring>
#include <iterator>
#include <unordered_map>

namespace tav {
namespace { } // namespace

BankOfferer *OffererBank::find(std::string_view name)
{
    for (BankOfferer &o : offerers)
        if (fixedText(o.name) == name)
            return &o;
    return nullptr;
}

BankOfferer &OffererBank::append(std::string_view name)
{
    BankOfferer &o = offerers.emplace_back();
    setFixedText(o.name, name);
    // Numbers count from 1, as the size already includes the new offerer. This one is provisional:
    // renumber assigns it again from list order before a save.
    o.number = static_cast<std::uint16_t>(offerers.size());
    return o;
}

OffererLink &OffererBank::addLink(BankOfferer &from, BankOfferer &to)
{
    // The new link goes right after the last link of from's run.
    auto at = links.end();
    if (from.firstLink) {
        auto it = links.begin();
        // There is no test for the end here: firstLink must point at a link that is in this list.
        // Whoever removes a run's first link has to move or clear firstLink as well.
        while (&*it != from.firstLink)
            ++it;
        // With the links A-B, A-C, B-A, a new link A-D goes in before B-A, which keeps A's run in
        // one piece.
        while (it != links.end() && it->from == &from)
            ++it;
        at = it;
    }
    OffererLink &link = *links.insert(at, OffererLink { &from, &to, from.number, to.number });
    if (!from.firstLink)
        from.firstLink = &link;
    return link;
}

void OffererBank::renumber()
{
    std::uint16_t n = 0;
    for (BankOfferer &o : offerers)
        o.number = ++n;
    // The links copy their numbers from the offerers, so this loop has to follow the one above. An
    // end without an offerer gets 0, a number that loop starts above.
    for (OffererLink &l : links) {
        l.fromNumber = l.from ? l.from->number : 0;
        l.toNumber = l.to ? l.to->number : 0;
    }
}

void OffererBank::clear()
{
    // Links hold raw pointers to offerers, so they go first and none is left pointing at a removed
    // one.
    links.clear();
    offerers.clear();
}

std::array<std::uint8_t, kBankOffererSize> encodeBankOfferer(const BankOfferer &offerer)
{
    std::array<std::uint8_t, kBankOffererSize> b {};
    std::memcpy(b.data() + 4, offerer.name.data(), kBankOffererNameSize);
    // firstLink has no place in the record; readOffererBank finds it again from the index.
    writeU16(b.data() + 35, offerer.number);
    return b;
}

void decodeBankOfferer(const std::uint8_t *bytes, BankOfferer &offerer)
{
    readTextField(bytes + 4, kBankOffererNameSize, offerer.name.data());
    offerer.number = readU16(bytes + 35);
    offerer.firstLink = nullptr;
}

std::array<std::uint8_t, kOffererLinkSize> encodeOffererLink(const OffererLink &link)
{
    // The first 12 bytes stay zero; the two numbers are all that is stored of a link.
    std::array<std::uint8_t, kOffererLinkSize> b {};
    writeU16(b.data() + 12, link.fromNumber);
    writeU16(b.data() + 14, link.toNumber);
    return b;
}

void decodeOffererLink(const std::uint8_t *bytes, OffererLink &link)
{
    // The numbers alone say nothing about addresses, so the pointers stay null until the caller
    // has looked both numbers up.
    link.from = link.to = nullptr;
    link.fromNumber = readU16(bytes + 12);
    link.toNumber = readU16(bytes + 14);
}

std::string offererIndexPath(const std::string &bankPath)
{
    if (bankPath.empty())
        return bankPath;
    std::string index = bankPath;
    // "BANK.TMC" becomes "BANK.TM0". The test above is needed because back() requires a text that
    // is not empty.
    index.back() = '0';
    return index;
}

std::string offererIndexFilePath(const std::string &bankPath)
{
    if (bankPath.empty())
        return {};
    const std::string index = resolveCompanion(bankPath, fileNameOf(offererIndexPath(bankPath)));
    // A bank whose name already ends in "0" would be its own index, and saving the links would
    // then overwrite the offerers. Comparing the targets also catches two different paths that
    // lead to one file. An empty result means that the bank has no index.
    if (index == bankPath || SafeFile::targetOf(index) == SafeFile::targetOf(bankPath))
        return {};
    return index;
}

std::string offererBankJournalPath(const std::string &bankPath)
{
    return joinPath(folderOf(bankPath), "." + fileNameOf(bankPath) + ".journal");
}

namespace {

std::vector<Transaction::Target> bankFiles(const std::string &bankPath, const std::string &indexPath)
{
    // The bank is always first and the index, if there is one, second; writeOffererBankFiles picks
    // them by position.
    std::vector<Transaction::Target> files { { bankPath, {} } };
    if (!indexPath.empty())
        files.push_back({ indexPath, {} });
    return files;
}

} // namespace

// readOffererBank does not call this, so a caller that wants an interrupted save finished has to
// run it before reading.
Transaction::Recovery completeInterruptedBankSave(const std::string &bankPath)
{
    return Transaction::recover(
        offererBankJournalPath(bankPath), bankFiles(bankPath, offererIndexFilePath(bankPath)));
}

OffererBankStatus readOffererBank(const std::string &bankPath, OffererBank &bank, std::uint32_t *bankBytes)
{
    std::vector<std::uint8_t> bytes;
    switch (readWholeFile(bankPath, bytes)) {
    case WholeFileRead::Missing:
        return OffererBankStatus::Missing;
    case WholeFileRead::Error:
        return OffererBankStatus::ReadError;
    case WholeFileRead::Ok:
        break;
    }
    if (bytes.size() % kBankOffererSize != 0)
        return OffererBankStatus::BadSize;

    OffererBank loaded;
    std::unordered_map<std::uint16_t, BankOfferer *> byNumber;
    for (std::size_t at = 0; at < bytes.size(); at += kBankOffererSize) {
        BankOfferer &o = loaded.offerers.emplace_back();
        decodeBankOfferer(bytes.data() + at, o);
        // try_emplace leaves an existing entry alone, so a repeated number keeps leading to its
        // first offerer.
        byNumber.try_emplace(o.number, &o); // the first offerer of a number, as a walk from the head finds it
    }

    OffererBankStatus status = OffererBankStatus::Ok;
    std::vector<std::uint8_t> index;
    const std::string indexPath = offererIndexFilePath(bankPath);
    // A bank without an index is still valid and simply has no links, whereas an index that exists
    // but cannot be read fails the whole load.
    switch (indexPath.empty() ? WholeFileRead::Missing : readWholeFile(indexPath, index)) {
    case WholeFileRead::Missing:
        index.clear();
        break;
    case WholeFileRead::Error:
        return OffererBankStatus::ReadError;
    case WholeFileRead::Ok:
        if (index.size() % kOffererLinkSize != 0)
            status = OffererBankStatus::BadIndexSize;
        break;
    }
    // An offerer's links must form one run. An index whose links of one offerer are split
    // (not written by this program) gets them joined at the place of the first one, in
    // their file order, so that no link is lost to the walks along a run.
    std::unordered_map<const BankOfferer *, std::list<OffererLink>::iterator> runEnd;
    // After a bad index size the whole records are still used and an incomplete one at the end is
    // ignored; the bank is filled and the status reports the problem.
    for (std::size_t at = 0; at + kOffererLinkSize <= index.size(); at += kOffererLinkSize) {
        OffererLink link;
        decodeOffererLink(index.data() + at, link);
        auto from = byNumber.find(link.fromNumber);
        auto to = byNumber.find(link.toNumber);
        if (from == byNumber.end() || to == byNumber.end())
            continue; // the index does not belong to this bank
        link.from = from->second;
        link.to = to->second;
        auto end = runEnd.find(link.from);
        if (end == runEnd.end()) {
            auto kept = loaded.links.insert(loaded.links.end(), link);
            link.from->firstLink = &*kept;
            runEnd.emplace(link.from, kept);
        } else
            end->second = loaded.links.insert(std::next(end->second), link);
    }

    // Offerers and links point at each other inside loaded, so its contents are moved, not copied.
    // Earlier returns leave the caller's bank untouched.
    bank = std::move(loaded);
    if (bankBytes)
        *bankBytes = static_cast<std::uint32_t>(bytes.size());
    return status;
}

std::vector<std::uint8_t> encodeOffererBankFile(const OffererBank &bank)
{
    std::vector<std::uint8_t> bytes;
    bytes.reserve(bank.offerers.size() * kBankOffererSize);
    for (const BankOfferer &o : bank.offerers) {
        auto b = encodeBankOfferer(o);
        bytes.insert(bytes.end(), b.begin(), b.end());
    }
    return bytes;
}

std::vector<std::uint8_t> encodeOffererIndexFile(const OffererBank &bank)
{
    std::vector<std::uint8_t> bytes;
    bytes.reserve(bank.links.size() * kOffererLinkSize);
    for (const OffererLink &l : bank.links) {
        auto b = encodeOffererLink(l);
        bytes.insert(bytes.end(), b.begin(), b.end());
    }
    return bytes;
}

OffererBankWrite writeOffererBankFiles(const std::string &bankPath, OffererBank &bank)
{
    // This must come before both encoders: the index refers to offerers by number, and the two
    // images have to agree on them. It also changes the caller's bank, even if the save then
    // fails.
    bank.renumber();
    const std::vector<std::uint8_t> offerers = encodeOffererBankFile(bank);
    const std::vector<std::uint8_t> links = encodeOffererIndexFile(bank);
    // The index holds the bank's numbers: both files are written whole before either is
    // put in place, and they are put in place together, so that a failure leaves the
    // previous pair as it was and an interruption is completed at the next load.
    OffererBankWrite result;
    auto failWith = [&result](const SafeFile &f) {
        result.ok = false;
        result.failedPath = f.path();
        result.error = f.error();
        return result;
    };
    const std::vector<Transaction::Target> files = bankFiles(bankPath, offererIndexFilePath(bankPath));
    Transaction transaction(offererBankJournalPath(bankPath));
    SafeFile &bankFile = transaction.add(files[0].path);
    if (!bankFile.open() || !bankFile.write(offerers.data(), offerers.size()))
        return failWith(bankFile);
    if (files.size() > 1) {
        SafeFile &indexFile = transaction.add(files[1].path);
        if (!indexFile.open() || !indexFile.write(links.data(), links.size()))
            return failWith(indexFile);
    }
    // commit returns the file that failed, or null when the files are in place.
    if (SafeFile *failed = transaction.commit())
        return failWith(*failed);
    return result;
}

bool writeOffererBank(const std::string &bankPath, OffererBank &bank)
{
    // Only success or failure is passed on; callers that need the failed path or the error use
    // writeOffererBankFiles.
    return writeOffererBankFiles(bankPath, bank).ok;
}

} // namespace tav
