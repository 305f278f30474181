#pragma once
// Offerers bank files for tests, built byte by byte: 41-byte offerer records and 16-byte
// link records, with bytes of no meaning filled with garbage as another writer may leave.
#include "support/fixtures.h"

#include <string>
#include <utility>
#include <vector>

namespace tav::test {

inline Bytes bankBytes(const std::vector<std::string> &names)
{
    Bytes out;
    std::uint16_t number = 0;
    for (const std::string &name : names) {
        Bytes r(41, 0x5A);
        putU32(r, 0, 0xAAAAAAAA);
        putText(r, 4, name);
        r[4 + name.size()] = 0;
        putU16(r, 35, ++number);
        putU32(r, 37, 0xBBBBBBBB);
        out.insert(out.end(), r.begin(), r.end());
    }
    return out;
}

inline Bytes indexBytes(const std::vector<std::pair<std::uint16_t, std::uint16_t>> &links)
{
    Bytes out;
    for (auto [from, to] : links) {
        Bytes r(16, 0xCC);
        putU16(r, 12, from);
        putU16(r, 14, to);
        out.insert(out.end(), r.begin(), r.end());
    }
    return out;
}

// The names held by a bank file, in file order, and its (from, to) numbers.
inline std::vector<std::string> bankFileNames(const Bytes &bank)
{
    std::vector<std::string> out;
    for (std::size_t at = 0; at + 41 <= bank.size(); at += 41)
        out.push_back(getText(bank, at + 4, 31));
    return out;
}
inline std::vector<std::pair<int, int>> indexFileLinks(const Bytes &index)
{
    std::vector<std::pair<int, int>> out;
    for (std::size_t at = 0; at + 16 <= index.size(); at += 16)
        out.emplace_back(getU16(index, at + 12), getU16(index, at + 14));
    return out;
}

} // namespace tav::test
