/*
 * Finds the classification bank named by the card file's header, reads it, and spreads its
 * contents over the header, the class pictures, the cards and the shared bank state. Loading keeps
 * the sections and marks the bank as loaded; applying the settings reads the file again, updates
 * the cards and, if asked, the header, and drops the sections. Both read into a local bank first,
 * so a failed read leaves the workspace as it was. The header has to exist, since it supplies the
 * file name and receives the colours and codes.
 */
#include "session/classification_bank_commands.h"

#include "banks/classification_bank.h"
#include "common/ansi.h"
#include "common/file_io.h"
#include "common/file_lookup.h"
#include "common/services.h"

#include <cstring>
#include <filesystem>
#include <system_error>

namespace tav {
namespace {

// A name read from a record, as a file name on disk; empty when it is not a plain name.
std::string plainName(std::string_view ansi)
{
    std::string name = ansiToUtf8(ansi);
    return isPlainFileName(name) ? name : std::string();
}

// A class picture: read only from a regular file (never a pipe or a device, which could
// hold the program); none when the file is missing or not a readable bitmap.
std::optional<DibPicture> readClassPicture(const std::string &path)
{
    // With an error_code a failed lookup answers false instead of throwing, so an unreachable path
    // simply gives no picture.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec))
        return std::nullopt;
    return loadPicture(path);
}

// Reads the bank at `path`; reports a damaged or unreadable file, stays silent on a missing one.
bool readBank(Workspace &ws, const std::string &path, ClassificationBank &bank, std::uint32_t *bytes)
{
    switch (readClassificationBank(path, bank, bytes)) {
    case ClassificationStatus::Ok:
        return true;
    case ClassificationStatus::BadSize:
        ws.platform.messageBox(MessageOwner::MainWindow,
            "Chargement impossible\r\nStructure de fichier incompatible", path, MessageIcon::Error,
            MessageButtons::Ok);
        return false;
    case ClassificationStatus::ReadError:
        ws.platform.messageBox(MessageOwner::MainWindow, "Chargement impossible\r\nErreur de lecture", path,
            MessageIcon::Error, MessageButtons::Ok);
        return false;
    // An empty bank file is treated like a missing one: no message, and the caller gets false.
    case ClassificationStatus::Missing:
    case ClassificationStatus::Empty:
        break;
    }
    return false;
}

// The header's class colours, class pictures and class codes from a bank read whole.
void applySlots(Workspace &ws, const ClassificationBank &bank, const std::string &cardFilePath)
{
    // Dereferenced without a test: both callers have already returned when there is no header.
    HeaderRecord &header = *ws.cards.header;
    const std::string folder = folderOf(cardFilePath);
    for (int i = 0; i < kClassSlotCount; ++i) {
        const auto k = static_cast<std::size_t>(i);
        header.classColors[k] = bank.settings.colors[k];
        // Codes and picture are emptied before the new bank is looked at, so a slot it leaves
        // blank keeps nothing of the previous bank.
        header.classCodes[k].fill(0);
        ws.banks.classPictures[k].reset();
        const std::string name = plainName(fixedText(bank.settings.pictures[k]));
        if (!name.empty())
            ws.banks.classPictures[k] = readClassPicture(resolveExisting(folder, name));
    }
    for (const ClassificationEntry &e : bank.entries) {
        const std::string_view code = sectionCode(e);
        // Only a section code of one character names a class: "7" is added, "78" is not.
        if (code.size() == 1)
            addClassCode(header, code[0]);
    }
}

} // namespace

std::string classificationBankPath(const Workspace &ws)
{
    return classificationBankPath(ws, ws.currentPath);
}

std::string classificationBankPath(const Workspace &ws, const std::string &cardFilePath)
{
    if (!ws.cards.header)
        return {};
    const std::string name = plainName(fixedText(ws.cards.header->classificationBankName));
    if (name.empty())
        return {};
    return resolveExisting(folderOf(cardFilePath), name);
}

bool loadClassificationBank(Workspace &ws)
{
    const std::string path = classificationBankPath(ws);
    if (path.empty() || !ws.cards.header)
        return false;
    // The size must be a whole number of 278-byte records: 556 passes as two, 600 is refused.
    const std::optional<std::uint32_t> size
        = checkFileStructure(ws.platform, path, kClassificationRecordSize);
    if (!size)
        return false;
    // Memory is asked for only when the file is larger than the last one loaded. After a bank of
    // 5560 bytes, one of 2780 skips the question and one of 8340 asks it. Freeing a bank does not
    // reset the recorded size.
    if (*size > ws.banks.classificationFileSize && !checkMemory(ws.platform, *size, kMemoryMargin))
        return false;

    ClassificationBank bank;
    std::uint32_t bytes = 0;
    if (!readBank(ws, path, bank, &bytes))
        return false;

    // The old bank is dropped only here, because no step below can make the load answer false.
    freeClassificationBank(ws);
    ws.platform.setWaitCursor(true);
    ws.banks.classificationFileSize = bytes;
    applySlots(ws, bank, ws.currentPath);
    ws.banks.markKind = bank.settings.markKind;
    // The move has to follow the steps that read the local bank, as its contents are gone
    // afterwards.
    ws.banks.classification = std::move(bank);
    ws.banks.classificationBankPath = path;
    ws.banks.classificationLoaded = true;
    ws.platform.setWaitCursor(false);
    return true;
}

void ensureClassificationBank(Workspace &ws)
{
    // The test is on the sections, not on classificationLoaded: applying the settings alone leaves
    // no sections, so the first command that needs them loads them here.
    if (ws.banks.classification.entries.empty())
        loadClassificationBank(ws);
}

bool applyClassificationSettings(Workspace &ws, bool marksOnly)
{
    return applyClassificationSettings(ws, marksOnly, ws.currentPath);
}

bool applyClassificationSettings(Workspace &ws, bool marksOnly, const std::string &cardFilePath)
{
    const std::string path = classificationBankPath(ws, cardFilePath);
    if (path.empty() || !ws.cards.header)
        return false;
    // The bank is read whole: the memory guard is asked first, as for its load.
    const std::uint64_t size = fileSizeOf(path);
    if (size > ws.banks.classificationFileSize
        && !checkMemory(ws.platform, static_cast<std::int64_t>(size), kMemoryMargin))
        return false;
    ClassificationBank bank;
    if (!readBank(ws, path, bank, nullptr))
        return false;

    ws.platform.setWaitCursor(true);
    ws.banks.markKind = bank.settings.markKind;
    // Kind 0 means the card has no mark and stays 0; any other kind is replaced by the bank's.
    for (CardRecord *c : ws.cards.cards())
        if (c->markKind != 0)
            c->markKind = ws.banks.markKind;
    // A caller that has just loaded the bank passes marksOnly, since the load already filled the
    // slots.
    if (!marksOnly)
        applySlots(ws, bank, cardFilePath);
    ws.banks.markAreaStale = true;
    ws.platform.setWaitCursor(false);
    return true;
}

void freeClassificationBank(Workspace &ws)
{
    // The file size, the mark kind and the class pictures are not touched here; pictures have
    // their own release.
    ws.banks.classification = ClassificationBank {};
    ws.banks.classificationBankPath.clear();
    ws.banks.classificationLoaded = false;
}

void releaseClassPictures(Workspace &ws)
{
    for (auto &picture : ws.banks.classPictures)
        picture.reset();
}

void classificationAfterCardFileLoad(Workspace &ws, const std::string &cardFilePath)
{
    // Both releases come first because applying the settings may fail, and the previous file's
    // pictures and sections would then stay with the new cards.
    releaseClassPictures(ws);
    freeClassificationBank(ws);
    applyClassificationSettings(ws, false, cardFilePath);
}

void classificationAfterCardListRelease(Workspace &ws)
{
    releaseClassPictures(ws);
}

void classificationAtEnd(Workspace &ws)
{
    freeClassificationBank(ws);
    releaseClassPictures(ws);
}

} // namespace tav
