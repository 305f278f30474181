/*
 * Guards memory and file loading with message boxes shown through `Platform`, and turns dates,
 * numbers and screen resolutions into texts and values. The functions share no changing state and
 * can be called in any order; `dateTimeText` builds on `dateText`, which reads the two name
 * tables.
 */
#include "common/services.h"

#include "platform/platform.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace tav {

const std::array<const char *, 7> kDayNames
    = { "Dimanche", "Lundi", "Mardi", "Mercredi", "Jeudi", "Vendredi", "Samedi" };
// "Décembre" is split in two because a hex escape takes in all the hex digits that follow: the
// "ce" after \xE9 would join it.
const std::array<const char *, 13> kMonthNames = { "", "Janvier", "F\xE9vrier", "Mars", "Avril", "Mai",
    "Juin", "Juillet", "Ao\xFBt", "Septembre", "Octobre", "Novembre",
    "D\xE9"
    "cembre" };

bool checkMemory(Platform &platform, std::int64_t needed, std::int64_t margin)
{
    const std::int64_t remaining = platform.freeMemory() - needed;
    bool answer = true;
    if (remaining < 0) {
        answer = false;
        platform.messageBox(MessageOwner::MainWindow, "Veuillez enregistrer\r\net fermer l'application",
            "Espace mémoire insuffisant", MessageIcon::Error, MessageButtons::Ok);
    }
    if (remaining <= margin)
        platform.messageBox(MessageOwner::MainWindow, "Attention !\r\nPrévoir l'arrêt prochain de la saisie",
            "Espace mémoire réduit", MessageIcon::Warning, MessageButtons::Ok);
    return answer;
}

std::optional<std::uint32_t> checkFileStructure(
    Platform &platform, const std::string &path, std::uint32_t recordSize)
{
    std::error_code ec;
    std::uintmax_t size = std::filesystem::file_size(path, ec);
    // A missing or unreadable file counts as size 0, which is a multiple of any record size and so
    // passes.
    if (ec)
        size = 0;
    // The cap applies to the answer; the remainder below is taken on the full size.
    const auto answer = static_cast<std::uint32_t>(size > 0xFFFFFFFFu ? 0xFFFFFFFFu : size);
    if (recordSize == 0)
        return answer;
    if (size % recordSize != 0) {
        platform.messageBox(MessageOwner::MainWindow,
            "Chargement impossible\r\nStructure de fichier incompatible", path, MessageIcon::Error,
            MessageButtons::Ok);
        return std::nullopt;
    }
    return answer;
}

std::string dateText(int year, int month, int day, int dayOfWeek)
{
    // An index out of range gives an empty name instead of a read past the table.
    const char *dayName
        = (dayOfWeek >= 0 && dayOfWeek <= 6) ? kDayNames[static_cast<std::size_t>(dayOfWeek)] : "";
    const char *monthName = (month >= 1 && month <= 12) ? kMonthNames[static_cast<std::size_t>(month)] : "";
    char buf[64];
    // The width of 5 supplies the blank before a four-digit year, hence no blank in the format.
    std::snprintf(buf, sizeof buf, "%s %d %s%5d", dayName, day, monthName, year);
    return buf;
}

std::string dateTimeText(const CalendarDate &date, const TimeOfDay &time)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "%6d h %d", time.hour, time.minute);
    return dateText(date.year, date.month, date.day, date.dayOfWeek) + buf;
}

std::string intText(std::int16_t n, int width)
{
    std::string digits = std::to_string(n);
    // Pads without cutting: 42 in width 5 gives three blanks and "42", -1234 in width 3 stays
    // whole.
    if (width > 0 && digits.size() < static_cast<std::size_t>(width))
        digits.insert(0, static_cast<std::size_t>(width) - digits.size(), ' ');
    return digits;
}

bool trimRight(std::string &text)
{
    while (!text.empty() && text.back() == ' ')
        text.pop_back();
    return !text.empty();
}

bool trimRight(char *text)
{
    std::size_t n = std::strlen(text);
    while (n > 0 && text[n - 1] == ' ')
        text[--n] = 0;
    return n > 0;
}

FontDescription describeFont(int screenDpiY, std::string_view faceName, int divisor)
{
    FontDescription f;
    if (divisor > 0) {
        // 12 x dpi / divisor rounded to the nearest integer, halves away from zero.
        const long long scaled = 12LL * screenDpiY;
        // Adding half the divisor before dividing rounds: 96 dpi with divisor 256 is 1152 / 256 =
        // 4.5, computed as (2304 + 256) / 512 = 5, so the height is -5.
        const long long magnitude = (2 * (scaled < 0 ? -scaled : scaled) + divisor) / (2LL * divisor);
        f.height = static_cast<int>(scaled < 0 ? magnitude : -magnitude);
    }
    f.faceName = std::string(faceName);
    return f;
}

} // namespace tav
