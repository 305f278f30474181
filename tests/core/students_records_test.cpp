/*
 * Checks the byte layout of the student and history records by encoding values, comparing the
 * bytes at fixed offsets and decoding them again. The decoders are also given fields without a
 * zero byte, which they must cut so that each text ends inside its own field.
 */
#include "students/student_records.h"

#include <gtest/gtest.h>

#include <cstring>

namespace tav {
namespace {

TEST(StudentRecord, NameThenZeroLink)
{
    Student s;
    // Eight characters are the longest name, as the ninth byte of the field is kept for the zero.
    // The checks below therefore find zeros from byte 8: that ninth byte, then the four link
    // bytes.
    std::memcpy(s.name.data(), "ELEVEAB\xC9", 8); // eight characters, the last one É
    auto bytes = encodeStudent(s);
    ASSERT_EQ(bytes.size(), 13u);
    EXPECT_EQ(std::memcmp(bytes.data(), "ELEVEAB\xC9", 8), 0);
    for (std::size_t i = 8; i < 13; ++i)
        EXPECT_EQ(bytes[i], 0) << "byte " << i;

    Student back;
    decodeStudent(bytes.data(), back);
    EXPECT_EQ(std::string(back.name.data()), "ELEVEAB\xC9");
}

TEST(StudentRecord, DecodingStopsAtTheNameFieldWhateverTheLinkHolds)
{
    // A record whose name fills all nine bytes and whose link is garbage.
    std::uint8_t bytes[13];
    std::memset(bytes, 'X', sizeof bytes);
    Student s;
    decodeStudent(bytes, s);
    EXPECT_EQ(std::string(s.name.data()), "XXXXXXXX");
}

// The record is 61 bytes of title, 61 of number, eight 16-bit words and a 4-byte link: 61 + 61 +
// 16 + 4 = 142.
TEST(StudentHistoryEntryRecord, FieldsAtTheirOffsets)
{
    StudentHistoryEntry e;
    std::strcpy(e.title.data(), "Lecture \xE0 voix haute");
    std::strcpy(e.number.data(), "    12");
    e.preparedYear = 1996;
    e.preparedMonth = 3;
    e.preparedDay = 2;
    e.preparedDayOfWeek = 6;
    // The two bytes of each value differ, so a swapped byte order would show: 0x0102 is stored as
    // 02 01, and 1996, which is 0x07CC, as CC 07.
    e.validatedYear = 0x0102;
    e.validatedMonth = 0x0304;
    e.validatedDay = 0x0506;
    e.validatedDayOfWeek = 0x0708;

    auto b = encodeStudentHistoryEntry(e);
    ASSERT_EQ(b.size(), 142u);
    EXPECT_EQ(std::memcmp(b.data(), "Lecture \xE0 voix haute\0", 21), 0);
    EXPECT_EQ(std::memcmp(b.data() + 61, "    12\0", 7), 0);
    const std::uint8_t words[16]
        = { 0xCC, 0x07, 3, 0, 2, 0, 6, 0, 0x02, 0x01, 0x04, 0x03, 0x06, 0x05, 0x08, 0x07 };
    EXPECT_EQ(std::memcmp(b.data() + 122, words, 16), 0);
    for (std::size_t i = 138; i < 142; ++i)
        EXPECT_EQ(b[i], 0) << "link byte " << i;

    StudentHistoryEntry back;
    decodeStudentHistoryEntry(b.data(), back);
    EXPECT_EQ(std::string(back.title.data()), "Lecture \xE0 voix haute");
    EXPECT_EQ(std::string(back.number.data()), "    12");
    EXPECT_EQ(back.preparedYear, 1996);
    EXPECT_EQ(back.preparedMonth, 3);
    EXPECT_EQ(back.preparedDay, 2);
    EXPECT_EQ(back.preparedDayOfWeek, 6);
    EXPECT_EQ(back.validatedYear, 0x0102);
    EXPECT_EQ(back.validatedMonth, 0x0304);
    EXPECT_EQ(back.validatedDay, 0x0506);
    EXPECT_EQ(back.validatedDayOfWeek, 0x0708);
}

TEST(StudentHistoryEntryRecord, UnterminatedTextsAreCutToTheirFields)
{
    std::uint8_t bytes[142];
    // Fills both text fields without any zero byte. Each must come back with 60 characters, its
    // 61st byte giving way to the zero; otherwise the title would run on into the number.
    std::memset(bytes, 'A', 122);
    std::memset(bytes + 122, 0, 20);
    StudentHistoryEntry e;
    decodeStudentHistoryEntry(bytes, e);
    EXPECT_EQ(std::strlen(e.title.data()), 60u);
    EXPECT_EQ(std::strlen(e.number.data()), 60u);
    EXPECT_EQ(e.preparedYear, 0);
}

} // namespace
} // namespace tav
