/*
 * Keeps the entries in insertion order and finds duplicates through a linear-probing table of
 * their positions. The public methods turn empty texts away, hash the text once and pass that hash
 * to the lookup and, on a miss, to add(), which appends the entry and then places it or rebuilds
 * the table. Entries are never removed, so a probe can stop at the first empty slot.
 */
#include "search/choice_list.h"

#include "common/ansi.h"

namespace tav {

std::size_t ChoiceList::foldedHash(std::string_view s)
{
    std::size_t h = 14695981039346656037ull;
    for (char c : s) {
        h ^= ansiUpper(static_cast<unsigned char>(c));
        h *= 1099511628211ull;
    }
    return h;
}

bool ChoiceList::containsExact(std::string_view text, std::size_t hash) const
{
    if (slots_.empty())
        return false;
    const std::size_t mask = slots_.size() - 1;
    // The mask wraps the probe round the end of the table, and the loop ends because at least half
    // the slots stay empty.
    for (std::size_t s = hash & mask; slots_[s] != 0; s = (s + 1) & mask) {
        const std::uint32_t e = slots_[s] - 1;
        if (hashes_[e] == hash && entries_[e] == text)
            return true;
    }
    return false;
}

bool ChoiceList::containsFolded(std::string_view text, std::size_t hash) const
{
    if (slots_.empty())
        return false;
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t s = hash & mask; slots_[s] != 0; s = (s + 1) & mask) {
        const std::uint32_t e = slots_[s] - 1;
        if (hashes_[e] == hash && ansiEqualIgnoringCase(entries_[e], text))
            return true;
    }
    return false;
}

void ChoiceList::place(std::uint32_t entry)
{
    const std::size_t mask = slots_.size() - 1;
    std::size_t s = hashes_[entry] & mask;
    while (slots_[s] != 0)
        s = (s + 1) & mask;
    slots_[s] = entry + 1;
}

void ChoiceList::add(std::string_view text, std::size_t hash)
{
    entries_.push_back(text);
    hashes_.push_back(hash);
    // At most half the slots are used, so that the chains stay short.
    if (entries_.size() * 2 > slots_.size()) {
        // The 33rd entry makes 66 > 64, so the table grows to 128 slots. Positions depend on the
        // mask, so all entries, the new one included, are placed again from their stored hashes.
        slots_.assign(slots_.empty() ? 64 : slots_.size() * 2, 0);
        for (std::uint32_t e = 0; e < entries_.size(); ++e)
            place(e);
    } else {
        place(static_cast<std::uint32_t>(entries_.size() - 1));
    }
}

void ChoiceList::addDistinct(std::string_view text)
{
    if (text.empty())
        return;
    const std::size_t hash = foldedHash(text);
    if (!containsExact(text, hash))
        add(text, hash);
}

void ChoiceList::addIfAbsent(std::string_view text)
{
    if (text.empty())
        return;
    const std::size_t hash = foldedHash(text);
    if (!containsFolded(text, hash))
        add(text, hash);
}

bool ChoiceList::isListed(std::string_view text) const
{
    return !text.empty() && containsFolded(text, foldedHash(text));
}

} // namespace tav
