#include "cards/card_file.h"

#include "common/file_io.h"

#include "cards/sort_order.h"
#include "common/file_lookup.h"
#include "common/safe_file.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <iterator>
#include <memory>
#include <optional>
#include <vector>

namespace tav {
namespace {

// A companion named like the card file itself (a card file whose name ends in "1" or
// "2") would overwrite it: such a companion is neither read nor written.
bool isCardFileItself(const std::string &companion, const std::string &cardPath)
{
    return companion == cardPath;
}

std::string plural(std::size_t n, const char *one, const char *many)
{
    return std::to_string(n) + " " + (n > 1 ? many : one);
}

// The bytes of a companion file. A missing one gives nothing; an unreadable one stops the
// read (false, with the report filled); a damaged one (not a regular file, or cut in the
// middle of a record) gives its whole records and a warning naming it.
bool readCompanion(const std::string &path, std::size_t recordSize, const char *one, const char *many,
    std::vector<std::uint8_t> &bytes, CardFileReadReport &report)
{
    int error = 0;
    switch (readWholeFile(path, bytes, error)) {
    case FileOpenStatus::Ok:
        break;
    case FileOpenStatus::Missing:
        bytes.clear();
        return true;
    case FileOpenStatus::NotRegular:
        bytes.clear();
        report.warnings.push_back("Fichier endommag\xC3\xA9\r\n" + path
            + "\r\nCe n'est pas un fichier : aucun " + std::string(one) + " lu");
        return true;
    case FileOpenStatus::Unreadable:
        report.failedPath = path;
        report.error = error;
        return false;
    }
    if (const std::size_t rest = bytes.size() % recordSize) {
        const std::size_t whole = bytes.size() / recordSize;
        report.warnings.push_back("Fichier endommag\xC3\xA9\r\n" + path + "\r\n"
            + (whole == 0 ? "aucun " + std::string(one) + " lu"
                          : plural(whole, one, many) + " lu" + (whole > 1 ? "s" : ""))
            + ", " + plural(rest, "octet", "octets") + " en fin de fichier ignor\xC3\xA9"
            + (rest > 1 ? "s" : ""));
        bytes.resize(whole * recordSize);
    }
    return true;
}

void readOfferers(const std::vector<std::uint8_t> &bytes, CardList &list, Progress &progress)
{
    const std::size_t count = bytes.size() / kFileOffererSize; // whole records only
    if (count == 0)
        return;
    progress.startProgress("Chargement des offreurs", static_cast<std::uint32_t>(count));
    for (std::size_t i = 0; i < count; ++i) {
        auto o = std::make_unique<FileOfferer>();
        decodeFileOfferer(bytes.data() + i * kFileOffererSize, *o);
        list.appendOfferer(std::move(o));
        progress.stepProgress();
    }
}

std::vector<CardOffererLink *> readLinks(const std::vector<std::uint8_t> &bytes, Progress &progress)
{
    std::vector<CardOffererLink *> links;
    const std::size_t count = bytes.size() / kCardOffererLinkSize;
    if (count == 0)
        return links;
    progress.startProgress("Chargement de l'index des Offreurs", static_cast<std::uint32_t>(count));
    links.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        auto *l = new CardOffererLink;
        decodeCardOffererLink(bytes.data() + i * kCardOffererLinkSize, *l);
        links.push_back(l);
        progress.stepProgress();
    }
    return links;
}

// Gives each link its card (by fileRecordNo) and its offerer (by number), drops the links
// that name neither, and chains the rest with the links of one card contiguous, in the
// order of their first appearance. Both numbers are 16-bit, so they index vectors; a
// number held by two cards or two offerers names the first of them.
void attachLinks(CardList &list, std::vector<CardOffererLink *> links, Progress &progress)
{
    if (links.empty())
        return;
    progress.startProgress("Régénération de l'index des offreurs", links.back()->linkNo);

    constexpr std::size_t kNumbers = 0x10000;
    std::vector<CardRecord *> cardByNo(kNumbers, nullptr);
    for (CardRecord *c : list.cards())
        if (!cardByNo[c->fileRecordNo])
            cardByNo[c->fileRecordNo] = c;
    std::vector<FileOfferer *> offererByNo(kNumbers, nullptr);
    for (FileOfferer *o : list.offerers())
        if (!offererByNo[o->number])
            offererByNo[o->number] = o;

    // Each card met gets the number of its run (in the order of first appearance); the
    // links are then placed run after run, each run in chain order.
    constexpr std::uint32_t kNoRun = 0xFFFFFFFF;
    std::vector<std::uint32_t> runOfCard(kNumbers, kNoRun);
    std::vector<std::uint32_t> runSize;
    std::vector<std::uint32_t> runOfLink(links.size(), kNoRun);
    for (std::size_t i = 0; i < links.size(); ++i) {
        progress.stepProgress();
        CardOffererLink *l = links[i];
        CardRecord *card = cardByNo[l->cardNo];
        FileOfferer *offerer = offererByNo[l->offererNo];
        if (!card || !offerer) {
            delete l;
            links[i] = nullptr;
            continue;
        }
        l->card = card;
        l->offerer = offerer;
        std::uint32_t &run = runOfCard[l->cardNo];
        if (run == kNoRun) {
            run = static_cast<std::uint32_t>(runSize.size());
            runSize.push_back(0);
        }
        ++runSize[run];
        runOfLink[i] = run;
    }
    std::vector<std::uint32_t> runStart(runSize.size() + 1, 0);
    for (std::size_t r = 0; r < runSize.size(); ++r)
        runStart[r + 1] = runStart[r] + runSize[r];
    std::vector<CardOffererLink *> chain(runStart.back());
    for (std::size_t i = 0; i < links.size(); ++i)
        if (links[i])
            chain[runStart[runOfLink[i]]++] = links[i];
    for (CardOffererLink *l : chain) {
        if (!l->card->offererLinks)
            l->card->offererLinks = l;
        list.appendLink(std::unique_ptr<CardOffererLink>(l));
    }
}

} // namespace

