/*
 * Converts text between Windows-1252 and UTF-8 and compares or upper-cases Windows-1252 text byte
 * by byte. Both directions share the table kHigh for the bytes 0x80 to 0x9F; outside that range a
 * byte and its code point have the same value. Input that cannot be converted does not stop the
 * work: decoding yields U+FFFD and encoding yields '?'.
 */
#include "common/ansi.h"

#include <array>
#include <cstdint>

namespace tav {
namespace {

// Unicode code points of the bytes 0x80..0x9F of Windows-1252 (0 = undefined).
constexpr std::array<char32_t, 32> kHigh = {
    0x20AC,
    0,
    0x201A,
    0x0192,
    0x201E,
    0x2026,
    0x2020,
    0x2021,
    0x02C6,
    0x2030,
    0x0160,
    0x2039,
    0x0152,
    0,
    0x017D,
    0,
    0,
    0x2018,
    0x2019,
    0x201C,
    0x201D,
    0x2022,
    0x2013,
    0x2014,
    0x02DC,
    0x2122,
    0x0161,
    0x203A,
    0x0153,
    0,
    0x017E,
    0x0178,
};

// Returns the byte for a code point, or -1 when there is none. U+0152 stands at index 12 of kHigh
// and gives 0x8C. The code points 0x80 to 0x9F themselves are not accepted as bytes, and the zero
// entries are skipped because they mark undefined bytes.
int ansiFromCodePoint(char32_t cp)
{
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF))
        return static_cast<int>(cp);
    for (std::size_t i = 0; i < kHigh.size(); ++i)
        if (kHigh[i] != 0 && kHigh[i] == cp)
            return static_cast<int>(0x80 + i);
    return -1;
}

} // namespace

// The size of the code point selects one to four bytes, each continuation byte carrying six bits:
// U+00E9 becomes C3 A9. The value is not checked, so the caller passes a valid code point.
void appendUtf8(std::string &out, char32_t cp)
{
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

std::string ansiUpper(std::string_view text)
{
    std::string out(text);
    for (char &c : out)
        c = static_cast<char>(ansiUpper(static_cast<unsigned char>(c)));
    return out;
}

std::string ansiToUtf8(std::string_view ansi)
{
    std::string out;
    // Only a first estimate, as an accented letter takes two bytes and some characters three; the
    // string grows when needed.
    out.reserve(ansi.size() + ansi.size() / 4);
    for (char ch : ansi) {
        auto c = static_cast<unsigned char>(ch);
        if (c < 0x80)
            out += ch;
        else if (c < 0xA0)
            appendUtf8(out, kHigh[c - 0x80] ? kHigh[c - 0x80] : char32_t(0xFFFD));
        else
            appendUtf8(out, c);
    }
    return out;
}

std::string utf8ToAnsi(std::string_view utf8)
{
    std::string out;
    out.reserve(utf8.size());
    std::size_t i = 0;
    while (i < utf8.size()) {
        auto c = static_cast<unsigned char>(utf8[i]);
        char32_t cp = 0;
        std::size_t len = 1;
        if (c < 0x80) {
            cp = c;
        } else if ((c & 0xE0) == 0xC0) {
            cp = c & 0x1F;
            len = 2;
        } else if ((c & 0xF0) == 0xE0) {
            cp = c & 0x0F;
            len = 3;
        } else if ((c & 0xF8) == 0xF0) {
            cp = c & 0x07;
            len = 4;
        } else {
            out += '?';
            ++i;
            continue;
        }
        // The length is tested before any continuation byte is read, so a sequence cut off at the
        // end of the text is not read past it.
        bool ok = i + len <= utf8.size();
        for (std::size_t k = 1; ok && k < len; ++k) {
            auto cc = static_cast<unsigned char>(utf8[i + k]);
            if ((cc & 0xC0) != 0x80)
                ok = false;
            else
                cp = (cp << 6) | (cc & 0x3F);
        }
        if (!ok) {
            out += '?';
            ++i;
            continue;
        }
        int a = ansiFromCodePoint(cp);
        out += a < 0 ? '?' : static_cast<char>(a);
        i += len;
    }
    return out;
}

bool ansiEqualIgnoringCase(std::string_view a, std::string_view b)
{
    // Upper-casing maps one byte to one byte, so texts of different lengths cannot be equal.
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (ansiUpper(static_cast<unsigned char>(a[i])) != ansiUpper(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

} // namespace tav
