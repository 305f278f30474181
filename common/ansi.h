#pragma once
// Texts inside records are Windows-1252 bytes. These helpers convert them to and from
// UTF-8 (the encoding of every message text and of file names on disk) and upper-case
// them with the Windows-1252 rules used by sort keys and word searches.
#include <array>
#include <string>
#include <string_view>

namespace tav {

namespace detail {
// The upper-case form of every byte, so that sort keys and word searches upper-case a text
// with one look-up per character.
constexpr std::array<unsigned char, 256> makeAnsiUpperTable()
{
    std::array<unsigned char, 256> t {};
    for (int c = 0; c < 256; ++c) {
        int u = c;
        if ((c >= 'a' && c <= 'z') || (c >= 0xE0 && c <= 0xFE && c != 0xF7)) // a..z, à..þ except ÷
            u = c - 32;
        else if (c == 0x9A || c == 0x9C || c == 0x9E) // š, œ, ž -> Š, Œ, Ž
            u = c - 16;
        else if (c == 0xFF) // ÿ -> Ÿ
            u = 0x9F;
        t[static_cast<std::size_t>(c)] = static_cast<unsigned char>(u);
    }
    return t;
}
inline constexpr std::array<unsigned char, 256> kAnsiUpperTable = makeAnsiUpperTable();
} // namespace detail

// Windows-1252 upper-casing of one byte: a..z, the accented small letters, š, œ, ž, ÿ.
inline unsigned char ansiUpper(unsigned char c)
{
    return detail::kAnsiUpperTable[c];
}
std::string ansiUpper(std::string_view text);
// Whether two Windows-1252 texts are equal once both are upper-cased.
bool ansiEqualIgnoringCase(std::string_view a, std::string_view b);

// Windows-1252 bytes to UTF-8. Undefined code points (0x81, 0x8D, 0x8F, 0x90, 0x9D) map to U+FFFD.
std::string ansiToUtf8(std::string_view ansi);
// Appends the UTF-8 bytes of a code point.
void appendUtf8(std::string &out, char32_t cp);
// UTF-8 to Windows-1252. Characters without a Windows-1252 form become '?'.
std::string utf8ToAnsi(std::string_view utf8);

} // namespace tav