std::string companionPath(const std::string &cardPath, char last)
{
    std::string name = fileNameOf(cardPath);
    if (name.empty())
        return cardPath;
    name.back() = last;
    return joinPath(folderOf(cardPath), name);
}

std::string backupPath(const std::string &path, const char *three)
{
    std::string name = fileNameOf(path);
    const std::string suffix(three);
    // Only the file name changes, never its folder.
    name = name.size() >= suffix.size() ? name.substr(0, name.size() - suffix.size()) + suffix : suffix;
    return joinPath(folderOf(path), name);
}

std::string offerersFilePath(const std::string &cardPath)
{
    return resolveCompanion(cardPath, fileNameOf(companionPath(cardPath, '1')));
}
std::string linksFilePath(const std::string &cardPath)
{
    return resolveCompanion(cardPath, fileNameOf(companionPath(cardPath, '2')));
}

namespace {

// The files a save writes, each with its backup, as found on disk for the card file at
// path: the card file, then its offerers and its links (left out when one would be the card
// file itself). The companions are looked up together, then their backups.
struct SavedFiles
{
    std::vector<Transaction::Target> targets;
    std::size_t offerers = 0, links = 0; // their places among the targets (0: not written)
};

SavedFiles savedFiles(const std::string &path)
{
    const std::vector<std::string> found = resolveCompanions(path,
        { fileNameOf(companionPath(path, '1')), fileNameOf(companionPath(path, '2')),
            fileNameOf(backupPath(path, "bak")) });
    // A companion's backup is named after the companion as found.
    const std::vector<std::string> backups = resolveCompanions(
        path, { fileNameOf(backupPath(found[0], "ba1")), fileNameOf(backupPath(found[1], "ba2")) });
    SavedFiles files;
    files.targets.push_back({ path, found[2] });
    if (!isCardFileItself(found[0], path)) {
        files.offerers = files.targets.size();
        files.targets.push_back({ found[0], backups[0] });
    }
    if (!isCardFileItself(found[1], path)) {
        files.links = files.targets.size();
        files.targets.push_back({ found[1], backups[1] });
    }
    return files;
}

} // namespace

std::string saveJournalPath(const std::string &cardPath)
{
    return joinPath(folderOf(cardPath), "." + fileNameOf(cardPath) + ".journal");
}

