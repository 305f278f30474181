/*
 * Converts between Windows-1252, UTF-8 and QString, with UTF-8 as the middle step between the
 * other two. Lengths are passed along, so the texts need no final zero.
 */
#include "ui/text_convert.h"

#include "common/ansi.h"

namespace tav {

QString ansiToQString(std::string_view ansi)
{
    return utf8ToQString(ansiToUtf8(ansi));
}

std::string qStringToAnsi(const QString &text)
{
    return utf8ToAnsi(qStringToUtf8(text));
}

QString utf8ToQString(std::string_view utf8)
{
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

std::string qStringToUtf8(const QString &text)
{
    const QByteArray bytes = text.toUtf8();
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

} // namespace tav
