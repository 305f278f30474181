#pragma once
// What the rest of the program needs to know of the loaded reference banks.
#include <cstdint>

namespace tav {

struct BankState
{
    // Mark kind of the loaded classification bank: 0 none, 1 coloured disc, 2 picture.
    std::uint8_t markKind = 0;
    // Sizes of the bank files loaded last (used by the card file's memory estimate).
    std::uint32_t classificationFileSize = 0;
    std::uint32_t offererFileSize = 0;
    // The offerers bank holds changes not yet saved.
    bool offerersModified = false;
    // The classification settings were just reloaded: the next mark drawing starts from the empty mark.
    bool classSettingsReloaded = false;
};

} // namespace tav