Transaction::Recovery completeInterruptedSave(
    const std::string &cardPath, const std::vector<std::string> &alsoWritten)
{
    std::vector<Transaction::Target> targets = savedFiles(cardPath).targets;
    for (const std::string &path : alsoWritten)
        if (!path.empty())
            targets.push_back({ path, {} });
    return Transaction::recover(saveJournalPath(cardPath), targets);
}

CardFileRead readCardFile(
    const std::string &path, CardList &out, Progress &progress, CardFileReadReport *report)
{
    CardFileReadReport localReport;
    CardFileReadReport &rep = report ? *report : localReport;
    // The records are read a block at a time rather than the whole file at once, so that a
    // large file is not held in memory twice (its bytes and its cards) while it loads.
    OpenedFile opened = openRegularFile(path);
    switch (opened.status) {
    case FileOpenStatus::Ok:
        break;
    case FileOpenStatus::Missing:
        return CardFileRead::CannotOpen;
    case FileOpenStatus::NotRegular:
        return CardFileRead::NoCard;
    case FileOpenStatus::Unreadable:
        rep.failedPath = path;
        rep.error = opened.error;
        return CardFileRead::Unreadable;
    }
    FilePtr f = std::move(opened.file);
    const std::size_t records = static_cast<std::size_t>(opened.size / kRecordSize);
    if (records < 2)
        return CardFileRead::NoCard;
    if (records - 1 > kMaxCards)
        return CardFileRead::TooManyCards;
    const bool readFails = readFaultOnRead(path);

    CardList list;
    if (records > kLoadProgressThreshold) {
        progress.open(path);
        progress.startProgress("Chargement du fichier", static_cast<std::uint32_t>(records));
    }
    // Each record is decoded where it lies in the block, straight into its card.
    constexpr std::size_t kBlockRecords = 160;
    std::vector<std::uint8_t> block(kBlockRecords * kRecordSize);
    for (std::size_t r = 0; r < records;) {
        const std::size_t n = std::min(kBlockRecords, records - r);
        // A file that shrinks or fails while it is read is not loaded.
        if (readFails || std::fread(block.data(), kRecordSize, n, f.get()) != n) {
            if (progress.shown())
                progress.close();
            return CardFileRead::ReadError;
        }
        for (std::size_t i = 0; i < n; ++i, ++r) {
            const std::uint8_t *image = block.data() + i * kRecordSize;
            if (r == 0) {
                RecordImage header;
                std::copy_n(image, kRecordSize, header.begin());
                list.header = std::make_unique<HeaderRecord>();
                decodeHeader(header, *list.header);
            } else {
                auto card = std::make_unique<CardRecord>();
                decodeCard(image, *card);
                list.append(std::move(card));
                ++list.cardCount;
            }
            progress.stepProgress();
        }
    }
    f.reset();
    list.currentCard = list.firstCard();

    // Only a missing companion means "no offerers": one that cannot be read refuses the
    // load, so that a save cannot make its loss permanent.
    std::vector<std::uint8_t> offererBytes, linkBytes;
    const std::string offerers = offerersFilePath(path);
    const std::string links = linksFilePath(path);
    const bool companionsRead
        = (isCardFileItself(offerers, path)
              || readCompanion(offerers, kFileOffererSize, "offreur", "offreurs", offererBytes, rep))
        && (isCardFileItself(links, path)
            || readCompanion(links, kCardOffererLinkSize, "lien", "liens", linkBytes, rep));
    if (!companionsRead) {
        if (progress.shown())
            progress.close();
        return CardFileRead::Unreadable;
    }
    readOfferers(offererBytes, list, progress);
    attachLinks(list, readLinks(linkBytes, progress), progress);

    out = std::move(list);
    return CardFileRead::Ok;
}

