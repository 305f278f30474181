#pragma once
// Texts inside records are Windows-1252 bytes. These helpers convert them to and from
// UTF-8 (the encoding of every message text and of file names on disk) and upper-case
// them with the Windows-1252 rules used by sort keys and word searches.
#include <string>
#include <string_view>

namespace tav {

// Windows-1252 upper-casing of one byte: a..z, the accented small letters, š, œ, ž, ÿ.
unsigned char ansiUpper(unsigned char c);
std::string ansiUpper(std::string_view text);

// Windows-1252 bytes to UTF-8. Undefined code points (0x81, 0x8D, 0x8F, 0x90, 0x9D) map to U+FFFD.
std::string ansiToUtf8(std::string_view ansi);
// UTF-8 to Windows-1252. Characters without a Windows-1252 form become '?'.
std::string utf8ToAnsi(std::string_view utf8);

} // namespace tav
