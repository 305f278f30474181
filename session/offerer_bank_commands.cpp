#include "session/offerer_bank_commands.h"

#include "banks/offerer_bank.h"
#include "banks/offerer_dialogs.h"
#include "common/ansi.h"
#include "common/file_io.h"
#include "common/file_lookup.h"
#include "common/services.h"

#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <filesystem>
#include <sys/stat.h>

namespace tav {
namespace {

constexpr const char *kSavePrompt = "Enregistrer les modifications avant de quitter ?";
constexpr const char *kBankCaption = "Offreurs";

// History entries keep the first link of an offerer's run; a released bank leaves them
// with nothing to designate.
void forgetHistoryLinks(Workspace &ws)
{
    for (SearchHistoryEntry &e : ws.search.history)
        e.linkedOfferers = nullptr;
}

} // namespace

std::string offererBankFilePath(const Workspace &ws)
{
    if (!ws.cards.header)
        return {};
    const std::string name(fixedText(ws.cards.header->offererBankName));
    if (!isSafeBankName(name))
        return {};
    return resolveExisting(folderOf(ws.currentPath), name);
}

void freeOffererBank(Workspace &ws)
{
    forgetHistoryLinks(ws);
    ws.banks.offerers.clear();
    ws.banks.offererBankPath.clear();
    offererBankModified(ws) = false;
}

bool loadOffererBank(Workspace &ws)
{
    const bool nothingLoaded = bankOfferers(ws).empty();
    const std::string path = offererBankFilePath(ws);
    if (path.empty()) {
        // A bank name that is not a plain file name counts as a missing bank, and nothing
        // is ever written under it.
        if (nothingLoaded)
            ws.banks.offererBankPath.clear();
        return true;
    }
    // A save of the bank interrupted between its renames is completed (or undone) first, so
    // that the bank and its index read are one version. One that cannot be finished leaves
    // the bank unloaded, and nothing is saved over it.
    const Transaction::Recovery recovery = completeInterruptedBankSave(path);
    if (!recovery.readable()) {
        ws.platform.messageBox(MessageOwner::MainWindow, "Chargement impossible\r\n" + recovery.message, path,
            MessageIcon::Error, MessageButtons::Ok);
        if (nothingLoaded)
            ws.banks.offererBankPath.clear();
        return false;
    }
    if (recovery.status == Transaction::Recovery::Status::Ignored)
        ws.platform.messageBox(
            MessageOwner::MainWindow, recovery.message, path, MessageIcon::Warning, MessageButtons::Ok);
    const std::optional<std::uint32_t> size = checkFileStructure(ws.platform, path, kBankOffererSize);
    if (!size)
        return false;
    if (fileKind(path) == FileOpenStatus::Missing) {
        // A missing bank is created by its first save, where the header says.
        if (nothingLoaded)
            ws.banks.offererBankPath = path;
        return true;
    }
    // The memory guard is asked for both files, the bank and its index, before they are read.
    const std::string indexPath = offererIndexFilePath(path);
    const std::uint64_t needed = std::uint64_t { *size } + fileSizeOf(indexPath);
    if (needed > offererBankBytes(ws)
        && !checkMemory(ws.platform, static_cast<std::int64_t>(needed), kMemoryMargin))
        return false;

    ws.platform.setWaitCursor(true);
    OffererBank loaded;
    std::uint32_t bytes = 0;
    const OffererBankStatus status = readOffererBank(path, loaded, &bytes);
    ws.platform.setWaitCursor(false);
    switch (status) {
    case OffererBankStatus::Missing:
        if (nothingLoaded)
            ws.banks.offererBankPath = path;
        return true;
    case OffererBankStatus::BadSize:
        ws.platform.messageBox(MessageOwner::MainWindow,
            "Chargement impossible\r\nStructure de fichier incompatible", path, MessageIcon::Error,
            MessageButtons::Ok);
        return false;
    case OffererBankStatus::ReadError:
        // The file exists but cannot be read: it is reported, and never replaced by a save.
        ws.platform.messageBox(MessageOwner::MainWindow, "Chargement impossible\r\nErreur de lecture", path,
            MessageIcon::Error, MessageButtons::Ok);
        if (nothingLoaded)
            ws.banks.offererBankPath.clear();
        return true;
    case OffererBankStatus::Ok:
    case OffererBankStatus::BadIndexSize:
        break;
    }

    if (ws.progress.shown()) {
        const auto records = static_cast<std::uint32_t>(loaded.offerers.size());
        ws.progress.startProgress("Chargement de la banque des offreurs", records);
        for (std::uint32_t i = 0; i < records; ++i)
            ws.progress.stepProgress();
    }
    freeOffererBank(ws);
    ws.banks.offerers = std::move(loaded);
    ws.banks.offererBankPath = path;
    offererBankBytes(ws) = bytes;
    if (status == OffererBankStatus::BadIndexSize)
        ws.platform.messageBox(MessageOwner::MainWindow,
            "Index des offreurs incomplet\r\nStructure de fichier incompatible", offererIndexFilePath(path),
            MessageIcon::Warning, MessageButtons::Ok);
    return true;
}

void ensureOffererBank(Workspace &ws)
{
    if (bankOfferers(ws).empty())
        loadOffererBank(ws);
}

bool saveOffererBank(Workspace &ws)
{
    const std::string &path = ws.banks.offererBankPath;
    if (path.empty()) {
        // The bank has no file of its own (its name was refused or its file unreadable).
        ws.platform.messageBox(MessageOwner::MainWindow,
            "Enregistrement impossible\r\nFichier des offreurs non valide", kBankCaption,
            MessageIcon::Exclamation, MessageButtons::Ok);
        return false;
    }
    ws.platform.setWaitCursor(true);
    const OffererBankWrite result = writeOffererBankFiles(path, ws.banks.offerers);
    ws.platform.setWaitCursor(false);
    if (!result.ok) {
        ws.platform.messageBox(MessageOwner::MainWindow,
            "Enregistrement impossible\r\n" + result.failedPath + "\r\n" + writeErrorText(result.error),
            kBankCaption, MessageIcon::Error, MessageButtons::Ok);
        return false;
    }
    offererBankModified(ws) = false;
    return true;
}

void chooseOffererBank(Workspace &ws)
{
    if (!ws.cards.header)
        return;
    if (offererBankModified(ws)
        && ws.platform.messageBox(MessageOwner::MainWindow, kSavePrompt, kBankCaption, MessageIcon::Question,
               MessageButtons::YesNo)
            == MessageAnswer::Yes)
        saveOffererBank(ws);

    const std::optional<std::string> chosen = chooseBankFile(ws, joinPath(folderOf(ws.currentPath), "*.TMC"));
    if (!chosen)
        return;
    HeaderRecord &h = *ws.cards.header;
    // The header holds at most 12 characters: a longer name would name another file.
    if (chosen->size() >= h.offererBankName.size()) {
        ws.platform.beep();
        return;
    }
    const auto remembered = h.offererBankName;
    setFixedText(h.offererBankName, *chosen);
    if (loadOffererBank(ws))
        ws.cards.fileModified = true;
    else
        h.offererBankName = remembered;
}

std::optional<std::string> chooseBankFile(Workspace &ws, const std::string &mask)
{
    const std::string folder = folderOf(mask);
    const std::vector<std::string> files = bankFileChoices(folder, fileNameOf(mask));
    std::error_code ec;
    std::string shown = folder;
    if (shown.empty()) {
        shown = std::filesystem::current_path(ec).string();
    }
    const std::optional<std::string> typed = ws.offererDialogs.runChooseBankFile(shown, files);
    if (!typed)
        return std::nullopt;
    const std::string text = typed->substr(0, 80);
    for (const std::string &f : files)
        if (sameFileNameIgnoringCase(f, text))
            return text;
    return std::nullopt;
}

} // namespace tav
