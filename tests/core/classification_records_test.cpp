/*
 * Builds 278-byte records by hand and checks that the bank code reads them, refuses files of the
 * wrong shape and writes them back. A file is one settings record followed by entry records. The
 * round trip goes from raw bytes through the decoded bank to raw bytes again, so the offsets in
 * the two builders must agree with the codec.
 */
#include "banks/classification_records.h"
#include "cards/card_record.h"
#include "support/fixtures.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace tav {
namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes settingsRecord(std::uint8_t markKind, const std::vector<std::array<std::uint8_t, 4>> &colors,
    const std::vector<std::string> &pictures)
{
    // Sixteen colors of 4 bytes start at 6 and end where the pictures start, 6 + 16 * 4 = 70.
    // Sixteen names of 13 bytes then fill the record, 70 + 16 * 13 = 278. Nothing here checks
    // bounds, so callers must stay within those counts.
    Bytes r(278, 0);
    r[0] = 0x11; // link: any value on disk
    r[4] = markKind;
    for (std::size_t k = 0; k < colors.size(); ++k)
        for (int i = 0; i < 4; ++i)
            r[6 + 4 * k + i] = colors[k][i];
    for (std::size_t k = 0; k < pictures.size(); ++k)
        for (std::size_t i = 0; i < pictures[k].size(); ++i)
            r[70 + 13 * k + i] = static_cast<std::uint8_t>(pictures[k][i]);
    return r;
}

Bytes entryRecord(const std::string &text)
{
    // The text runs from byte 4 to the end, 274 bytes, which is 273 characters and a NUL.
    Bytes r(278, 0);
    r[1] = 0x22;
    for (std::size_t i = 0; i < text.size(); ++i)
        r[4 + i] = static_cast<std::uint8_t>(text[i]);
    return r;
}

using test::readBytes;
using test::writeBytes;

TEST(ClassificationRecords, ReadsSettingsAndEntries)
{
    test::TempDir dir;
    Bytes file = settingsRecord(1, { { 0xFF, 0x00, 0x00, 0 }, { 0x10, 0x20, 0x30, 0 } }, { "", "LIVRE.BMP" });
    // Each \xE9 is one byte on disk. The escape ends there because the g or t after it is not a
    // hexadecimal digit.
    for (const char *t : { "A Arts", "AB Arts plastiques", "B Sciences", "BA Biologie v\xE9g\xE9tale" }) {
        Bytes e = entryRecord(t);
        file.insert(file.end(), e.begin(), e.end());
    }
    ASSERT_EQ(file.size(), 278u * 5);
    writeBytes(dir.file("c.tcs"), file);

    ClassificationBank bank;
    std::uint32_t size = 0;
    ASSERT_EQ(readClassificationBank(dir.file("c.tcs"), bank, &size), ClassificationStatus::Ok);
    EXPECT_EQ(size, 278u * 5);
    EXPECT_EQ(bank.settings.markKind, 1);
    EXPECT_EQ(bank.settings.colors[0], windowsColor(0xFF, 0, 0));
    EXPECT_EQ(colorRed(bank.settings.colors[1]), 0x10);
    EXPECT_EQ(colorGreen(bank.settings.colors[1]), 0x20);
    EXPECT_EQ(colorBlue(bank.settings.colors[1]), 0x30);
    EXPECT_EQ(std::string(bank.settings.pictures[1].data()), "LIVRE.BMP");
    EXPECT_EQ(bank.settings.pictures[0][0], 0);
    ASSERT_EQ(bank.entries.size(), 4u);
    EXPECT_EQ(sectionCode(bank.entries[1]), "AB");
    EXPECT_EQ(sectionTitle(bank.entries[1]), "Arts plastiques");
    EXPECT_EQ(sectionTitle(bank.entries[3]), "Biologie v\xE9g\xE9tale");

    // Written back, the image is the fixture with its links zeroed.
    file[0] = 0;
    for (std::size_t r = 1; r < 5; ++r)
        file[r * 278 + 1] = 0;
    EXPECT_EQ(encodeClassificationBankFile(bank), file);
    ASSERT_TRUE(writeClassificationBank(dir.file("d.tcs"), bank));
    EXPECT_EQ(readBytes(dir.file("d.tcs")), file);
}

TEST(ClassificationRecords, RefusesWhatIsNotABank)
{
    test::TempDir dir;
    Bytes odd = settingsRecord(0, {}, {});
    for (int i = 0; i < 4; ++i) {
        Bytes e = entryRecord("A x");
        odd.insert(odd.end(), e.begin(), e.end());
    }
    // One byte too many: 5 * 278 + 1 = 1391 is not a whole number of records.
    odd.push_back(0);
    writeBytes(dir.file("odd.tcs"), odd);
    writeBytes(dir.file("empty.tcs"), {});

    struct Case
    {
        const char *name;
        ClassificationStatus status;
    };
    for (const Case &c : { Case { "odd.tcs", ClassificationStatus::BadSize },
             Case { "empty.tcs", ClassificationStatus::Empty },
             Case { "absent.tcs", ClassificationStatus::Missing } }) {
        ClassificationBank bank;
        // A value set beforehand shows that a refused read leaves the caller's bank alone.
        bank.settings.markKind = 2;
        EXPECT_EQ(readClassificationBank(dir.file(c.name), bank), c.status) << c.name;
        EXPECT_EQ(bank.settings.markKind, 2) << c.name; // unchanged
    }
}

TEST(ClassificationRecords, TextsAreCutToTheirFields)
{
    // A settings image whose picture names and an entry whose text fill their fields
    // without a NUL read back terminated.
    Bytes s(278, 'P');
    ClassificationSettings settings;
    decodeClassificationSettings(s.data(), settings);
    EXPECT_EQ(std::string(settings.pictures[15].data()), std::string(12, 'P'));
    ClassificationEntry entry;
    decodeClassificationEntry(s.data(), entry);
    EXPECT_EQ(std::string(entry.text.data()).size(), 273u);

    // "ABC", a blank and 269 characters make exactly 273. With 270 the text no longer fits and the
    // call answers false, yet the code still reads back.
    EXPECT_TRUE(setSection(entry, "ABC", std::string(269, 't')));
    EXPECT_EQ(std::string(entry.text.data()).size(), 273u);
    EXPECT_FALSE(setSection(entry, "ABC", std::string(270, 't')));
    EXPECT_EQ(sectionCode(entry), "ABC");

    // Without a blank the whole text is the code and the title is empty.
    ClassificationEntry noBlank;
    setFixedText(noBlank.text, "XYZ");
    EXPECT_EQ(sectionCode(noBlank), "XYZ");
    EXPECT_EQ(sectionTitle(noBlank), "");
}

} // namespace
} // namespace tav
