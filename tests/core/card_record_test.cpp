/*
 * Encodes card and header records into byte images, compares bytes at fixed offsets, then decodes
 * the image and encodes it again to show that nothing is lost on the way. The other tests cover
 * helpers the records depend on: cutting texts to their field, formatting inventory numbers,
 * deriving a card's class from its class code, converting between the ANSI code page and UTF-8,
 * and releasing a card list.
 */
#include "cards/card_list.h"
#include "cards/card_record.h"
#include "common/ansi.h"

#include <gtest/gtest.h>

#include <cstring>

namespace tav {
namespace {

TEST(CardRecordLayout, FieldTableMatchesTheRecord)
{
    // Fields are numbered from 1, so entry 0 is a filler. Sizes include the end marker and the
    // fields follow each other without gaps: field 3 starts at 122 and takes 61 bytes, so field 4
    // starts at 183.
    const int expectedOffsets[] = { 0, 90, 101, 122, 183, 187, 200, 216, 247, 278, 309, 340, 361, 382 };
    const int expectedSizes[] = { 0, 11, 21, 61, 4, 13, 16, 31, 31, 31, 31, 21, 21, 5 };
    for (int i = 1; i <= kFieldCount; ++i) {
        EXPECT_EQ(fieldOffset(i), expectedOffsets[i]) << "field " << i;
        EXPECT_EQ(fieldSize(i), expectedSizes[i]) << "field " << i;
    }
    EXPECT_EQ(fieldSize(0), 0);
    EXPECT_EQ(fieldSize(14), 0);
}

TEST(CardRecordLayout, EncodesEveryFieldAtItsOffset)
{
    CardRecord card;
    card.sequenceNo = 0x1234;
    card.markKind = 2;
    card.classIndex = 7;
    // Ranks take two bytes each from byte 8, low byte first, so level 8 lands at 8 + 2 * 8 = 24. A
    // different value per level would expose a shifted rank.
    for (int l = 0; l < kLevelCount; ++l)
        card.levelRank[l] = static_cast<std::uint16_t>(0x0100 + l);
    card.studentEntry = 0xBEEF;
    card.brevetCount = 3;
    card.listedFlag[6] = 1;
    card.listedFlag[13] = 1;
    setFieldText(card, FieldTitle, "Lecture");
    setFieldText(card, FieldYear, "2026");
    card.fileRecordNo = 5;
    card.firstLinkNo = 9;
    CardOffererLink link;
    card.offererLinks = &link;

    RecordImage img = encodeCard(card);
    EXPECT_EQ(img[4], 0x34);
    EXPECT_EQ(img[5], 0x12);
    EXPECT_EQ(img[6], 2);
    EXPECT_EQ(img[7], 7);
    EXPECT_EQ(img[8], 0x00);
    EXPECT_EQ(img[9], 0x01);
    EXPECT_EQ(img[24], 0x08);
    EXPECT_EQ(img[26], 0xEF);
    EXPECT_EQ(img[27], 0xBE);
    EXPECT_EQ(img[28], 3);
    EXPECT_EQ(img[82], 1); // listedFlag[6]
    EXPECT_EQ(img[89], 1); // listedFlag[13]
    // Flags take one byte each at 76 plus the field number, so flag 13 sits at 89, just before the
    // texts at 90.
    EXPECT_EQ(img[83], 0);
    EXPECT_EQ(std::memcmp(img.data() + 122, "Lecture", 8), 0);
    EXPECT_EQ(std::memcmp(img.data() + 382, "2026", 5), 0);
    // The four bytes at 387 tell whether the card has offerer links; the check is for zero or
    // non-zero, not for a particular value.
    EXPECT_NE(readU32(img.data() + 387), 0u);
    EXPECT_EQ(readU16(img.data() + 391), 5);
    EXPECT_EQ(readU16(img.data() + 393), 9);
    for (int off : { 0, 1, 2, 3, 395, 396, 397, 398, 399, 403, 406 })
        EXPECT_EQ(img[static_cast<std::size_t>(off)], 0) << off;

    card.offererLinks = nullptr;
    EXPECT_EQ(readU32(encodeCard(card).data() + 387), 0u);

    CardRecord back;
    decodeCard(img, back);
    RecordImage withoutLinks = img; // links are not read back from disk
    // The decoded card has no links and encodes 0 here, so the copy must hold 0 too before whole
    // images can be compared.
    writeU32(withoutLinks.data() + 387, 0);
    EXPECT_EQ(encodeCard(back), withoutLinks);
    EXPECT_EQ(back.sequenceNo, 0x1234);
    EXPECT_EQ(back.levelRank[8], 0x0108);
    EXPECT_EQ(fieldView(back, FieldTitle), "Lecture");
    EXPECT_EQ(back.offererLinks, nullptr);
    EXPECT_TRUE(imageHasOfferers(img));
}

TEST(CardRecordLayout, FieldFilledToItsLimitRoundTrips)
{
    CardRecord card;
    // Five characters too many, with a different letter per field, so a text spilling into its
    // neighbour would show as a foreign letter.
    for (int i = 1; i <= kFieldCount; ++i)
        setFieldText(card, i, std::string(fieldSize(i) + 5, static_cast<char>('A' + i)));
    RecordImage img = encodeCard(card);
    CardRecord back;
    decodeCard(img, back);
    for (int i = 1; i <= kFieldCount; ++i)
        EXPECT_EQ(fieldView(back, i), std::string(fieldSize(i) - 1u, static_cast<char>('A' + i))) << i;
}

TEST(CardRecordLayout, UnterminatedTextsAreCutAtTheirSize)
{
    RecordImage img {};
    // 297 bytes from 90 cover the thirteen texts exactly, up to 387, and leave no end marker in
    // them. Decoding must make room for one: 11 - 1 = 10 characters for the number, 5 - 1 = 4 for
    // the year.
    std::memset(img.data() + 90, 'x', 297);
    CardRecord card;
    decodeCard(img, card);
    EXPECT_EQ(fieldView(card, FieldNumber).size(), 10u);
    EXPECT_EQ(fieldView(card, FieldYear).size(), 4u);
}

TEST(HeaderRecordLayout, EncodesEveryFieldAtItsOffset)
{
    HeaderRecord h;
    h.sortKeyCount = 2;
    h.sortKeys[0] = 3;
    h.sortKeys[1] = 1;
    setFixedText(h.historyFileName, "X.TV0");
    setFixedText(h.classificationBankName, "stdclass.tcs");
    setFixedText(h.offererBankName, "stdmcle.tmc");
    h.classColors[1] = 0x00FF0000;
    setFixedText(h.classCodes[15], "Z");
    RecordImage img = encodeHeader(h);
    EXPECT_EQ(img[4], 2);
    EXPECT_EQ(img[5], 4);
    EXPECT_EQ(img[6], 3);
    EXPECT_EQ(img[7], 1);
    EXPECT_EQ(std::memcmp(img.data() + 15, "X.TV0", 6), 0);
    EXPECT_EQ(std::memcmp(img.data() + 28, "stdclass.tcs", 13), 0);
    EXPECT_EQ(std::memcmp(img.data() + 41, "stdmcle.tmc", 12), 0);
    // Colours take four bytes each from 54 and codes thirteen bytes each from 118: colour 1 is at
    // 58, code 15 at 313.
    EXPECT_EQ(readU32(img.data() + 58), 0x00FF0000u);
    EXPECT_EQ(img[118 + 13 * 15], 'Z');
    EXPECT_EQ(readU16(img.data() + 326), 3);
    EXPECT_EQ(readU16(img.data() + 328), 700);
    EXPECT_EQ(readU16(img.data() + 330), 370);
    HeaderRecord back;
    decodeHeader(img, back);
    EXPECT_EQ(encodeHeader(back), img);
}

TEST(NormaliseNumber, FollowsTheInventoryNumberRule)
{
    // A text that reads wholly as a number is written again right-aligned in six characters,
    // without leading zeros or a plus sign; longer numbers are not cut. Texts that are not one
    // number come back unchanged.
    struct Case
    {
        const char *in;
        const char *out;
    } cases[] = {
        { "12", "    12" },
        { "007", "     7" },
        { "7a", "7a" },
        { "-5", "    -5" },
        { "  42", "    42" },
        { "", "" },
        { "-", "-" },
        { "1234567", "1234567" },
        { "+3", "     3" },
        { "1 2", "1 2" },
    };
    for (const auto &c : cases)
        EXPECT_EQ(normaliseNumber(c.in), c.out) << '"' << c.in << '"';
    EXPECT_EQ(automaticNumber(0), "     1");
    EXPECT_EQ(automaticNumber(41), "    42");
}

TEST(UpdateClassMark, FollowsTheClassCodeCharacter)
{
    HeaderRecord h;
    setFixedText(h.classCodes[0], "A");
    setFixedText(h.classCodes[1], "B");
    CardRecord card;
    // The fourth character is the one looked up: B is class code 1, and the third argument of the
    // call becomes the mark kind.
    setFieldText(card, FieldClassCode, "123B45");
    updateClassMark(card, h, 1);
    EXPECT_EQ(card.classIndex, 1);
    EXPECT_EQ(card.markKind, 1);

    setFieldText(card, FieldClassCode, "123"); // shorter than the position
    updateClassMark(card, h, 1);
    EXPECT_EQ(card.classIndex, kNoClass);
    EXPECT_EQ(card.markKind, 0);

    setFieldText(card, FieldClassCode, "123 5"); // blank at the position
    // Set to 0, which is a real class, so that the change to kNoClass can be seen.
    card.classIndex = 0;
    updateClassMark(card, h, 1);
    EXPECT_EQ(card.classIndex, kNoClass);

    setFieldText(card, FieldClassCode, "123A");
    updateClassMark(card, h, 2);
    EXPECT_EQ(card.classIndex, 0);
    setFieldText(card, FieldClassCode, "123Q"); // no such class: loses the one it had
    updateClassMark(card, h, 2);
    EXPECT_EQ(card.classIndex, kNoClass);
    EXPECT_EQ(card.markKind, 0);
}

TEST(AnsiText, UpperCasesAndConverts)
{
    EXPECT_EQ(ansiUpper(std::string("\xE9t\xE9 \x9C\xFF")), std::string("\xC9T\xC9 \x8C\x9F"));
    EXPECT_EQ(ansiUpper(static_cast<unsigned char>(0xF7)), 0xF7); // the division sign stays
    EXPECT_EQ(ansiToUtf8("\xE9t\xE9 \x80"), "été €");
    EXPECT_EQ(utf8ToAnsi("Élève œuvre €"), "\xC9l\xE8ve \x9Cuvre \x80");
    // A character the code page lacks gives one question mark, not one for each of its UTF-8
    // bytes.
    EXPECT_EQ(utf8ToAnsi("日"), "?");
    // The non-breaking space is a character of the code page, both ways.
    EXPECT_EQ(utf8ToAnsi("1\xC2\xA0"
                         "000"),
        "1\xA0"
        "000");
    // The literals are split because a hex escape would take the zeros after it as further digits.
    EXPECT_EQ(ansiToUtf8("1\xA0"
                         "000"),
        "1\xC2\xA0"
        "000");
}

// A text as long as its field (or longer) keeps one byte less, with its end marker, in
// memory as on disk; the field after it is untouched.
TEST(CardFields, ATextOfTheFieldsFullSizeKeepsItsEndMarker)
{
    for (int i = 1; i <= 13; ++i) {
        CardRecord card;
        const std::size_t size = fieldSize(i);
        // Zero extra is the tight case: the text is as long as the field and leaves no byte for
        // its end marker.
        for (std::size_t extra : { std::size_t { 0 }, std::size_t { 5 } }) {
            const std::string next = i < 13 ? std::string(fieldView(card, i + 1)) : std::string();
            setFieldText(card, i, std::string(size + extra, 'x'));
            EXPECT_EQ(fieldView(card, i), std::string(size - 1, 'x')) << "field " << i;
            EXPECT_EQ(fieldText(card, i)[size - 1], 0) << "field " << i;
            if (i < 13) {
                EXPECT_EQ(fieldView(card, i + 1), next) << "field " << i + 1;
            }
        }
    }
}

TEST(ReleaseCardList, FreesHeaderAndCards)
{
    CardList list;
    list.header = std::make_unique<HeaderRecord>();
    list.append(std::make_unique<CardRecord>());
    list.cardCount = 1;
    EXPECT_EQ(releaseCardList(list), 2u);
    EXPECT_TRUE(list.cards().empty());
    EXPECT_EQ(list.header, nullptr);
}

} // namespace
} // namespace tav
