/*
 * Creates, duplicates, deletes and restores whole cards, and switches two entry options. The
 * commands work on the workspace's current card and finish by refreshing the views. Each value of
 * a listed field is flagged on one card that holds it, so every change of such a text, and every
 * removal of a card, must pass the flag on. Creation makes the new card current before its empty
 * history record is written, because that write goes to the current card.
 */
#include "session/card_commands.h"

#include "cards/card_file.h"
#include "cards/sort_order.h"
#include "common/file_io.h"
#include "common/services.h"
#include "session/brevet_history_commands.h"
#include "session/card_views.h"
#include "session/file_lock_commands.h"
#include "students/brevet_history.h"

#include <cerrno>
#include <charconv>
#include <string>
#include <string_view>
#include <vector>

namespace tav {
namespace {

// Removal walks the listed fields as the numeric range from FieldAvailability to FieldYear, so the
// order of the field constants matters.
constexpr int kFirstListedField = FieldAvailability;
constexpr int kLastListedField = FieldYear;
// Fields a copy takes from its source.
constexpr int kCopiedFields[] = { FieldClassCode, FieldTitle, FieldCount, FieldIndex1, FieldIndex2,
    FieldIndex3, FieldIndex4, FieldCreator, FieldBrevetLevel, FieldYear };

// Answers a reference, so callers can both test and set the flag.
std::uint8_t &flagOf(CardRecord &card, int f)
{
    return card.listedFlag[static_cast<std::size_t>(f)];
}

bool anyCardHolds(const CardList &list, int f, std::string_view text)
{
    for (const CardRecord *c : list.cards())
        if (fieldView(*c, f) == text)
            return true;
    return false;
}

CardRecord *firstHolder(CardList &list, int f, std::string_view text)
{
    for (CardRecord *c : list.cards())
        if (fieldView(*c, f) == text)
            return c;
    return nullptr;
}

// A card's field f takes a new text: the card lists the new value when nobody holds it
// yet, and the old value it listed passes to its first other holder in file order.
void changeListedText(CardList &list, CardRecord &card, int f, std::string_view newText)
{
    // The old text is copied because setFieldText overwrites it before firstHolder searches for
    // it.
    const std::string old(fieldView(card, f));
    const bool gaveUp = flagOf(card, f) != 0;
    flagOf(card, f) = 0;
    // The search runs before the card takes the text, so a match is an existing holder. Example: A
    // and B are "disponible" with A flagged, and A becomes the first "indisponible" card; A is
    // flagged for the new value and B inherits the flag for "disponible". If the new text equals
    // the old one, A itself is found here and the flag goes back to the first holder.
    if (!anyCardHolds(list, f, newText))
        flagOf(card, f) = 1;
    setFieldText(card, f, newText);
    if (gaveUp)
        if (CardRecord *holder = firstHolder(list, f, old))
            flagOf(*holder, f) = 1;
}

// Judged by the file order, since a card just created is not yet in the sorted order. A null card
// answers false.
bool isOnlyCard(const CardList &list, const CardRecord *card)
{
    return card && list.firstCard() == card && !CardList::nextInFile(card);
}

bool hasHistoryFile(const Workspace &ws)
{
    return ws.cards.header && !fixedText(ws.cards.header->historyFileName).empty();
}

// Writes the empty history record of the new current card.
void writeEmptyHistory(Workspace &ws)
{
    if (!hasHistoryFile(ws))
        return;
    // The shared buffer is emptied first because writeHistoryRecord sends its content to the
    // current card's record.
    ws.historyBuffer.clearTexts();
    // A history file that exists but refuses the record is reported; it is never replaced.
    if (const int e = writeHistoryRecord(ws))
        ws.platform.messageBox(MessageOwner::MainWindow,
            "Enregistrement impossible\r\n" + historyFilePath(ws) + "\r\n" + writeErrorText(e),
            "Historique des brevets", MessageIcon::Error, MessageButtons::Ok);
}

} // namespace

CardRecord *createCard(Workspace &ws)
{
    // Cards are numbered in 16 bits (their rank, their record in the file and in the
    // history file): one more would share the number of another card.
    const CardRecord *lastInFile = ws.cards.lastCard();
    // Both limits are needed: the last card's number can reach 65535 while the file counts fewer
    // cards.
    if (ws.cards.cardCount >= kMaxCards || (lastInFile && lastInFile->sequenceNo >= 0xFFFF)) {
        ws.platform.messageBox(MessageOwner::MainWindow,
            "Le fichier ne peut pas compter plus de 65535 fiches",
            "Cr\xC3\xA9"
            "ation impossible",
            MessageIcon::Exclamation, MessageButtons::Ok);
        return nullptr;
    }
    if (!checkMemory(ws.platform, static_cast<std::int64_t>(kRecordSize), kMemoryMargin))
        return nullptr;
    CardList &list = ws.cards;

    std::unique_ptr<CardRecord> blank = makeBlankCard(ws.platform.today().year);
    CardRecord *card = blank.get();
    // The view's modified marks are cleared before another card becomes current; newCard and
    // duplicateCard commit the edits beforehand.
    ws.entry.clearModified();
    // Tested before the card joins the list, otherwise it would find itself as a holder of the
    // year and never be flagged.
    if (!anyCardHolds(list, FieldYear, fieldView(*card, FieldYear)))
        flagOf(*card, FieldYear) = 1;

    // Read before append, which makes the new card the last one. If the previous last card has
    // number 41, the new one asks for 42; the first card of an empty list gets 0.
    CardRecord *last = list.lastCard();
    list.append(std::move(blank));
    ++list.cardCount;
    card->levelRank[0] = static_cast<std::uint16_t>(list.cardCount);
    // The last card's number + 1, unless a damaged file gave it to another card: a new card
    // never shares the record of another in the brevet history file.
    const std::int32_t sequenceNo = last ? freeSequenceNo(list, last->sequenceNo + 1u, card) : 0;
    card->sequenceNo = static_cast<std::uint16_t>(sequenceNo < 0 ? 0 : sequenceNo);
    // The automatic number derives from sequenceNo, so it must come after that is set.
    if (ws.autoNumbering)
        setFieldText(*card, FieldNumber, automaticNumber(card->sequenceNo));

    list.currentCard = card;
    // Marks the sorted order as out of date; the card gets its place there at the next commit.
    list.orderDirty = true;
    list.fileModified = true;
    return card;
}

void newCard(Workspace &ws)
{
    commitEdits(ws);
    if (refusedAsReadOnly(ws))
        return; // a new card writes its history record at once
    if (!createCard(ws))
        return;
    // Relies on createCard having made the new card current.
    writeEmptyHistory(ws);
    ws.screen.paintRankBox(0);
    ws.screen.paintTotalBox();
    refreshEntryView(ws);
}

void duplicateCard(Workspace &ws)
{
    commitEdits(ws);
    if (refusedAsReadOnly(ws))
        return;
    InputRequest request;
    request.caption = "Dupliquer la fiche";
    request.prompt = "Nombre d'exemplaires à reproduire :";
    request.initialText = "1";
    // Two digits limit a request to 99 copies.
    request.maxLength = 2;
    request.digitsOnly = true;
    std::optional<std::string> answer = ws.platform.inputText(request);
    if (!answer)
        return;
    int n = 0;
    const char *begin = answer->data();
    const char *end = begin + answer->size();
    auto [ptr, ec] = std::from_chars(begin, end, n);
    // The whole answer must be one positive number: an empty text, a leftover character or 0 ends
    // the command without a message.
    if (answer->empty() || ec != std::errc() || ptr != end || n <= 0)
        return;
    // Checks the room for all copies at once, before the first is made; createCard checks again
    // for each.
    if (!checkMemory(ws.platform, static_cast<std::int64_t>(n) * static_cast<std::int64_t>(kRecordSize),
            kMemoryMargin))
        return;

    // The source is held in its own pointer because each createCard moves currentCard to the new
    // copy.
    CardRecord *source = ws.cards.currentCard;
    if (!source)
        return;
    for (int i = 0; i < n; ++i) {
        CardRecord *copy = createCard(ws);
        // Copies already made stay when a later one fails, and the screen is still refreshed for
        // them.
        if (!copy)
            break;
        // Number, availability and holder are not in the list, so a copy keeps those of a blank
        // card and does not inherit a pending brevet.
        for (int f : kCopiedFields)
            setFieldText(*copy, f, fieldView(*source, f));
        ws.cards.markChanged();
        copyOffererLinks(ws.cards, *source, *copy);
        copy->markKind = source->markKind;
        copy->classIndex = source->classIndex;
        // The source already holds each copied value, so the copy lists none. This also drops the
        // flag createCard may have set for the current year, which the source's year has just
        // replaced.
        copy->listedFlag.fill(0);
        writeEmptyHistory(ws);
        // Brings this copy into the sorted order before the next one is created.
        commitEdits(ws);
    }
    ws.screen.paintRankBox(0);
    ws.screen.paintTotalBox();
    refreshEntryView(ws);
}

void deleteCard(Workspace &ws)
{
    CardList &list = ws.cards;
    if (refusedAsReadOnly(ws))
        return;
    // The file keeps at least one card, even when the user wants only the mention.
    if (isOnlyCard(list, list.currentCard)) {
        ws.platform.messageBox(MessageOwner::MainWindow, "Première fiche d'un nouveau fichier",
            "Suppression impossible", MessageIcon::Exclamation, MessageButtons::Ok);
        return;
    }
    if (commitEdits(ws))
        ws.screen.paintRankBox(0);

    // The callback does the work while the dialog is open and answers whether the card was
    // deleted. A "No", or a history record that markUnavailable could not write, answers false.
    const bool done = ws.dialogs.runDeleteCard([&ws](bool mention) {
        MessageAnswer a = ws.platform.messageBox(MessageOwner::ActiveDialog, "Confirmation de la suppression",
            "Suppression de la fiche", MessageIcon::Question, MessageButtons::YesNo);
        if (a != MessageAnswer::Yes)
            return false;
        if (mention)
            return markUnavailable(ws);
        else
            removeCardDefinitively(ws);
        return true;
    });
    if (!done)
        return;

    list.fileModified = true;
    ws.screen.paintRankBox(0);
    ws.screen.paintTotalBox();
    // Set by removeCardDefinitively when the removed card listed a value shown in the combos,
    // which are then emptied and filled again.
    if (ws.valueListsDirty) {
        clearComboLists(ws);
        fillComboLists(ws);
        ws.valueListsDirty = false;
    }
    refreshEntryView(ws);
}

bool markUnavailable(Workspace &ws)
{
    CardRecord *card = ws.cards.currentCard;
    if (!card)
        return false;
    if (!fieldView(*card, FieldObtainedBy).empty()) {
        const std::string historyPath = historyFilePath(ws);
        // A missing history file is no obstacle, as it holds no student to forget; one that exists
        // must accept the change.
        if (!historyPath.empty() && fileKind(historyPath) != FileOpenStatus::Missing) {
            BrevetHistoryRecord record;
            // Cleared so that a value found after a failure comes from the calls below; if they
            // leave it at 0, EIO is reported instead.
            errno = 0;
            bool written = readHistoryRecordAt(historyPath, card->sequenceNo, record);
            // A record that already names nobody is not rewritten, and written stays true from the
            // read.
            if (written && !fixedText(record.studentFile).empty()) {
                record.studentFile.fill(0);
                record.studentEntry = 0;
                written = writeHistoryRecordAt(historyPath, card->sequenceNo, record);
            }
            if (!written) {
                ws.platform.messageBox(MessageOwner::MainWindow,
                    "Enregistrement impossible\r\n" + historyPath + "\r\n"
                        + writeErrorText(errno ? errno : EIO),
                    "Suppression impossible", MessageIcon::Error, MessageButtons::Ok);
                return false;
            }
            ws.historyBuffer = record;
        }
    }
    // Reached only once the history record is settled, so a failed write leaves the card
    // untouched.
    changeListedText(ws.cards, *card, FieldAvailability, kUnavailable);
    setFieldText(*card, FieldObtainedBy, "");
    ws.cards.fileModified = true;
    return true;
}

void removeCardDefinitively(Workspace &ws)
{
    CardList &list = ws.cards;
    CardRecord *c = list.currentCard;
    if (!c || isOnlyCard(list, c))
        return;

    // Chosen before the card is taken out, while its neighbours can still be reached from it. The
    // next card is preferred to the previous one.
    CardRecord *successor = CardList::nextSorted(c) ? CardList::nextSorted(c) : CardList::previousSorted(c);
    if (!successor) // a card not yet in the sorted order
        successor = CardList::nextInFile(c) ? CardList::nextInFile(c) : CardList::previousInFile(c);
    // removed keeps the card alive: the loop and eraseCardLinks below still read it through c,
    // though the list no longer contains it.
    std::unique_ptr<CardRecord> removed = list.take(c);
    // The only card of the sorted order leaves its successor there in its place.
    if (!list.firstSorted() && successor)
        list.insertSortedAfter(successor, nullptr);

    // The values this card listed pass to their first remaining holders.
    for (int f = kFirstListedField; f <= kLastListedField; ++f) {
        if (!flagOf(*c, f))
            continue;
        // The card has left the list, so the search cannot find it again. A value with no other
        // holder simply loses its flag.
        if (CardRecord *holder = firstHolder(list, f, fieldView(*c, f)))
            flagOf(*holder, f) = 1;
        if (f >= FieldIndex1)
            ws.valueListsDirty = true;
    }

    // The links go before the card is freed, since they are found through it.
    list.eraseCardLinks(*c);
    removed.reset();
    list.currentCard = successor;
    renumberRanks(list);
    --list.cardCount;
}

void restoreCard(Workspace &ws)
{
    if (ws.entry.exists)
        commitEdits(ws);
    CardRecord *card = ws.cards.currentCard;
    if (!card)
        return;
    if (fieldView(*card, FieldAvailability) != kUnavailable) {
        ws.platform.messageBox(MessageOwner::MainWindow,
            "La fiche ne porte pas\r\nla mention \"Indisponible\"", "Restauration impossible",
            MessageIcon::Exclamation, MessageButtons::Ok);
        return;
    }
    // "Non" and "Annuler" both leave the card as it is.
    if (ws.platform.messageBox(MessageOwner::MainWindow, "Confirmation de la restauration ?",
            "Restauration de la fiche", MessageIcon::Question, MessageButtons::YesNoCancel)
        != MessageAnswer::Yes)
        return;
    // Uses changeListedText so that the flags of both availability texts stay right. The holder
    // needs no change: markUnavailable emptied it.
    changeListedText(ws.cards, *card, FieldAvailability, kAvailable);
    ws.cards.fileModified = true;
    refreshActiveView(ws);
}

void toggleAutoNumbering(Workspace &ws)
{
    // The menu gets the opposite of the current value because the option itself changes on the
    // next line.
    ws.commands.setChecked(cmd::AutoNumbering, !ws.autoNumbering);
    ws.autoNumbering = !ws.autoNumbering;
}

void toggleLevelField(Workspace &ws)
{
    const bool show = !ws.levelFieldShown;
    ws.commands.setChecked(cmd::LevelField, show);
    ws.screen.setLevelFieldVisible(show);
    ws.levelFieldShown = show;
}

} // namespace tav
