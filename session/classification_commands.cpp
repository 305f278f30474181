/*
 * Runs the dialogs that classify a card, choose or show the banks, and pick a code. A dialog works
 * on a walk over the sections in memory, and its result is used only once the dialog is accepted.
 * The commands that change data first commit pending edits, then set fileModified and reload the
 * entry view from the card.
 */
#include "session/classification_commands.h"

#include "banks/classification_bank.h"
#include "banks/classification_dialogs.h"
#include "banks/offerer_bank.h"
#include "cards/sort_order.h"
#include "common/ansi.h"
#include "common/file_lookup.h"
#include "session/card_views.h"
#include "session/classification_bank_commands.h"
#include "session/offerer_bank_commands.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace tav {
namespace {

void commitBeforeCommand(Workspace &ws)
{
    // Edits must reach the card now, because the later refreshEntryView reloads the texts and
    // would discard them. A true answer means the sort order was dirty, so the rank is painted
    // again.
    if (ws.entry.exists && commitEdits(ws))
        ws.screen.paintRankBox(0);
}

} // namespace

void classifyCard(Workspace &ws)
{
    commitBeforeCommand(ws);
    CardRecord *card = ws.cards.currentCard;
    if (!card || !ws.cards.header)
        return;
    ensureClassificationBank(ws);

    HeaderRecord &header = *ws.cards.header;
    CotationWalk walk(ws.banks.classification.entries, fieldView(*card, FieldClassCode), header.markCharPos);
    if (!ws.classificationDialogs.runCotation(walk))
        return;

    const std::string cote = walk.cote();
    // An empty Cote leaves the card's code, mark and class alone, yet the Rang below is still
    // stored and the file still counts as modified.
    if (!cote.empty()) {
        setFieldText(*card, FieldClassCode, cote);
        if (ws.banks.classificationLoaded)
            card->markKind = ws.banks.classification.settings.markKind;
        // The pick counts from 1 and 0 means none, while the card's index counts from 0: pick 3 is
        // stored as 2.
        if (walk.classPick() != 0)
            card->classIndex = static_cast<std::uint8_t>(walk.classPick() - 1);
        // The card is not moved here; the flag makes the next commitEdits place it again.
        if (isSortKey(header, FieldClassCode))
            ws.cards.orderDirty = true;
    }
    header.markCharPos = static_cast<std::uint8_t>(walk.rang());
    refreshEntryView(ws);
    ws.cards.fileModified = true;
}

void chooseClassificationBank(Workspace &ws)
{
    commitBeforeCommand(ws);
    if (!ws.cards.header)
        return;
    // The one "Dialog_12" of the bank files, shown through the classification dialogs.
    const std::optional<std::string> chosen = chooseBankFile(joinPath(folderOf(ws.currentPath), "*.TCS"),
        [&ws](const std::string &folder, const std::vector<std::string> &files) {
            return ws.classificationDialogs.chooseBankFile(folder, files);
        });
    // A cancelled dialog and a name that cannot be stored both end here, before the header is
    // touched.
    const std::optional<std::string> stored = chosen ? storableBankName(*chosen) : std::nullopt;
    if (!stored)
        return;
    setFixedText(ws.cards.header->classificationBankName, *stored);
    // The header keeps the new name even when the bank cannot be loaded. A bank that could
    // not be loaded has been reported once already; reading it again would only repeat that.
    if (loadClassificationBank(ws))
        applyClassificationSettings(ws, true);
    ws.cards.fileModified = true;
    refreshEntryView(ws);
}

void showBankConfiguration(Workspace &ws)
{
    if (!ws.cards.header)
        return;
    ws.classificationDialogs.runBankConfiguration(std::string(fixedText(ws.cards.header->offererBankName)),
        std::string(fixedText(ws.cards.header->classificationBankName)));
}

std::optional<std::string> pickClassificationCode(Workspace &ws)
{
    // No bank is loaded for this: with no sections in memory the walk gets an empty list.
    CodeWalk walk(ws.banks.classification.entries);
    if (!ws.classificationDialogs.runPickCode(walk))
        return std::nullopt;
    std::string code = walk.result();
    if (code.empty())
        return std::nullopt;
    return code;
}

} // namespace tav
