/*
 * Loads a card file through the core's reader and gathers each departure from the expected
 * structure as a text, so a test can compare the result with an empty vector and see all faults at
 * once. The checks build on one another: the walk in file order fills the vector of cards that the
 * rank, flag and on-disk checks count against, and the walk over the links collects the runs and
 * offerers that the closing loops compare. The path has to name the file the list was loaded from,
 * because the last check reads its bytes again.
 */
#include "card_invariants.h"

#include "cards/card_file.h"
#include "support/fake_platform.h"
#include "tool_runner.h"

#include <algorithm>
#include <map>
#include <set>

namespace tav::test {

bool loadWithCoreReader(const std::string &path, CardList &list)
{
    FakePlatform platform;
    Progress progress(platform);
    if (readCardFile(path, list, progress) != CardFileRead::Ok)
        return false;
    rebuildOrderFromRanks(list, progress);
    progress.close();
    return true;
}

std::vector<std::string> cardFileFaults(const std::string &path, const CardList &list)
{
    std::vector<std::string> faults;
    auto fault = [&](const std::string &f) { faults.push_back(f); };
    if (!list.header || !list.firstCard()) {
        fault("no header or no card");
        return faults;
    }

    std::vector<const CardRecord *> cards;
    for (const CardRecord *c : list.cards()) {
        // The first card must have no predecessor and each later one must point back to the card
        // pushed just before it.
        if (CardList::previousInFile(c) != (cards.empty() ? nullptr : cards.back()))
            fault("file order: prev link");
        cards.push_back(c);
        // After the push, the size is the card's place counted from 1.
        if (c->fileRecordNo != cards.size())
            fault("fileRecordNo of card " + std::to_string(cards.size()));
    }

    // Ranks: the saved levelRank[0] numbers the sorted order 1..n.
    std::set<std::uint16_t> ranks;
    for (const CardRecord *c : cards)
        ranks.insert(c->levelRank[0]);
    // With n cards, n distinct ranks running from 1 to n leave no gap: ranks 1, 2, 2 give a set of
    // two and fail. The early return above ensures the set is not empty here.
    if (ranks.size() != cards.size() || *ranks.begin() != 1 || *ranks.rbegin() != cards.size())
        fault("levelRank[0] is not a permutation of 1..n");
    std::uint16_t expected = 0;
    for (const CardRecord *c : list.sorted())
        if (c->levelRank[0] != ++expected)
            fault("rank " + std::to_string(c->levelRank[0]) + " at place " + std::to_string(expected));
    if (expected != cards.size())
        fault("sorted order length");

    std::set<std::uint16_t> sequences;
    for (const CardRecord *c : cards)
        if (!sequences.insert(c->sequenceNo).second)
            fault("sequenceNo used twice: " + std::to_string(c->sequenceNo));

    // Three cards sharing a value must carry flags such as 1, 0, 0: the sum per value is exactly
    // 1.
    for (int f = 6; f <= kFieldCount; ++f) {
        std::map<std::string, int> flags;
        for (const CardRecord *c : cards) {
            std::string v(fieldView(*c, f));
            if (v.empty() && c->listedFlag[f] != 0)
                fault("listedFlag on an empty value, field " + std::to_string(f));
            if (!v.empty())
                flags[v] += c->listedFlag[f] ? 1 : 0;
        }
        for (const auto &[value, count] : flags)
            if (count != 1)
                fault("field " + std::to_string(f) + " value " + value + " listed " + std::to_string(count)
                    + " times");
    }

    // Offerer runs: contiguous per card, numbers as a save leaves them.
    std::uint16_t linkNo = 0;
    std::set<const FileOfferer *> used;
    std::set<const CardRecord *> seenRuns;
    const CardRecord *runOf = nullptr;
    for (const CardOffererLink *l : list.links()) {
        if (l->linkNo != ++linkNo)
            fault("link number " + std::to_string(l->linkNo));
        // A change of card starts a run. Links for cards A, B, A fail at the third, since A is
        // already in seenRuns.
        if (l->card != runOf) {
            if (!seenRuns.insert(l->card).second)
                fault("links of a card in two runs");
            if (l->card->offererLinks != l)
                fault("offererLinks is not the first link of its run");
            if (l->card->firstLinkNo != l->linkNo)
                fault("firstLinkNo of card " + std::to_string(l->card->fileRecordNo));
            runOf = l->card;
        }
        if (l->cardNo != l->card->fileRecordNo || l->offererNo != l->offerer->number)
            fault("link numbers do not name their card and offerer");
        used.insert(l->offerer);
    }
    std::uint16_t offererNo = 0;
    for (const FileOfferer *o : list.offerers()) {
        if (o->number != ++offererNo)
            fault("offerer number");
        if (!used.count(o))
            fault("file offerer that no link names");
    }
    for (const CardRecord *c : cards)
        if ((c->offererLinks != nullptr) != (seenRuns.count(c) == 1))
            fault("offererLinks without a run");

    // On disk: the 4 bytes of offererLinks are non-zero exactly for cards with offerers.
    std::vector<std::uint8_t> bytes = fileBytes(path);
    // Card i lies one record further on, after the leading record; the bound requires that whole
    // record to be in the file.
    for (std::size_t i = 0; i < cards.size() && (i + 2) * kRecordSize <= bytes.size(); ++i) {
        RecordImage image;
        std::copy_n(
            bytes.begin() + static_cast<std::ptrdiff_t>((i + 1) * kRecordSize), kRecordSize, image.begin());
        if (imageHasOfferers(image) != (cards[i]->offererLinks != nullptr))
            fault("stored offererLinks of card " + std::to_string(i + 1));
    }
    return faults;
}

} // namespace tav::test
