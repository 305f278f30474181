#pragma once
// The word matcher of the word searches and of the scanning of groups, and the sign table
// of the comparison criteria.
#include "common/ansi.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace tav {

// Word characters: the ASCII digits and capital letters. Everything else separates words,
// accented capitals included.
inline bool isWordCharacter(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z');
}

// Whether `text` contains `word` (both already upper-cased). With `wholeWord`, an occurrence
// counts only when neither the character before it in the text nor the one after it is a
// word character; the search goes on with the next occurrence. An empty word is never
// contained.
bool containsWord(std::string_view text, std::string_view word, bool wholeWord);

// containsWord on the upper-cased copy of a text, without making the copy: each byte of
// the text is upper-cased as it is compared. `word` is already upper-cased.
class FoldedWordMatcher
{
public:
    FoldedWordMatcher(std::string_view word, bool wholeWord);
    // `text` is NUL-terminated within its `size` bytes (or ends there).
    bool matches(const char *text, std::size_t size) const;

private:
    std::string_view word_;
    bool wholeWord_;
    // The bytes that upper-case to the word's first character: an occurrence starts at
    // one of them, found with memchr.
    std::array<char, 256> starts_ {};
    std::size_t startCount_ = 0;
};

// Upper-cases (Windows-1252) `text` into `out`, cut to N - 1 bytes, with no allocation.
template <std::size_t N> std::string_view upperInto(std::string_view text, std::array<char, N> &out);

// The sign table: index 0 equal, 1 different, 2 greater, 3 less, 4 greater or equal, 5 less or equal.
constexpr int kSignCount = 6;
constexpr std::array<const char *, kSignCount> kSigns = { " =", " #", " >", " <", " >=", " <=" };
// Index of a sign text in the table, -1 when it is not one of them.
int signIndex(std::string_view text);
// Whether `value` compares with `reference` as sign `sign` says (an unknown sign never holds).
bool compareBySign(int sign, std::int64_t value, std::int64_t reference);

template <std::size_t N> std::string_view upperInto(std::string_view text, std::array<char, N> &out)
{
    std::size_t n = text.size() < N - 1 ? text.size() : N - 1;
    for (std::size_t i = 0; i < n; ++i)
        out[i] = static_cast<char>(ansiUpper(static_cast<unsigned char>(text[i])));
    return std::string_view(out.data(), n);
}

} // namespace tav
