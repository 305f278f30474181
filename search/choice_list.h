#pragma once
// A list of choices of a search dialog (the entries of one of its list or combo boxes), as
// the core fills it. The dialog shows the entries sorted; `isListed` answers as the list
// control's own search does, ignoring letter case.
//
// The list refers to the texts it is given without copying them (they are card fields,
// which outlive the dialog), so that filling it from every card of a large file stays quick.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace tav {

class ChoiceList
{
public:
    // Adds the text unless an entry with the same bytes is there: texts that differ only
    // in letter case are separate entries.
    void addDistinct(std::string_view text);
    // Adds the text unless `isListed` is true for it: texts that differ only in letter case
    // share one entry, the first one met.
    void addIfAbsent(std::string_view text);
    // Whether an entry equals the text, letter case ignored (Windows-1252 upper-casing).
    // An empty text never is.
    bool isListed(std::string_view text) const;

    // The entries in the order they were added (Windows-1252).
    const std::vector<std::string_view> &entries() const { return entries_; }

private:
    // One open-addressing table of the entries by the hash of their upper-cased bytes: texts
    // equal byte for byte, and texts equal ignoring case, fall on the same chain.
    static std::size_t foldedHash(std::string_view s);
    bool containsExact(std::string_view text, std::size_t hash) const;
    bool containsFolded(std::string_view text, std::size_t hash) const;
    void add(std::string_view text, std::size_t hash);
    void place(std::uint32_t entry);

    std::vector<std::string_view> entries_;
    std::vector<std::size_t> hashes_; // of each entry
    std::vector<std::uint32_t> slots_; // entry + 1, 0 when empty; a power of two of them
};

} // namespace tav
