/*
 * Turns the leading number of a Rang text into an offset and tests for the word there, byte for
 * byte.
 */
#include "search/cotation_search.h"

namespace tav {

std::size_t cotationStart(std::string_view rang)
{
    std::size_t i = 0;
    while (i < rang.size() && rang[i] == ' ')
        ++i;
    long n = 0;
    bool digits = false;
    for (; i < rang.size() && rang[i] >= '0' && rang[i] <= '9'; ++i) {
        digits = true;
        n = n * 10 + (rang[i] - '0');
    }
    return digits && n > 0 ? static_cast<std::size_t>(n - 1) : 0;
}

bool cotationMatches(std::string_view cote, std::string_view word, std::size_t start)
{
    // The size test must come first, because substr() throws when the start lies beyond the end.
    if (word.empty() || cote.empty() || cote.size() < start)
        return false;
    return cote.substr(start).starts_with(word);
}

} // namespace tav
