#include "session/file_commands.h"

#include "banks/classification_bank.h"
#include "banks/offerer_bank.h"
#include "cards/card_file.h"
#include "common/file_io.h"
#include "common/file_lookup.h"
#include "common/services.h"
#include "search/selection.h"
#include "session/brevet_history_commands.h"
#include "session/card_views.h"
#include "session/classification_bank_commands.h"
#include "session/csv_commands.h"
#include "session/file_lock_commands.h"
#include "session/offerer_bank_commands.h"
#include "session/selection_commands.h"
#include "session/student_commands.h"
#include "students/brevet_history.h"
#include "students/classes.h"
#include "students/preparation.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <memory>

namespace tav {

namespace {

constexpr const char *kSavePrompt = "Enregistrer les modifications avant de quitter ?";

// Why a file could not be read, in the user's words.
std::string readErrorReason(int error)
{
    switch (error) {
    case EACCES:
    case EPERM:
        return "Accès refusé";
    default:
        return "Erreur de lecture";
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
bool writeOpenFile(Workspace &ws, const AlsoWritten &alsoWrite = {})
{
    ws.platform.setWaitCursor(true);
    CardFileWrite result = writeCardFile(ws.cards, ws.currentPath, alsoWrite);
    ws.platform.setWaitCursor(false);
    if (!result.ok) {
        ws.platform.messageBox(MessageOwner::MainWindow,
            "Enregistrement impossible\r\n" + result.failedPath + "\r\n" + writeErrorText(result.error),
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

bool hasOwnName(const Workspace &ws)
{
    return ws.currentPath != kNewFileName;
}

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

    CardRecord *card = list.append(makeBlankCard(ws.platform.today().year));
    card->levelRank[0] = 1;
    if (ws.autoNumbering)
        setFieldText(*card, FieldNumber, automaticNumber(0));
    card->listedFlag[FieldAvailability] = 1;
    card->listedFlag[FieldYear] = 1;

    list.sortAsFileOrder();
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

    releaseCardFileLock(ws);
    releaseCardList(ws.cards);
    classificationAfterCardListRelease(ws);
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

bool loadCardFile(Workspace &ws, const std::string &path, bool readOnly)
{
    // A spreadsheet's table is no card file: the user is shown the command that reads it.
    if (std::optional<std::string> csv = csvFileOpenedAsCardFile(path)) {
        ws.platform.messageBox(MessageOwner::MainWindow, *csv, path, MessageIcon::Error, MessageButtons::Ok);
        return false;
    }
    // A file opened read-only belongs to the program that has it open: its save in progress
    // is neither completed nor cleaned up from here.
    if (readOnly && fileKind(saveJournalPath(path)) != FileOpenStatus::Missing) {
        ws.platform.messageBox(MessageOwner::MainWindow,
            "Chargement impossible\r\nEnregistrement en cours par le programme qui l'a ouvert", path,
            MessageIcon::Error, MessageButtons::Ok);
        return false;
    }
    // A save interrupted between its renames is completed first, so that the card file and
    // its companions read are one version.
    // A journal that is not followed is reported and the files are read as they are; one
    // that cannot be finished refuses the load, so that a save does not make a mixed set
    // permanent. A read-only open has already refused a file with a journal beside it.
    const Transaction::Recovery recovery
        = readOnly ? Transaction::Recovery {} : completeInterruptedSave(path, historyCopyPaths(path));
    if (!recovery.readable()) {
        ws.platform.messageBox(MessageOwner::MainWindow, "Chargement impossible\r\n" + recovery.message, path,
            MessageIcon::Error, MessageButtons::Ok);
        return false;
    }
    if (recovery.status == Transaction::Recovery::Status::Ignored)
        ws.platform.messageBox(
            MessageOwner::MainWindow, recovery.message, path, MessageIcon::Warning, MessageButtons::Ok);
    const std::optional<std::uint32_t> size = checkFileStructure(ws.platform, path, kRecordSize);
    if (!size)
        return false;
    // A file named on the command line may be missing: it is refused with a message naming
    // it. A folder, a pipe or a file that cannot be read is refused by the reading below.
    if (fileKind(path) == FileOpenStatus::Missing) {
        ws.platform.messageBox(MessageOwner::MainWindow, "Chargement impossible\r\nFichier introuvable", path,
            MessageIcon::Error, MessageButtons::Ok);
        return false;
    }

    // What the open file and the banks hold now is given back by the load; only a larger
    // file asks the memory guard.
    const std::uint64_t held = std::uint64_t { ws.cards.cardCount } * kRecordSize
        + ws.banks.classificationFileSize + ws.banks.offererFileSize;
    // The card file and its two companions are read whole: the guard is asked for all three.
    const std::uint64_t needed
        = std::uint64_t { *size } + fileSizeOf(offerersFilePath(path)) + fileSizeOf(linksFilePath(path));
    if (needed > held && !checkMemory(ws.platform, static_cast<std::int64_t>(needed), kMemoryMargin))
        return false;

    CardList loaded;
    CardFileReadReport report;
    const CardFileRead read = readCardFile(path, loaded, ws.progress, &report);
    if (read != CardFileRead::Ok) {
        if (ws.progress.shown())
            ws.progress.close();
        if (read == CardFileRead::Unreadable)
            ws.platform.messageBox(MessageOwner::MainWindow,
                "Chargement impossible\r\n" + report.failedPath + "\r\n" + readErrorReason(report.error),
                path, MessageIcon::Error, MessageButtons::Ok);
        else if (read == CardFileRead::TooManyCards)
            ws.platform.messageBox(MessageOwner::MainWindow,
                "Chargement impossible\r\nLe fichier compte plus de 65535 fiches", path, MessageIcon::Error,
                MessageButtons::Ok);
        else if (read == CardFileRead::NoCard)
            ws.platform.messageBox(MessageOwner::MainWindow,
                "Chargement impossible\r\nStructure de fichier incompatible", path, MessageIcon::Error,
                MessageButtons::Ok);
        else if (read == CardFileRead::ReadError)
            ws.platform.messageBox(MessageOwner::MainWindow, "Chargement impossible\r\nErreur de lecture",
                path, MessageIcon::Error, MessageButtons::Ok);
        return false;
    }
    // A preparation or a validation interrupted on the disk is completed (or undone) whole
    // before the history file is read.
    int journalError = 0;
    switch (completeBrevetJournal(path, journalError)) {
    case BrevetJournalState::NotFollowed:
        report.warnings.push_back("Journal ignor\xC3\xA9\r\n" + brevetJournalPath(historyFilePathAtLoad(path))
            + "\r\nIl n'a pas \xC3\xA9t\xC3\xA9 laiss\xC3\xA9 par Tavorne pour ce fichier");
        break;
    case BrevetJournalState::Failed:
        report.warnings.push_back("Enregistrement des brevets inachev\xC3\xA9\r\n"
            + brevetJournalPath(historyFilePathAtLoad(path)) + "\r\n" + writeErrorText(journalError));
        break;
    default:
        break;
    }
    // The brevet history file read after the load: one that exists but cannot be read
    // refuses the load too (the file stays as it is), a damaged one is named.
    const std::string historyPath = historyFilePathAtLoad(path);
    if (!historyPath.empty()) {
        OpenedFile history = openRegularFile(historyPath);
        if (history.status == FileOpenStatus::Unreadable) {
            ws.platform.messageBox(MessageOwner::MainWindow,
                "Chargement impossible\r\n" + historyPath + "\r\n" + readErrorReason(history.error), path,
                MessageIcon::Error, MessageButtons::Ok);
            return false;
        }
        if (history.status == FileOpenStatus::NotRegular)
            report.warnings.push_back("Fichier endommag\xC3\xA9\r\n" + historyPath
                + "\r\nCe n'est pas un fichier : aucun enregistrement lu");
        else if (history.status == FileOpenStatus::Ok && history.size % kHistoryRecordSize != 0) {
            const std::uint64_t whole = history.size / kHistoryRecordSize;
            const std::uint64_t rest = history.size % kHistoryRecordSize;
            report.warnings.push_back("Fichier endommag\xC3\xA9\r\n" + historyPath + "\r\n"
                + (whole == 0
                        ? std::string("aucun enregistrement lu")
                        : std::to_string(whole) + (whole > 1 ? " enregistrements lus" : " enregistrement lu"))
                + ", " + std::to_string(rest)
                + (rest > 1 ? " octets en fin de fichier ignor\xC3\xA9s"
                            : " octet en fin de fichier ignor\xC3\xA9"));
        }
    }
    ws.cards = std::move(loaded);
    releaseBanksOfPreviousFile(ws);
    classificationAfterCardFileLoad(ws, path);
    // A damaged companion was read as far as it goes: the user is told what was read.
    for (const std::string &warning : report.warnings)
        ws.platform.messageBox(
            MessageOwner::MainWindow, warning, path, MessageIcon::Warning, MessageButtons::Ok);
    return true;
}

// Menu 102, from its file dialog or, when `givenPath` is set, from a file already named.
static void openCardFileFrom(Workspace &ws, const std::string *givenPath)
{
    commitIfEntryView(ws);
    cancelSelections(ws);
    if (!confirmClose(ws))
        return;

    std::string path = givenPath ? *givenPath : ws.currentPath;
    if (!givenPath && !ws.platform.chooseFileToOpen(path, "TVG"))
        return;
    // Another program may have the file open: read-only, or not at all.
    std::unique_ptr<OwnerLock> lock;
    const LockedOpen access = lockCardFileToOpen(ws, path, lock);
    if (access == LockedOpen::Refused)
        return;

    ws.platform.setWaitCursor(true);
    if (!loadCardFile(ws, path, access == LockedOpen::ReadOnly)) {
        ws.platform.setWaitCursor(false);
        return;
    }
    ws.currentPath = path;
    adoptCardFileLock(ws, std::move(lock), access == LockedOpen::ReadOnly);
    ws.screen.setWindowTitle(windowTitle(ws.currentPath));
    enableNamedFileCommands(ws);
    ws.platform.notifyOutsideLibrary(ws.currentPath);
    if (ws.cardFileNamed)
        ws.cardFileNamed(ws.currentPath);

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

void openCardFile(Workspace &ws)
{
    openCardFileFrom(ws, nullptr);
}

void openCardFileAt(Workspace &ws, const std::string &path)
{
    openCardFileFrom(ws, &path);
}

bool saveCardFile(Workspace &ws)
{
    commitIfEntryView(ws);
    if (refusedAsReadOnly(ws))
        return false;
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

    std::string path = ws.currentPath;
    if (!ws.platform.chooseFileToSave(path, "TVG"))
        return false;
    // A file name typed without an extension gets the card file's (a dot in a folder name
    // is not an extension).
    if (fileNameOf(path).find('.') == std::string::npos)
        path += ".tvg";
    // A file that never had a history file looks for "0.tv0" in the folder of the card
    // file only, never in the program's working folder.
    if (oldHistoryPath.empty())
        oldHistoryPath = joinPath(folderOf(path), "0.tv0");
    // Nothing is written over the file open read-only, nor over one another program has
    // open; another file takes its own lock.
    if (path == rememberedPath && refusedAsReadOnly(ws))
        return false;
    std::unique_ptr<OwnerLock> lock;
    if (!lockCardFileToSaveAs(ws, path, lock))
        return false;

    ws.currentPath = path;
    setFixedText(ws.cards.header->historyFileName, historyFileNameAtSaveAs(path));
    // Under a new name the history file is copied in the same transaction as the card file
    // and its companions: all of them are put in place, or none. An old history file that
    // cannot be read is not copied, which is said once the card file is saved.
    int unreadHistory = 0;
    const AlsoWritten historyCopy = [&](Transaction &transaction) {
        CardFileWrite written;
        unreadHistory = addHistoryCopy(transaction, ws.cards, ws.currentPath, oldHistoryPath, written);
        return written;
    };
    if (!writeOpenFile(ws, ws.currentPath != rememberedPath ? historyCopy : AlsoWritten {})) {
        // The open file keeps its name and the name of its own history file.
        ws.currentPath = rememberedPath;
        ws.cards.header->historyFileName = rememberedHistoryName;
        return false;
    }

    adoptCardFileLock(ws, std::move(lock), false);
    ws.screen.setWindowTitle(windowTitle(ws.currentPath));
    enableNamedFileCommands(ws);
    if (ws.cardFileNamed)
        ws.cardFileNamed(ws.currentPath);
    if (unreadHistory)
        ws.platform.messageBox(MessageOwner::MainWindow,
            "Copie de l'historique des brevets impossible\r\n" + oldHistoryPath + "\r\n"
                + writeErrorText(unreadHistory),
            ws.currentPath, MessageIcon::Warning, MessageButtons::Ok);
    return true;
}

bool confirmClose(Workspace &ws)
{
    bool answer = true;
    bool droppedByNo = false;
    if (ws.cards.fileModified) {
        switch (ws.platform.messageBox(MessageOwner::MainWindow, kSavePrompt, ws.currentPath,
            MessageIcon::Question, MessageButtons::YesNoCancel)) {
        case MessageAnswer::Yes:
            answer = hasOwnName(ws) ? saveCardFile(ws) : saveCardFileAs(ws);
            break;
        case MessageAnswer::No:
            ws.cards.fileModified = false;
            droppedByNo = true;
            break;
        default:
            answer = false;
            break;
        }
    }
    // A bank that the user chose to save but that could not be written stops what would drop
    // it, as a failed save of the card file does. Nothing is dropped then: changes of the card
    // file that its No gave up stay marked (a card file saved by its Yes stays saved).
    if (!confirmOffererBankSave(ws)) {
        if (droppedByNo)
            ws.cards.fileModified = true;
        answer = false;
    }
    return answer;
}

} // namespace tav
