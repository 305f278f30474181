#include "session/card_views.h"

#include "cards/sort_order.h"
#include "common/services.h"

#include <string_view>

namespace tav {
namespace {

constexpr int kEntryCommands[] = { cmd::CardOfferers, cmd::LinkOfferers, cmd::LinkedOfferers,
    cmd::Classification, cmd::OfferersBank, cmd::ClassificationBank, cmd::RestoreCard };
constexpr int kLevelZeroCommands[] = { cmd::NewCard, cmd::DeleteCard, cmd::DuplicateCard };

// A control's text as it is stored: at most size - 1 characters, without trailing blanks.
std::string storedText(const std::string &text, int field)
{
    std::string out = text.substr(0, fieldSize(field) - 1u);
    trimRight(out);
    return out;
}

bool isSortKeyField(const Workspace &ws, int field)
{
    return ws.cards.header && isSortKey(*ws.cards.header, field);
}

void loadEntryTexts(Workspace &ws, const CardRecord &card)
{
    for (int i = 1; i <= 6; ++i)
        ws.entry.edits[i] = std::string(fieldView(card, i));
    for (int j = 1; j <= 7; ++j)
        ws.entry.combos[j] = std::string(fieldView(card, j + 6));
    ws.entry.clearModified();
    ws.entry.offerers = offererNames(card);
}

void updateMark(Workspace &ws)
{
    if (ws.cards.currentCard && ws.cards.header)
        updateClassMark(*ws.cards.currentCard, *ws.cards.header, ws.banks.markKind);
}

} // namespace

void toggleDataEntryMode(Workspace &ws)
{
    if (!ws.entry.exists)
        enterDataEntryMode(ws);
    else {
        // A commit that moved the card shows its new rank before the view goes.
        if (commitEdits(ws))
            ws.screen.paintRankBox(0);
        leaveDataEntryMode(ws);
    }
}

void enterDataEntryMode(Workspace &ws)
{
    ws.commands.setChecked(cmd::DataEntryMode, true);
    for (int id : kEntryCommands)
        ws.commands.enable(id);
    if (ws.cards.currentLevel == 0)
        for (int id : kLevelZeroCommands)
            ws.commands.enable(id);

    // The set-up of a new entry view: texts, lists, modified flags, offerers.
    ws.entry.exists = true;
    clearComboLists(ws);
    fillComboLists(ws);
    if (ws.cards.currentCard)
        loadEntryTexts(ws, *ws.cards.currentCard);
    else
        ws.entry.clearModified();
    ws.entry.currentControl = 0;
    updateMark(ws);
    ws.screen.showEntryView();
    ws.screen.setLevelFieldVisible(ws.levelFieldShown);
}

void leaveDataEntryMode(Workspace &ws)
{
    ws.entry.exists = false;
    ws.entry.clearModified();
    ws.entry.currentControl = 0;
    clearComboLists(ws);
    ws.commands.setChecked(cmd::DataEntryMode, false);
    for (int id : kEntryCommands)
        ws.commands.gray(id);
    for (int id : kLevelZeroCommands)
        ws.commands.gray(id);
    updateMark(ws);
    ws.screen.showDisplayView();
    ws.screen.setLevelFieldVisible(ws.levelFieldShown);
}

void refreshEntryView(Workspace &ws)
{
    if (!ws.entry.exists || !ws.cards.currentCard)
        return;
    loadEntryTexts(ws, *ws.cards.currentCard);
    updateMark(ws);
    ws.screen.entryViewChanged();
}

void refreshDisplayView(Workspace &ws)
{
    updateMark(ws);
    ws.screen.displayViewChanged();
}

void refreshActiveView(Workspace &ws)
{
    if (ws.entry.exists)
        refreshEntryView(ws);
    else
        refreshDisplayView(ws);
}

void fillComboLists(Workspace &ws)
{
    for (const CardRecord *c : ws.cards.cards())
        for (int j = 1; j <= 7; ++j)
            if (c->listedFlag[static_cast<std::size_t>(j + 6)])
                ws.entry.comboLists[j].emplace_back(fieldView(*c, j + 6));
}

void clearComboLists(Workspace &ws)
{
    for (auto &l : ws.entry.comboLists)
        l.clear();
}

void rebuildComboList(Workspace &ws, int j)
{
    if (j < 1 || j > 7)
        return;
    const int f = j + 6;
    auto &list = ws.entry.comboLists[j];
    list.clear();
    for (const CardRecord *c : ws.cards.cards())
        if (c->listedFlag[static_cast<std::size_t>(f)])
            list.emplace_back(fieldView(*c, f));
    if (ws.cards.currentCard)
        ws.entry.combos[j] = std::string(fieldView(*ws.cards.currentCard, f));
}

bool commitEdits(Workspace &ws)
{
    CardList &list = ws.cards;
    CardRecord *card = list.currentCard;
    if (ws.entry.exists && card) {
        bool committed = false;
        for (int i = 1; i <= 6; ++i) {
            if (!ws.entry.editModified[i])
                continue;
            // Obtenu par and Disponibilité change only through card operations: the view's
            // text never reaches the card, and the view shows the card's text again.
            if (i == FieldObtainedBy || i == FieldAvailability) {
                ws.entry.edits[i] = std::string(fieldView(*card, i));
                ws.entry.editModified[i] = false;
                committed = true;
                continue;
            }
            setFieldText(*card, i, storedText(ws.entry.edits[i], i));
            ws.entry.editModified[i] = false;
            if (i == FieldNumber && ws.autoNumbering)
                normaliseNumber(fieldText(*card, i), fieldSize(i));
            list.fileModified = true;
            if (isSortKeyField(ws, i))
                list.orderDirty = true;
            committed = true;
        }
        for (int j = 1; j <= 7; ++j) {
            if (!ws.entry.comboModified[j])
                continue;
            const int f = j + 6;
            const std::size_t flag = static_cast<std::size_t>(f);
            std::string text = storedText(ws.entry.combos[j], f);
            list.fileModified = true;
            if (text != fieldView(*card, f)) {
                const std::string old(fieldView(*card, f));
                setFieldText(*card, f, text);
                // The card listed the old value: the first other holder of it lists it now.
                if (card->listedFlag[flag]) {
                    for (CardRecord *c : list.cards()) {
                        if (fieldView(*c, f) == old) {
                            c->listedFlag[flag] = 1;
                            break;
                        }
                    }
                }
                if (text.empty()) {
                    card->listedFlag[flag] = 0;
                } else {
                    // The value is listed when another card carries its flag. The combo's
                    // list may still show a value that nobody holds any more (a value
                    // cleared to the empty text is not taken out of the list), so the
                    // cards' flags decide, not the list.
                    bool listed = false;
                    for (const CardRecord *c : list.cards()) {
                        listed = c != card && c->listedFlag[flag] && fieldView(*c, f) == text;
                        if (listed)
                            break;
                    }
                    card->listedFlag[flag] = listed ? 0 : 1;
                    rebuildComboList(ws, j);
                }
                if (isSortKeyField(ws, f))
                    list.orderDirty = true;
            }
            ws.entry.comboModified[j] = false;
            committed = true;
        }
        if (committed) {
            list.markChanged();
            ws.screen.entryViewChanged();
        }
    }

    const bool r = list.orderDirty;
    if (!r || !card)
        return r;
    list.orderDirty = false;
    if (list.firstCard() == card && !CardList::nextInFile(card))
        return r;
    if (list.header && sortKeyCount(*list.header) > 0) {
        replaceSorted(list, card);
    } else if (!list.isSorted(card)) {
        // Without a sort key a new card goes last in the sorted order. That order is the
        // file order only when the saved ranks say so: the card is linked after the last
        // card of the sorted order, not after its neighbour in the file.
        list.insertSortedAfter(card, list.lastSorted());
    }
    return r;
}

std::vector<std::string> offererNames(const CardRecord &card)
{
    std::vector<std::string> names;
    for (const CardOffererLink *l : CardList::linksOf(card))
        if (l->offerer)
            names.emplace_back(fixedText(l->offerer->name));
    return names;
}

bool entryControlNotified(Workspace &ws, int id, EntryNotice notice, const std::string &text)
{
    ws.entry.currentControl = (id >= 500 && id < 900) ? id - 500 : 0;
    const bool change = notice == EntryNotice::TextChanged || notice == EntryNotice::Selection;
    if (change && id >= 601 && id <= 607) {
        ws.entry.combos[id - 600] = text;
        ws.entry.comboModified[id - 600] = true;
    } else if (notice == EntryNotice::TextChanged && id >= 501 && id <= 506) {
        ws.entry.edits[id - 500] = text;
        ws.entry.editModified[id - 500] = true;
    }
    return id == 900 && notice == EntryNotice::Focus;
}

std::optional<ClipboardTarget> clipboardTarget(const Workspace &ws)
{
    if (!ws.entry.exists)
        return std::nullopt;
    const int c = ws.entry.currentControl;
    if (c >= 1 && c <= 6)
        return ClipboardTarget { false, c };
    if (c >= 101 && c <= 107)
        return ClipboardTarget { true, c - 100 };
    return std::nullopt;
}

} // namespace tav
