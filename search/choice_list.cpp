#include "search/choice_list.h"

#include "common/ansi.h"

namespace tav {

std::size_t ChoiceList::FoldedHash::operator()(std::string_view s) const
{
    std::size_t h = 14695981039346656037ull;
    for (char c : s) {
        h ^= ansiUpper(static_cast<unsigned char>(c));
        h *= 1099511628211ull;
    }
    return h;
}

bool ChoiceList::FoldedEqual::operator()(std::string_view a, std::string_view b) const
{
    return ansiEqualIgnoringCase(a, b);
}

void ChoiceList::add(std::string_view text)
{
    entries_.push_back(text);
    exact_.insert(text);
    folded_.insert(text);
}

void ChoiceList::addDistinct(std::string_view text)
{
    if (!text.empty() && !exact_.contains(text))
        add(text);
}

void ChoiceList::addIfAbsent(std::string_view text)
{
    if (!text.empty() && !isListed(text))
        add(text);
}

bool ChoiceList::isListed(std::string_view text) const
{
    return !text.empty() && folded_.contains(text);
}

} // namespace tav
