// The names of the bank files: the header holds them in Windows-1252 (at most 12 characters
// of that code page), the files on disk are named in UTF-8, and menus 801 and 802 choose
// them through one "Dialog_12" that compares names as the file lookup does, letter case
// ignored by the Windows-1252 upper-casing.
#include "classification_fixture.h"
#include "offerer_fixture.h"

#include "banks/card_offerers.h"
#include "banks/offerer_bank.h"
#include "common/ansi.h"
#include "common/file_lookup.h"
#include "session/card_offerer_commands.h"
#include "session/classification_commands.h"
#include "session/file_commands.h"
#include "session/offerer_bank_commands.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace tav {
namespace {

namespace fs = std::filesystem;
using test::Bytes;
using Names = std::vector<std::string>;

// UTF-8 names of the files on disk.
const std::string kCafeUtf8 = "caf\xC3\xA9.tmc"; // café.tmc
const std::string kCafeAnsi = "caf\xE9.tmc";
const std::string kEcoleUtf8 = "\xC3\xA9"
                               "cole"; // école
const std::string kElementsUtf8 = "\xC3\xA9l\xC3\xA9ments"; // éléments: 8 characters, 10 bytes

// The 13 bytes of a header's bank name, read back from a card file saved on disk.
std::string savedHeaderName(const std::string &cardPath, std::size_t offset)
{
    const Bytes bytes = test::readBytes(cardPath);
    std::string name;
    for (std::size_t i = offset; i < offset + 13 && bytes.at(i) != 0; ++i)
        name += static_cast<char>(bytes.at(i));
    return name;
}

Names filesOf(const fs::path &folder)
{
    Names out;
    for (const fs::directory_entry &e : fs::directory_iterator(folder))
        out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
}

struct BankNamesTest : ::testing::Test, test::ClassificationFixture
{
    // A card file of one card naming `bankName` (Windows-1252) in its header, opened.
    void openNaming(const std::string &bankName)
    {
        test::CardFileLayout layout;
        layout.header.offererBankName = bankName;
        layout.cards.push_back(test::simpleCard(1, "Brevet"));
        open(layout);
        ASSERT_EQ(ws.currentPath, dir.file("fiches.tvg"));
    }
    Names bankNames()
    {
        Names out;
        for (const BankOfferer &o : ws.banks.offerers.offerers)
            out.emplace_back(fixedText(o.name));
        return out;
    }
};

TEST(BankFileNames, OneComparisonOfTheCodePageForEveryName)
{
    struct Case
    {
        std::string a, b;
        bool same;
    };
    const std::vector<Case> cases = {
        { "stdmcle.tmc", "STDMCLE.TMC", true },
        { kEcoleUtf8 + ".tmc",
            "\xC3\x89"
            "COLE.TMC",
            true }, // école / ÉCOLE
        { "\xC5\x93uvre.tcs", "\xC5\x92UVRE.TCS", true }, // œuvre / ŒUVRE
        { "\xC3\xBF.tmc", "\xC5\xB8.TMC", true }, // ÿ / Ÿ
        { kEcoleUtf8 + ".tmc", "ecole.tmc", false }, // an accent is not a letter case
        { "a.tmc", "a.tmcx", false },
        // Characters outside the code page are never folded, nor taken for one another
        // through their '?' in Windows-1252.
        { "\xCF\x89.tmc", "\xCE\xA9.tmc", false }, // ω / Ω
        { "\xE2\x98\x83.tmc", "\xE2\x98\x85.tmc", false }, // ☃ / ★
        { "?.tmc", "\xE2\x98\x83.tmc", false },
        // Bytes that are not UTF-8 compare as bytes, ASCII letters folded.
        { "caf\xE9.tmc", "CAF\xE9.TMC", true },
        { "caf\xE9.tmc", kCafeUtf8, false },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.a + " / " + c.b);
        EXPECT_EQ(sameFileNameIgnoringCase(c.a, c.b), c.same);
        EXPECT_EQ(sameFileNameIgnoringCase(c.b, c.a), c.same);
    }
}

