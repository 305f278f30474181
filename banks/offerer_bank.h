#pragma once
// The files an offerers bank may be read from: a safe bank name, the bank files of a folder.
#include <string>
#include <vector>

namespace tav {

// Whether a bank name read from a card file's header may be used: a plain file name (no
// folder separator, no "..").
bool isSafeBankName(const std::string &name);

// The files of `folder` whose name matches `mask` ("*.TMC": the extension, letter case
// ignored), sorted by name.
std::vector<std::string> bankFileChoices(const std::string &folder, const std::string &mask);

} // namespace tav
