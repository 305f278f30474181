#pragma once
// The classification bank (".tcs"): 278-byte records, the settings first (how classes are
// marked, the 16 class colours and pictures), then one section per record, its code, a
// blank and its title. With its reader and its writer.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tav {

constexpr std::size_t kClassificationRecordSize = 278;
constexpr std::size_t kClassificationTextSize = 274;
constexpr std::size_t kClassPictureNameSize = 13;
constexpr int kClassSlotCount = 16;

struct ClassificationSettings
{
    std::uint8_t markKind = 0; // 0 no mark, 1 disc of the class colour, 2 class picture
    std::uint8_t reserved = 0;
    // Windows colour values: red in the low byte, then green, then blue, then 0.
    std::array<std::uint32_t, kClassSlotCount> colors {};
    std::array<std::array<char, kClassPictureNameSize>, kClassSlotCount> pictures {};
};

struct ClassificationEntry
{
    std::array<char, kClassificationTextSize> text {}; // "CODE Title"
};

// A Windows colour value from its components, and back.
constexpr std::uint32_t windowsColor(std::uint8_t red, std::uint8_t green, std::uint8_t blue)
{
    return static_cast<std::uint32_t>(red) | (static_cast<std::uint32_t>(green) << 8)
        | (static_cast<std::uint32_t>(blue) << 16);
}
constexpr std::uint8_t colorRed(std::uint32_t c)
{
    return static_cast<std::uint8_t>(c & 0xFF);
}
constexpr std::uint8_t colorGreen(std::uint32_t c)
{
    return static_cast<std::uint8_t>((c >> 8) & 0xFF);
}
constexpr std::uint8_t colorBlue(std::uint32_t c)
{
    return static_cast<std::uint8_t>((c >> 16) & 0xFF);
}

// The code of a section: the characters before the first blank (the whole text without one).
std::string_view sectionCode(const ClassificationEntry &entry);
// The title of a section: what follows the first blank (empty without one).
std::string_view sectionTitle(const ClassificationEntry &entry);
// Sets the text to code + " " + title; false (and nothing changed) when it does not fit.
bool setSection(ClassificationEntry &entry, std::string_view code, std::string_view title);

std::array<std::uint8_t, kClassificationRecordSize> encodeClassificationSettings(
    const ClassificationSettings &settings);
// Picture names are NUL-terminated within their 13 bytes even when the image is not.
void decodeClassificationSettings(const std::uint8_t *bytes, ClassificationSettings &settings);
std::array<std::uint8_t, kClassificationRecordSize> encodeClassificationEntry(
    const ClassificationEntry &entry);
void decodeClassificationEntry(const std::uint8_t *bytes, ClassificationEntry &entry);

struct ClassificationBank
{
    ClassificationSettings settings;
    std::vector<ClassificationEntry> entries; // file order
};

enum class ClassificationStatus
{
    Ok,
    Missing, // the file does not exist or cannot be opened
    BadSize, // its size is not a multiple of 278
    Empty, // it has no record, not even the settings
    ReadError,
};

// Reads a bank file; `bank` is replaced only on Ok. `fileBytes` receives the file's size.
ClassificationStatus readClassificationBank(
    const std::string &path, ClassificationBank &bank, std::uint32_t *fileBytes = nullptr);
// The file image: the settings, then the entries in order.
std::vector<std::uint8_t> encodeClassificationBankFile(const ClassificationBank &bank);
// Writes the bank file, replaced whole, never left half written. False on failure.
bool writeClassificationBank(const std::string &path, const ClassificationBank &bank);

} // namespace tav