TEST(BankFileNames, TheHeaderHoldsTwelveCharactersOfTheCodePage)
{
    struct Case
    {
        std::string utf8;
        std::optional<std::string> stored;
    };
    const std::vector<Case> cases = {
        { "stdmcle.tmc", std::string("stdmcle.tmc") },
        { kCafeUtf8, kCafeAnsi },
        { kElementsUtf8 + ".tmc", std::string("\xE9l\xE9ments.tmc") }, // 12 characters, 14 bytes
        { kElementsUtf8 + "1.tmc", std::nullopt }, // 13 characters
        { "abcdefghi.tmc", std::nullopt }, // 13 characters
        { "\xCF\x89.tmc", std::nullopt }, // ω has no Windows-1252 form
        { "caf\xE9.tmc", std::nullopt }, // not UTF-8: no name of the code page
        { "", std::nullopt },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.utf8);
        EXPECT_EQ(storableBankName(c.utf8), c.stored);
    }
    EXPECT_TRUE(isOwnOffererIndex("banque0"));
    EXPECT_TRUE(isOwnOffererIndex("x.tm0"));
    EXPECT_FALSE(isOwnOffererIndex("stdmcle.tmc"));
    EXPECT_FALSE(isOwnOffererIndex(""));
}

// 801 on café.tmc: the header holds caf\xE9.tmc, Dialog_24 shows it, the saved card file
// keeps those bytes, and the bank's own files keep their UTF-8 names.
TEST_F(BankNamesTest, TheOfferersBankNameIsStoredInTheHeadersCodePage)
{
    test::writeBytes(dir.file(kCafeUtf8), test::bankBytes({ "Artisans" }));
    openNaming("stdmcle.tmc");
    ws.cards.fileModified = false;
    offererDialogs.bankFileAnswers = { kCafeUtf8 };
    chooseOffererBank(ws);
    EXPECT_EQ(offererDialogs.bankFilesShown, Names { kCafeUtf8 });
    EXPECT_EQ(std::string(fixedText(ws.cards.header->offererBankName)), kCafeAnsi);
    EXPECT_EQ(bankNames(), Names { "Artisans" });
    EXPECT_TRUE(ws.cards.fileModified);

    showBankConfiguration(ws);
    EXPECT_EQ(classificationDialogs.configurationOfferers, kCafeAnsi);

    ASSERT_TRUE(saveCardFile(ws));
    EXPECT_EQ(savedHeaderName(dir.file("fiches.tvg"), 41), kCafeAnsi);

    // Adding an offerer writes the bank back to café.tmc, its index beside it: no file is
    // named in the header's raw bytes.
    addBankOfferer(ws, "Menuisiers");
    ASSERT_TRUE(saveOffererBank(ws));
    EXPECT_EQ(
        test::bankFileNames(test::readBytes(dir.file(kCafeUtf8))), (Names { "Artisans", "Menuisiers" }));
    EXPECT_FALSE(fs::exists(dir.file(kCafeAnsi)));
    EXPECT_FALSE(fs::exists(dir.file("caf\xE9.tm0")));
    EXPECT_TRUE(fs::exists(dir.file("caf\xC3\xA9.tm0")));
    for (const std::string &name : filesOf(dir.path()))
        EXPECT_EQ(ansiToUtf8(utf8ToAnsi(name)), name) << "a file named in raw bytes";
}

// A header that holds caf\xE9.tmc (as an older card file may) finds café.tmc on disk.
TEST_F(BankNamesTest, AHeaderInTheCodePageFindsTheBankNamedInUtf8)
{
    test::writeBytes(dir.file(kCafeUtf8), test::bankBytes({ "Artisans du bois" }));
    openNaming(kCafeAnsi);
    EXPECT_EQ(bankNames(), Names { "Artisans du bois" });
    EXPECT_EQ(ws.banks.offererBankPath, dir.file(kCafeUtf8));
}

