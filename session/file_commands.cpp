#include "session/file_commands.h"

#include "banks/offerer_bank.h"
#include "cards/card_file.h"
#include "common/file_lookup.h"
#include "common/services.h"
#include "search/selection.h"
#include "session/card_views.h"
#include "students/brevet_history.h"
#include "students/classes.h"

#include <cerrno>
#include <cstdio>
#include <memory>

namespace tav {

namespace {

constexpr const char *kSavePrompt = "Enregistrer les modifications avant de quitter ?";

// Why a file could not be written, in the user's words.
std::string writeErrorReason(int error)
{
    switch (error) {
    case ENOSPC:
    case EDQUOT:
        return "Disque plein";
    case EACCES:
    case EPERM:
    case EROFS:
        return "Accès refusé";
    default:
        return "Erreur d'écriture";
    }
}

// Enables the commands a card file with a name of its own allows (after Open and Save As).
void enableNamedFileCommands(Workspace &ws)
{
    ws.commands.enable(cmd::Save);
    ws.commands.enable(cmd::OpenClass);
    ws.commands.enable(cmd::Complement);
    ws.commands.enable(cmd::Validate);
    updatePreparedButton(ws);
}

void commitIfEntryView(Workspace &ws)
{
    if (ws.entry.exists)
        commitEdits(ws);
}

// Save without the commit of the entry view (Save As and menu 103 commit on their own).
bool writeOpenFile(Workspace &ws)
{
    ws.platform.setWaitCursor(true);
    CardFileWrite result = writeCardFile(ws.cards, ws.currentPath);
    ws.platform.setWaitCursor(false);
    if (!result.ok) {
        ws.platform.messageBox(MessageOwner::MainWindow,
            "Enregistrement impossible\r\n" + result.failedPath + "\r\n" + writeErrorReason(result.error),
            ws.currentPath, MessageIcon::Error, MessageButtons::Ok);
        return false;
    }
    ws.cards.fileModified = false;
    return true;
}

// The banks of the file that was open go with it (the card file's load replaced it).
void releaseBanksOfPreviousFile(Workspace &ws)
{
    freeOffererBank(ws);
}

// The banks the opened file's header names, read from its folder.
void loadBanksOfOpenedFile(Workspace &ws)
{
    loadOffererBank(ws);
}

} // namespace

std::string windowTitle(const std::string &path)
{
    return "Tavornex  [" + path + "]";
}

void buildNewCardList(Workspace &ws)
{
    CardList &list = ws.cards;
    list.header = std::make_unique<HeaderRecord>();
    HeaderRecord &h = *list.header;
    setFixedText(h.classificationBankName, "stdclass.tcs");
    setFixedText(h.offererBankName, "stdmcle.tmc");

    auto *card = new CardRecord;
    card->levelRank[0] = 1;
    setFieldText(*card, FieldAvailability, kAvailable);
    setFieldText(*card, FieldCount, "1");
    char year[16];
    std::snprintf(year, sizeof year, "%04d", ws.platform.today().year);
    setFieldText(*card, FieldYear, year);
    if (ws.autoNumbering)
        setFieldText(*card, FieldNumber, automaticNumber(0));
    card->listedFlag[FieldAvailability] = 1;
    card->listedFlag[FieldYear] = 1;

    list.firstCard = card;
    h.firstCard = card;
    list.sortedHead = card;
    list.currentCard = card;
    list.cardCount = 1;
    list.currentLevel = 0;
    list.levelCount.fill(0);
    list.orderDirty = true;
    list.fileModified = false;
    ws.historyBuffer = BrevetHistoryRecord {};
    ws.entry.clearModified();
}

void newCardFile(Workspace &ws)
{
    commitIfEntryView(ws);
    cancelSelections(ws);
    if (!confirmClose(ws))
        return;

    releaseCardList(ws.cards);
    ws.historyBuffer = BrevetHistoryRecord {};
    releaseSearchHistory(ws);
    buildNewCardList(ws);
    ws.platform.notifyOutsideLibrary(std::nullopt);

    if (ws.entry.exists)
        clearComboLists(ws);
    else
        enterDataEntryMode(ws);

    ws.currentPath = kNewFileName;
    ws.screen.setWindowTitle(windowTitle(ws.currentPath));
    for (int id : { cmd::Save, cmd::SearchHistory, cmd::CancelSelections, cmd::ModifyLevel })
        ws.commands.gray(id);
    for (int id : { cmd::Complement, cmd::Prepared, cmd::Validate })
        ws.commands.gray(id);
    ws.cards.currentLevel = 0;
    ws.cards.cardCount = 1;

    ws.screen.paintRankBox(0);
    ws.screen.paintTotalBox();
    ws.screen.paintSelectionBox();
    refreshEntryView(ws);
}

bool loadCardFile(Workspace &ws, const std::string &path)
{
    if (!checkFileStructure(ws, path, kRecordSize))
        return false;
    if (std::unique_ptr<std::FILE, int (*)(std::FILE *)> probe(std::fopen(path.c_str(), "rb"), &std::fclose);
        !probe)
        return false;

    // What the open file and the banks hold now is given back by the load; only a larger
    // file asks the memory guard.
    const std::uint64_t held = std::uint64_t { ws.cards.cardCount } * kRecordSize
        + ws.banks.classificationFileSize + ws.banks.offererFileSize;
    if (ws.lastFileSize > held && !checkMemory(ws, ws.lastFileSize, kMemoryMargin))
        return false;

    CardList loaded;
    const CardFileRead read = readCardFile(path, loaded, ws.progress);
    if (read != CardFileRead::Ok) {
        if (ws.progress.shown())
            ws.progress.close();
        if (read == CardFileRead::NoCard)
            ws.platform.messageBox(MessageOwner::MainWindow,
                "Chargement impossible\r\nStructure de fichier incompatible", path, MessageIcon::Error,
                MessageButtons::Ok);
        else if (read == CardFileRead::ReadError)
            ws.platform.messageBox(MessageOwner::MainWindow, "Chargement impossible\r\nErreur de lecture",
                path, MessageIcon::Error, MessageButtons::Ok);
        return false;
    }
    ws.cards = std::move(loaded);
    releaseBanksOfPreviousFile(ws);
    return true;
}

void openCardFile(Workspace &ws)
{
    commitIfEntryView(ws);
    cancelSelections(ws);
    if (!confirmClose(ws))
        return;

    std::string path = ws.currentPath;
    if (!ws.platform.chooseFileToOpen(path, "TVG"))
        return;

    ws.platform.setWaitCursor(true);
    if (!loadCardFile(ws, path)) {
        ws.platform.setWaitCursor(false);
        return;
    }
    ws.currentPath = path;
    ws.screen.setWindowTitle(windowTitle(ws.currentPath));
    enableNamedFileCommands(ws);
    ws.platform.notifyOutsideLibrary(ws.currentPath);

    rebuildOrderFromRanks(ws.cards, ws.progress);
    reconcileHistory(ws); // a missing history file leaves the cards as the card file has them
    loadBanksOfOpenedFile(ws);
    if (ws.progress.shown())
        ws.progress.close();

    ws.screen.paintRankBox(0);
    ws.screen.paintTotalBox();
    if (ws.entry.exists) {
        clearComboLists(ws);
        fillComboLists(ws);
        refreshEntryView(ws);
    } else
        refreshDisplayView(ws);
    ws.platform.setWaitCursor(false);
}

bool saveCardFile(Workspace &ws)
{
    commitIfEntryView(ws);
    return writeOpenFile(ws);
}

bool saveCardFileAs(Workspace &ws)
{
    commitIfEntryView(ws);
    if (!ws.cards.header)
        return false;
    const std::string rememberedPath = ws.currentPath;
    const std::array<char, 13> rememberedHistoryName = ws.cards.header->historyFileName;

    std::string oldHistoryPath = historyFilePath(ws);
    if (oldHistoryPath.empty())
        oldHistoryPath = "0.tv0";

    std::string path = ws.currentPath;
    if (!ws.platform.chooseFileToSave(path, "TVG"))
        return false;
    // A file name typed without an extension gets the card file's (a dot in a folder name
    // is not an extension).
    if (fileNameOf(path).find('.') == std::string::npos)
        path += ".tvg";

    ws.currentPath = path;
    setFixedText(ws.cards.header->historyFileName, historyFileNameAtSaveAs(path));
    if (!writeOpenFile(ws)) {
        // The open file keeps its name and the name of its own history file.
        ws.currentPath = rememberedPath;
        ws.cards.header->historyFileName = rememberedHistoryName;
        return false;
    }

    ws.screen.setWindowTitle(windowTitle(ws.currentPath));
    enableNamedFileCommands(ws);
    if (ws.currentPath != rememberedPath)
        copyHistoryFile(ws, oldHistoryPath);
    return true;
}

bool confirmClose(Workspace &ws)
{
    bool answer = true;
    if (ws.cards.fileModified) {
        switch (ws.platform.messageBox(MessageOwner::MainWindow, kSavePrompt, ws.currentPath,
            MessageIcon::Question, MessageButtons::YesNoCancel)) {
        case MessageAnswer::Yes:
            answer = ws.currentPath.find(kNewFileName) != std::string::npos ? saveCardFileAs(ws)
                                                                            : saveCardFile(ws);
            break;
        case MessageAnswer::No:
            ws.cards.fileModified = false;
            break;
        default:
            answer = false;
            break;
        }
    }
    if (ws.banks.offerersModified
        && ws.platform.messageBox(MessageOwner::MainWindow, kSavePrompt, "Offreurs", MessageIcon::Question,
               MessageButtons::YesNo)
            == MessageAnswer::Yes)
        saveOffererBank(ws);
    return answer;
}

} // namespace tav
