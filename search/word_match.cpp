#include "search/word_match.h"

namespace tav {

bool containsWord(std::string_view text, std::string_view word, bool wholeWord)
{
    if (word.empty())
        return false;
    std::size_t from = 0;
    for (;;) {
        std::size_t p = text.find(word, from);
        if (p == std::string_view::npos)
            return false;
        if (!wholeWord)
            return true;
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

bool FoldedWordMatcher::matches(const char *text, std::size_t size) const
{
    const std::size_t n = word_.size();
    if (n == 0)
        return false;
    auto upper = [text](std::size_t i) { return static_cast<char>(ansiUpper(static_cast<unsigned char>(text[i]))); };
    const char first = word_[0];
    for (std::size_t p = 0; p < size && text[p] != 0; ++p) {
        if (upper(p) != first)
            continue;
        std::size_t j = 1;
        while (j < n && p + j < size && text[p + j] != 0 && upper(p + j) == word_[j])
            ++j;
        if (j < n)
            continue;
        if (!wholeWord_)
            return true;
        // As containsWord: the occurrence's real neighbours decide, then the next one is tried.
        const std::size_t after = p + n;
        const bool joinedBefore = p > 0 && isWordCharacter(upper(p - 1));
        const bool joinedAfter = after < size && text[after] != 0 && isWordCharacter(upper(after));
        if (!joinedBefore && !joinedAfter)
            return true;
    }
    return false;
}

int signIndex(std::string_view text)
{
    for (int i = 0; i < kSignCount; ++i)
        if (text == kSigns[i])
            return i;
    return -1;
}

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
