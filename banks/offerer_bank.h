#pragma once
// The files a bank may be read from: a safe bank name, the names a card file's header can
// hold, the bank files of a folder.
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace tav {

// Whether a bank name read from a card file's header may be used: a plain file name (no
// folder separator, no "..").
bool isSafeBankName(const std::string &name);

// A bank name in the header holds at most this many characters of Windows-1252 (13 bytes
// with its NUL).
inline constexpr std::size_t kBankNameLength = 12;

// The Windows-1252 form under which the header stores the file name `utf8` (as on disk),
// or nullopt when the header cannot hold it: longer than 12 characters of the code page,
// or with a character outside it (the name stored would be another file's).
std::optional<std::string> storableBankName(const std::string &utf8);

// Whether the offerers bank `ansi` (as the header holds it) is its own index: the index is
// the bank's name with its last character replaced by "0".
bool isOwnOffererIndex(const std::string &ansi);

// The files of `folder` that a bank can be chosen from for the mask ("*.TMC", "*.TCS": the
// extension, letter case ignored): regular files whose name the header can hold
// (storableBankName), sorted by their capitals. Names are UTF-8, as on disk.
std::vector<std::string> bankFileChoices(const std::string &folder, const std::string &mask);

} // namespace tav
