#pragma once
// What the rest of the program needs to know of the loaded reference banks, and the banks
// themselves.
#include "banks/classification_records.h"
#include "banks/offerers_bank_records.h"
#include "common/picture.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace tav {

struct BankState
{
    // The offerers bank of the open card file and the file it was loaded from (empty: none
    // loaded). A save of the bank writes back to that file.
    OffererBank offerers;
    std::string offererBankPath;
    // The classification bank of the open card file and its file (empty: none loaded).
    ClassificationBank classification;
    std::string classificationBankPath;
    bool classificationLoaded = false;

    // Mark kind of the loaded classification bank: 0 none, 1 coloured disc, 2 picture.
    std::uint8_t markKind = 0;
    // Sizes of the bank files loaded last (used by the card file's memory estimate).
    std::uint32_t classificationFileSize = 0;
    std::uint32_t offererFileSize = 0;
    // The offerers bank holds changes not yet saved.
    bool offerersModified = false;
    // The classification settings were just reloaded: the next mark drawing starts from the empty mark.
    bool markAreaStale = false;
    // The picture of each class (slot of the header's class codes), read from the files the
    // classification bank names; none where the bank names none or the file is unreadable.
    std::array<std::optional<DibPicture>, kClassSlotCount> classPictures;
};

} // namespace tav
