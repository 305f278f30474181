#include "session/classification_commands.h"

#include "banks/classification_bank.h"
#include "banks/classification_dialogs.h"
#include "cards/sort_order.h"
#include "common/ansi.h"
#include "common/file_lookup.h"
#include "session/card_views.h"
#include "session/classification_bank_commands.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace tav {
namespace {

void commitBeforeCommand(Workspace &ws)
{
    if (ws.entry.exists && commitEdits(ws))
        ws.screen.paintRankBox(0);
}

} // namespace

std::vector<std::string> listBankFiles(const std::string &folder, const std::string &extension)
{
    namespace fs = std::filesystem;
    std::vector<std::string> names;
    std::error_code ec;
    fs::directory_iterator it(folder.empty() ? fs::path(".") : fs::path(folder), ec);
    if (ec)
        return names;
    // The header keeps a bank's name in 13 bytes with its NUL.
    constexpr std::size_t kNameLength = 12;
    for (const fs::directory_entry &e : it) {
        std::error_code typeError;
        if (!e.is_regular_file(typeError))
            continue;
        const std::string name = e.path().filename().string();
        const std::size_t dot = name.rfind('.');
        if (dot == std::string::npos
            || !ansiEqualIgnoringCase(std::string_view(name).substr(dot + 1), extension))
            continue;
        if (utf8ToAnsi(name).size() > kNameLength)
            continue;
        names.push_back(name);
    }
    return names;
}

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
    if (!cote.empty()) {
        setFieldText(*card, FieldClassCode, cote);
        if (ws.banks.classificationLoaded)
            card->markKind = ws.banks.classification.settings.markKind;
        if (walk.classPick() != 0)
            card->classIndex = static_cast<std::uint8_t>(walk.classPick() - 1);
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
    const std::string folder = folderOf(ws.currentPath);
    const std::vector<std::string> files = listBankFiles(folder, "TCS");
    const std::optional<std::string> chosen = ws.classificationDialogs.chooseBankFile(folder, files);
    // Only a name of the list is taken (letter case ignored), so never a path elsewhere.
    if (!chosen || !isPlainFileName(*chosen)
        || std::none_of(files.begin(), files.end(),
            [&](const std::string &f) { return ansiEqualIgnoringCase(f, *chosen); }))
        return;
    setFixedText(ws.cards.header->classificationBankName, utf8ToAnsi(*chosen));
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
    CodeWalk walk(ws.banks.classification.entries);
    if (!ws.classificationDialogs.runPickCode(walk))
        return std::nullopt;
    std::string code = walk.result();
    if (code.empty())
        return std::nullopt;
    return code;
}

} // namespace tav
