/*
 * Finds words in text in two equivalent ways and evaluates comparison signs. containsWord expects
 * text that is already upper-cased, while FoldedWordMatcher prepares the possible first bytes once
 * and then folds each text as it compares, which avoids a copy. In whole-word mode both judge an
 * occurrence by the characters next to it. signIndex turns a sign text into the number that
 * compareBySign takes.
 */
#include "search/word_match.h"

#include <cstring>

namespace tav {

bool containsWord(std::string_view text, std::string_view word, bool wholeWord)
{
    // find() would report an empty word at position 0, so it is ruled out first.
    if (word.empty())
        return false;
    std::size_t from = 0;
    for (;;) {
        std::size_t p = text.find(word, from);
        if (p == std::string_view::npos)
            return false;
        if (!wholeWord)
            return true;
        // For "AB" in "ABAB AB", the hit at 0 is followed by A and the hit at 2 is preceded by B,
        // so both fail; the hit at 5 has a blank before it and the end after it, and counts.
        std::size_t after = p + word.size();
        bool joinedBefore = p > 0 && isWordCharacter(text[p - 1]);
        bool joinedAfter = after < text.size() && isWordCharacter(text[after]);
        if (!joinedBefore && !joinedAfter)
            return true;
        // The next occurrence is judged by its real neighbours, so that the end of a longer
        // word ("ABAB") never passes for a whole word ("AB").
        from = p + 1;
    }
}

// word_ is only a view, so the caller's characters must outlive the matcher. An empty word leaves
// no start bytes, and matches() then returns false.
FoldedWordMatcher::FoldedWordMatcher(std::string_view word, bool wholeWord)
    : word_(word)
    , wholeWord_(wholeWord)
{
    if (word.empty())
        return;
    // Byte 0 is left out because it ends the text. For a word starting with A, both "A" and "a"
    // are collected.
    for (int b = 1; b < 256; ++b)
        if (static_cast<char>(ansiUpper(static_cast<unsigned char>(b))) == word[0])
            starts_[startCount_++] = static_cast<char>(b);
}

bool FoldedWordMatcher::matches(const char *text, std::size_t size) const
{
    const std::size_t n = word_.size();
    if (n == 0)
        return false;
    // The length stops at the first NUL or at size, so a buffer without a NUL is not read past its
    // end.
    const std::size_t length = strnlen(text, size);
    if (length < n)
        return false;
    auto upper
        = [text](std::size_t i) { return static_cast<char>(ansiUpper(static_cast<unsigned char>(text[i]))); };
    // Every occurrence is tried, whatever the order: the text holds the word as soon as one
    // of them does. As containsWord, an occurrence's real neighbours decide.
    const std::size_t lastStart = length - n;
    // Each start byte gets its own pass over the text, so hits are not met from left to right; any
    // valid one is enough.
    for (std::size_t s = 0; s < startCount_; ++s) {
        const char *from = text;
        // The count keeps hits at or before lastStart: with length 10 and n 3, lastStart is 7 and
        // the first call scans 8 bytes. The comparison below therefore stays within the text.
        while (const void *found
            = std::memchr(from, starts_[s], lastStart + 1 - static_cast<std::size_t>(from - text))) {
            const std::size_t p = static_cast<std::size_t>(static_cast<const char *>(found) - text);
            from = text + p + 1;
            // The first character already matches through starts_, so comparing begins at the
            // second.
            std::size_t j = 1;
            while (j < n && upper(p + j) == word_[j])
                ++j;
            if (j == n) {
                if (!wholeWord_)
                    return true;
                // Neighbours are upper-cased first because isWordCharacter accepts only capitals
                // and digits; the x in "xAB" must count as joined.
                const bool joinedBefore = p > 0 && isWordCharacter(upper(p - 1));
                const bool joinedAfter = p + n < length && isWordCharacter(upper(p + n));
                if (!joinedBefore && !joinedAfter)
                    return true;
            }
            // No start position remains after this one, so the pass ends.
            if (p == lastStart)
                break;
        }
    }
    return false;
}

// The match is exact, leading blank included: " >=" gives 4, but ">=" gives -1.
int signIndex(std::string_view text)
{
    for (int i = 0; i < kSignCount; ++i)
        if (text == kSigns[i])
            return i;
    return -1;
}

// The cases follow the order of kSigns and must change with it. The -1 from signIndex falls to the
// default and gives false.
bool compareBySign(int sign, std::int64_t value, std::int64_t reference)
{
    switch (sign) {
    case 0:
        return value == reference;
    case 1:
        return value != reference;
    case 2:
        return value > reference;
    case 3:
        return value < reference;
    case 4:
        return value >= reference;
    case 5:
        return value <= reference;
    default:
        return false;
    }
}

} // namespace tav
