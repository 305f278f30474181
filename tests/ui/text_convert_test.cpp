/*
 * Checks that text survives the trip between QString and std::string, in Windows-1252 and in
 * UTF-8, and that a character without a code page byte becomes "?" while an undefined byte becomes
 * U+FFFD.
 */
#include "ui/text_convert.h"

#include <gtest/gtest.h>

#include <string>

namespace tav {
namespace {

struct AnsiCase
{
    std::string ansi;
    QString text;
};

TEST(TextConvert, WindowsCodePageBothWays)
{
    // Some literals are split after a hex escape because a following letter such as "e" would be
    // read as one more hex digit.
    const AnsiCase cases[] = {
        { "Intitul\xE9", QStringLiteral("Intitulé") },
        { "\x80 \x9C\x8C \xFF\x9F", QStringLiteral("€ œŒ ÿŸ") },
        { "Ann\xE9"
          "e \xAB\xA0x\xBB",
            QStringLiteral("Année «\u00A0x»") },
        { "", QString() },
    };
    for (const auto &c : cases) {
        EXPECT_EQ(ansiToQString(c.ansi), c.text) << c.ansi;
        EXPECT_EQ(qStringToAnsi(c.text), c.ansi) << c.text.toStdString();
    }
}

TEST(TextConvert, CharactersOutsideTheCodePage)
{
    EXPECT_EQ(qStringToAnsi(QStringLiteral("a\u4E2Db\u0101")), "a?b?");
    // Bytes the code page leaves undefined do not vanish.
    EXPECT_EQ(ansiToQString("x\x81y"), QStringLiteral("x\uFFFDy"));
}

TEST(TextConvert, Utf8MessageTexts)
{
    const std::string utf8 = "Tavorne est d\xC3\xA9j\xC3\xA0 en cours d'ex\xC3\xA9"
                             "cution";
    EXPECT_EQ(utf8ToQString(utf8), QStringLiteral("Tavorne est déjà en cours d'exécution"));
    EXPECT_EQ(qStringToUtf8(utf8ToQString(utf8)), utf8);
}

} // namespace
} // namespace tav