// The chooser lists, for 801 and 802 alike, only the names the header can hold: counted in
// characters of the code page, and without characters outside it.
TEST_F(BankNamesTest, BothChoosersListTheNamesTheHeaderCanHold)
{
    for (const std::string ext : { ".tmc", ".tcs" }) {
        for (const std::string &base : { kElementsUtf8, kElementsUtf8 + "1", std::string("\xCF\x89"),
                 std::string(ext == ".tmc" ? "stdmcle" : "stdclass") })
            test::writeBytes(dir.file(base + ext), ext == ".tmc" ? test::bankBytes({ "A" }) : Bytes());
    }
    test::BankLayout { 1, {}, {}, { "A Arts" } }.write(dir.file(kElementsUtf8 + ".tcs"));
    openNaming("stdmcle.tmc");

    offererDialogs.bankFileAnswers = { std::nullopt };
    chooseOffererBank(ws);
    classificationDialogs.bankFileAnswers = { std::nullopt };
    chooseClassificationBank(ws);
    // The order is the dialog's (French); here only which names are listed.
    Names offerers = offererDialogs.bankFilesShown, classification = classificationDialogs.chooserNames;
    std::sort(offerers.begin(), offerers.end());
    std::sort(classification.begin(), classification.end());
    EXPECT_EQ(offerers, (Names { "stdmcle.tmc", kElementsUtf8 + ".tmc" }));
    EXPECT_EQ(classification, (Names { "stdclass.tcs", kElementsUtf8 + ".tcs" }));

    // A name of 12 characters (14 bytes) is accepted by both.
    offererDialogs.bankFileAnswers = { kElementsUtf8 + ".tmc" };
    chooseOffererBank(ws);
    EXPECT_EQ(std::string(fixedText(ws.cards.header->offererBankName)), "\xE9l\xE9ments.tmc");
    classificationDialogs.bankFileAnswers = { kElementsUtf8 + ".tcs" };
    chooseClassificationBank(ws);
    EXPECT_EQ(std::string(fixedText(ws.cards.header->classificationBankName)), "\xE9l\xE9ments.tcs");
    EXPECT_TRUE(ws.banks.classificationLoaded);

    // A longer one is refused by both: the header keeps its names.
    offererDialogs.bankFileAnswers = { kElementsUtf8 + "1.tmc" };
    chooseOffererBank(ws);
    EXPECT_EQ(std::string(fixedText(ws.cards.header->offererBankName)), "\xE9l\xE9ments.tmc");
    classificationDialogs.bankFileAnswers = { kElementsUtf8 + "1.tcs" };
    chooseClassificationBank(ws);
    EXPECT_EQ(std::string(fixedText(ws.cards.header->classificationBankName)), "\xE9l\xE9ments.tcs");
}

// ÉCOLE.TMC typed while the folder holds école.tmc: the name is accepted and the file found.
TEST_F(BankNamesTest, ANameTypedWithAccentedCapitalsFindsItsFile)
{
    test::writeBytes(dir.file(kEcoleUtf8 + ".tmc"), test::bankBytes({ "Ecole du bourg" }));
    test::BankLayout { 2, { 0x00FF0000 }, {}, { "A Arts" } }.write(dir.file(kEcoleUtf8 + ".tcs"));
    openNaming("stdmcle.tmc");
    ws.cards.fileModified = false;

    offererDialogs.bankFileAnswers = { "\xC3\x89"
                                       "COLE.TMC" };
    chooseOffererBank(ws);
    EXPECT_EQ(std::string(fixedText(ws.cards.header->offererBankName)),
        "\xC9"
        "COLE.TMC");
    EXPECT_EQ(bankNames(), Names { "Ecole du bourg" });
    EXPECT_EQ(ws.banks.offererBankPath, dir.file(kEcoleUtf8 + ".tmc"));
    EXPECT_TRUE(ws.cards.fileModified);

    classificationDialogs.bankFileAnswers = { "\xC3\x89"
                                              "COLE.TCS" };
    chooseClassificationBank(ws);
    EXPECT_EQ(std::string(fixedText(ws.cards.header->classificationBankName)),
        "\xC9"
        "COLE.TCS");
    EXPECT_TRUE(ws.banks.classificationLoaded);
    EXPECT_EQ(ws.banks.classificationBankPath, dir.file(kEcoleUtf8 + ".tcs"));
}

} // namespace
} // namespace tav
