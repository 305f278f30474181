#pragma once
// The offerers bank of the open card file: where it lives, its loading, saving and
// release, command 801 that chooses another bank, and "Dialog_12", the chooser of a bank
// file in the card file's folder.
//
// The bank lives in ws.banks (offerers, offererBankPath); the accessors below give its
// parts their usual names. offererBankPath is the file the bank was loaded from, or the
// file it will be created as: a save writes there and nowhere else, so that after New the
// bank of the previous card file goes back to its own file.
#include "banks/offerer_bank.h"
#include "session/workspace.h"

#include <functional>
#include <list>
#include <optional>
#include <string>
#include <vector>

namespace tav {

inline std::list<BankOfferer> &bankOfferers(Workspace &ws)
{
    return ws.banks.offerers.offerers;
}
inline std::list<OffererLink> &bankLinks(Workspace &ws)
{
    return ws.banks.offerers.links;
}
inline bool &offererBankModified(Workspace &ws)
{
    return ws.banks.offerersModified;
}
inline std::uint32_t &offererBankBytes(Workspace &ws)
{
    return ws.banks.offererFileSize;
}

// The path of the bank the header names, in the card file's folder (an existing file of
// that name ignoring letter case is taken); empty when the name is not a safe bank name.
std::string offererBankFilePath(const Workspace &ws);

// Loads the bank the header names and its index. Answers false when the bank's size is
// not a multiple of 41 (with the structure message) or the memory guard refuses it; true
// otherwise, also when the file is missing or unreadable (nothing is loaded then, and an
// unreadable file is reported).
bool loadOffererBank(Workspace &ws);
// Loads the bank when none is loaded.
void ensureOffererBank(Workspace &ws);
// Writes the bank and its index to the file the bank belongs to. A write error is reported
// in French and leaves the bank modified. Answers true when both files were written.
bool saveOffererBank(Workspace &ws);
// Releases the bank and its links; no bank is loaded afterwards.
void freeOffererBank(Workspace &ws);

// The bank's save prompt ("Offreurs", Yes and No) when the bank is modified: answers false
// only when the user chose Yes and the bank could not be written (the error was shown and
// the bank stays modified), so that the caller stops what would drop the bank's changes.
bool confirmOffererBankSave(Workspace &ws);

// Menu 801: saves a modified bank on the user's Yes (a failed save stops it), lets the user choose a bank
// file of the card file's folder and loads it; the header names it once it loaded.
void chooseOffererBank(Workspace &ws);

// "Dialog_12" for a mask made of the card file's folder and a file pattern ("*.TMC",
// "*.TCS"): the folder and its bank files (bankFileChoices) are shown, and the name typed
// is taken only when it is one of them, letter case ignored (sameFileNameIgnoringCase).
// Answers the chosen file name as typed (UTF-8, without folder), or nullopt when cancelled.
// Menu 801 shows it through the offerer dialogs, menu 802 through `run`.
using BankFileDialog = std::function<std::optional<std::string>(
    const std::string &folder, const std::vector<std::string> &files)>;
std::optional<std::string> chooseBankFile(Workspace &ws, const std::string &mask);
std::optional<std::string> chooseBankFile(const std::string &mask, const BankFileDialog &run);

} // namespace tav
