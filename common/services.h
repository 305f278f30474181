#pragma once
// Services shared by every subsystem: the memory guard, the check that a file's size fits
// its record size, date and number texts, the trimming of trailing blanks and the font
// description scaled to the screen.
#include "platform/platform.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tav {

class Platform;

// Margin kept by every caller of the memory guard.
inline constexpr std::int64_t kMemoryMargin = 20000;

// The memory guard: false (with "Espace mémoire insuffisant") when fewer than `needed`
// bytes are free; the warning "Espace mémoire réduit" when at most `margin` bytes would
// remain (also after a refusal). The warning does not change the answer.
bool checkMemory(Platform &platform, std::int64_t needed, std::int64_t margin);

// Answers the size of the file at `path` (0 when missing, at most 0xFFFFFFFF); refuses
// (nothing), with the message "Chargement impossible" / "Structure de fichier incompatible"
// captioned with the path, a size that is not a multiple of `recordSize`. A record size of
// 0 always passes.
std::optional<std::uint32_t> checkFileStructure(
    Platform &platform, const std::string &path, std::uint32_t recordSize);

// Day names 0..6 (Sunday first) and month names 1..12 (index 0 empty), in Windows-1252
// like every text the printouts and views draw next to card texts.
extern const std::array<const char *, 7> kDayNames;
extern const std::array<const char *, 13> kMonthNames;

// "Dimanche 2 Mars 1997": day name, day, month name, year right-aligned in 5 characters.
// Windows-1252.
std::string dateText(int year, int month, int day, int dayOfWeek);
// The text drawDateTime draws: the date as above, the hour right-aligned in 6 characters,
// " h " and the minutes without leading blanks or zeros.
std::string dateTimeText(const CalendarDate &date, const TimeOfDay &time);

// Decimal text of a 16-bit signed integer, right-aligned with blanks to `width` (0: none).
std::string intText(std::int16_t n, int width);

// Removes the trailing blanks; answers false when nothing is left.
bool trimRight(std::string &text);
// The same on a NUL-terminated text in place.
bool trimRight(char *text);

// The font description the printouts and charts create their fonts from.
struct FontDescription
{
    int height = 0; // negative: the character height in device units
    int width = 0;
    int escapement = 0;
    int orientation = 0;
    int weight = 400;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    std::uint8_t charSet = 0; // ANSI character set
    std::uint8_t outPrecision = 0; // default output precision
    std::uint8_t clipPrecision = 0; // default clipping precision
    std::uint8_t quality = 2; // proof quality
    std::uint8_t pitchAndFamily = 2; // variable pitch
    std::string faceName;
};

// Height -(12 x dpiY / divisor) rounded to the nearest integer, the other values fixed.
FontDescription describeFont(int screenDpiY, std::string_view faceName, int divisor);

} // namespace tav
