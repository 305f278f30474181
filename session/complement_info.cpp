/*
 * Reads, stores and browses the two complementary texts of the current card. load() fills the
 * workspace's history buffer and copies the texts out; save() changes a copy of that buffer and
 * writes it through writeCurrentHistoryRecord(); move() saves before it changes the current card.
 * load() therefore has to come before save(), which takes everything not given from the buffer.
 */
#include "session/complement_info.h"

#include "session/brevet_history_commands.h"
#include "session/card_views.h"
#include "session/file_lock_commands.h"
#include "students/brevet_history.h"

namespace tav {
namespace {

std::uint16_t rankAt(const CardRecord *card, int level)
{
    return card->levelRank[static_cast<std::size_t>(level)];
}

// The starting card itself may match. The result is nullptr when the sorted chain ends before the
// rank is found.
CardRecord *walkToRank(CardRecord *from, bool forward, int level, std::uint32_t rank)
{
    while (from && rankAt(from, level) != rank)
        from = forward ? CardList::nextSorted(from) : CardList::previousSorted(from);
    return from;
}

// The card a move leads to, or none when it does not move.
CardRecord *target(const CardList &list, ComplementMove where)
{
    CardRecord *cur = list.currentCard;
    if (!cur)
        return nullptr;
    const int l = list.currentLevel;
    const std::uint32_t count = l > 0 ? list.levelCount[static_cast<std::size_t>(l)] : 0;
    switch (where) {
    case ComplementMove::First:
        if (cur == list.firstSorted())
            return nullptr;
        if (l == 0)
            return list.firstSorted();
        return rankAt(cur, l) == 1 ? nullptr : walkToRank(list.firstSorted(), true, l, 1);
    case ComplementMove::Previous:
        if (cur == list.firstSorted() || !CardList::previousSorted(cur))
            return nullptr;
        if (l == 0)
            return CardList::previousSorted(cur);
        // The test for rank 1 or less also keeps the unsigned subtraction from wrapping below
        // zero.
        return rankAt(cur, l) <= 1 ? nullptr
                                   : walkToRank(CardList::previousSorted(cur), false, l, rankAt(cur, l) - 1u);
    case ComplementMove::Next:
        if (!CardList::nextSorted(cur))
            return nullptr;
        if (l == 0)
            return CardList::nextSorted(cur);
        return rankAt(cur, l) >= count ? nullptr
                                       : walkToRank(CardList::nextSorted(cur), true, l, rankAt(cur, l) + 1u);
    case ComplementMove::Last:
        if (!CardList::nextSorted(cur))
            return nullptr;
        if (l == 0) {
            CardRecord *c = cur;
            while (CardList::nextSorted(c))
                c = CardList::nextSorted(c);
            return c;
        }
        return rankAt(cur, l) >= count ? nullptr : walkToRank(CardList::nextSorted(cur), true, l, count);
    }
    return nullptr;
}

void reportWriteFailure(Workspace &ws, const std::string &path)
{
    ws.platform.messageBox(MessageOwner::ActiveDialog,
        "Les renseignements complémentaires n'ont pas pu être enregistrés"
            + (path.empty() ? std::string(".") : " dans\r\n" + path + "."),
        "Renseignements complémentaires", MessageIcon::Exclamation, MessageButtons::Ok);
}

} // namespace

bool writeCurrentHistoryRecord(Workspace &ws, const BrevetHistoryRecord &record)
{
    if (!ws.cards.currentCard || historyFilePath(ws).empty())
        return false;
    if (writeHistoryRecord(ws.cards, ws.currentPath, record) != 0)
        return false;
    // Replaced only after the write succeeded, so a failed write leaves the buffer as it was.
    ws.historyBuffer = record;
    return true;
}

ComplementTexts ComplementSession::load()
{
    ComplementTexts t;
    CardRecord *card = ws_.cards.currentCard;
    if (!card)
        return t;
    // Nothing of another card may be shown or written.
    if (readHistoryRecord(ws_, *card) != 0)
        ws_.historyBuffer.clearTexts();
    t.learningMethods = std::string(fixedText(ws_.historyBuffer.learningMethods));
    t.validationTests = std::string(fixedText(ws_.historyBuffer.validationTests));
    t.title = std::string(fieldView(*card, FieldTitle));
    return t;
}

bool ComplementSession::save(
    const std::optional<std::string> &learningMethods, const std::optional<std::string> &validationTests)
{
    // Comes before the read-only test, so move() can still browse a read-only file when no text
    // was modified.
    if (!learningMethods && !validationTests)
        return true;
    if (refusedAsReadOnly(ws_))
        return false;
    BrevetHistoryRecord record = ws_.historyBuffer;
    // A text of 1200 bytes keeps its first 1000. An empty string erases the stored text, whereas
    // nullopt keeps it.
    if (learningMethods)
        setFixedText(record.learningMethods, learningMethods->substr(0, kComplementTextLimit));
    if (validationTests)
        setFixedText(record.validationTests, validationTests->substr(0, kComplementTextLimit));
    if (writeCurrentHistoryRecord(ws_, record))
        return true;
    reportWriteFailure(ws_, historyFilePath(ws_));
    return false;
}

bool ComplementSession::move(ComplementMove where, const std::optional<std::string> &learningMethods,
    const std::optional<std::string> &validationTests)
{
    // Must run while the old card is still current, since the record is written for the current
    // card.
    if (!save(learningMethods, validationTests))
        return false;
    CardRecord *to = target(ws_.cards, where);
    // The texts are already stored at this point, so false does not mean that nothing was written.
    if (!to)
        return false;
    ws_.cards.currentCard = to;
    ws_.screen.paintRankBox(ws_.cards.currentLevel);
    refreshActiveView(ws_);
    return true;
}

void editComplementaryInfo(Workspace &ws)
{
    // Pending edits are committed before the dialog opens.
    if (ws.entry.exists && commitEdits(ws))
        ws.screen.paintRankBox(0);
    if (!ws.cards.currentCard)
        return;
    // A file open read-only shows its texts without letting them change.
    refusedAsReadOnly(ws);
    ComplementSession session(ws);
    ws.dialogs.runComplementInfo(session);
}

} // namespace tav