void rebuildOrderFromRanks(CardList &list, Progress &progress)
{
    const auto count = static_cast<std::uint32_t>(std::distance(list.cards().begin(), list.cards().end()));
    list.cardCount = count;
    progress.startProgress("Classement des fiches", count);

    // Each card goes to the slot of its rank; a rank out of range or used twice means the
    // ranks do not describe an order.
    std::vector<CardRecord *> byRank(static_cast<std::size_t>(count) + 1, nullptr);
    bool valid = true;
    for (CardRecord *c : list.cards()) {
        progress.stepProgress();
        const std::uint16_t r = c->levelRank[0];
        if (r == 0 || r > count || byRank[r]) {
            valid = false;
            break;
        }
        byRank[r] = c;
    }
    if (!valid) {
        sortedAsFileOrder(list);
    } else {
        byRank.erase(byRank.begin()); // slot 0 holds no rank
        list.setSortedOrder(byRank);
    }
    list.currentCard = list.firstSorted();
}

CardFileWrite writeCardFile(CardList &list, const std::string &path, const AlsoWritten &alsoWrite)
{
    CardFileWrite result;
    if (!list.header) {
        result.ok = false;
        result.failedPath = path;
        return result;
    }

    auto failWith = [&](const SafeFile &f) {
        result.ok = false;
        result.failedPath = f.path();
        result.error = f.error();
        return result;
    };

    // Numbers first: the links, then the cards (which name their first link) as they are
    // written, then the offerers; the links then take the numbers of their card and offerer.
    std::uint16_t linkNo = 0;
    for (CardOffererLink *l : list.links())
        l->linkNo = ++linkNo;

    // The cards are numbered and gathered in blocks in one walk of the file order; each
    // block is handed to the disk as it is.
    const SavedFiles saved = savedFiles(path);
    const std::vector<Transaction::Target> &targets = saved.targets;
    Transaction transaction(saveJournalPath(path));
    SafeFile &cards = transaction.add(targets[0].path, targets[0].backupPath);
    if (!cards.open())
        return failWith(cards);
    {
        constexpr std::size_t kBlockRecords = 2048;
        std::vector<std::uint8_t> block(kBlockRecords * kRecordSize);
        const RecordImage header = encodeHeader(*list.header);
        std::copy(header.begin(), header.end(), block.begin());
        std::size_t inBlock = 1;
        std::uint32_t cardNo = 0;
        for (CardRecord *c : list.cards()) {
            // Cards, links and offerers are numbered in 16 bits: a larger file cannot be written.
            if (++cardNo > kMaxCards) {
                result.ok = false;
                result.failedPath = path;
                result.error = EFBIG;
                return result;
            }
            c->fileRecordNo = static_cast<std::uint16_t>(cardNo);
            if (c->offererLinks)
                c->firstLinkNo = c->offererLinks->linkNo;
            encodeCardInto(*c, block.data() + inBlock * kRecordSize);
            if (++inBlock == kBlockRecords) {
                if (!cards.write(block.data(), block.size()))
                    return failWith(cards);
                inBlock = 0;
            }
        }
        if (!cards.write(block.data(), inBlock * kRecordSize))
            return failWith(cards);
    }
    std::uint16_t offererNo = 0;
    for (FileOfferer *o : list.offerers())
        o->number = ++offererNo;
    for (CardOffererLink *l : list.links()) {
        l->cardNo = l->card ? l->card->fileRecordNo : 0;
        l->offererNo = l->offerer ? l->offerer->number : 0;
    }

    // The companions, unless one would be the card file itself.
    for (std::size_t t = 1; t < targets.size(); ++t) {
        SafeFile &f = transaction.add(targets[t].path, targets[t].backupPath);
        if (!f.open())
            return failWith(f);
        std::vector<std::uint8_t> bytes;
        if (t == saved.offerers) {
            for (FileOfferer *o : list.offerers()) {
                const auto b = encodeFileOfferer(*o);
                bytes.insert(bytes.end(), b.begin(), b.end());
            }
        } else {
            for (CardOffererLink *l : list.links()) {
                const auto b = encodeCardOffererLink(*l);
                bytes.insert(bytes.end(), b.begin(), b.end());
            }
        }
        if (!f.write(bytes.data(), bytes.size()))
            return failWith(f);
    }

    if (alsoWrite)
        if (CardFileWrite more = alsoWrite(transaction); !more.ok)
            return more;

    // Everything is on the disk before anything is put in place; a rename refused half-way
    // puts back the files already replaced: the three files stay one version, the old one.
    if (SafeFile *failed = transaction.commit())
        return failWith(*failed);
    return result;
}

} // namespace tav
