#pragma once
// The one boundary between record texts and Qt. Record texts are Windows-1252 bytes;
// message texts and file names given to the platform are UTF-8.
#include <QString>

#include <string>
#include <string_view>

namespace tav {

// Windows-1252 bytes of a record field to a QString (undefined bytes become U+FFFD).
QString ansiToQString(std::string_view ansi);
// A QString to Windows-1252 bytes; characters without a Windows-1252 form become '?'.
std::string qStringToAnsi(const QString &text);

// UTF-8 texts (messages, captions, file names) to and from QString.
QString utf8ToQString(std::string_view utf8);
std::string qStringToUtf8(const QString &text);

} // namespace tav
