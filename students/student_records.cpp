/*
 * Converts students and history entries between their structs and fixed-size file records.
 * Encoders start from a zeroed array, so bytes they never set are written as zero. Decoders take a
 * bare pointer without a length, so the caller must supply a whole record.
 */
#include "students/student_records.h"

#include "cards/card_record.h"

#include <cstring>

namespace tav {
namespace {

// Offsets of the 142-byte history entry.
constexpr std::size_t kEntryTitle = 0;
constexpr std::size_t kEntryNumber = 61;
// The two 61-byte texts fill bytes 0..121; the eight words end at byte 137.
constexpr std::size_t kEntryDates = 122; // eight 16-bit words: prepared y/m/d/dow, validated y/m/d/dow

} // namespace

std::array<std::uint8_t, kStudentRecordSize> encodeStudent(const Student &student)
{
    std::array<std::uint8_t, kStudentRecordSize> out {};
    std::memcpy(out.data(), student.name.data(), student.name.size());
    // A name filling all 9 bytes loses its last character, so the stored text always ends in a
    // zero.
    out[student.name.size() - 1] = 0;
    // Bytes 9..12 are the in-memory link: zero in the file.
    return out;
}

void decodeStudent(const std::uint8_t *bytes, Student &student)
{
    readTextField(bytes, student.name.size(), student.name.data());
}

std::array<std::uint8_t, kStudentHistoryEntrySize> encodeStudentHistoryEntry(const StudentHistoryEntry &entry)
{
    std::array<std::uint8_t, kStudentHistoryEntrySize> out {};
    std::uint8_t *p = out.data();
    std::memcpy(p + kEntryTitle, entry.title.data(), entry.title.size());
    p[kEntryTitle + entry.title.size() - 1] = 0;
    std::memcpy(p + kEntryNumber, entry.number.data(), entry.number.size());
    p[kEntryNumber + entry.number.size() - 1] = 0;
    // This order is the file layout and must match the pointer table in decodeStudentHistoryEntry,
    // or dates would be read into the wrong fields.
    const std::uint16_t words[8]
        = { entry.preparedYear, entry.preparedMonth, entry.preparedDay, entry.preparedDayOfWeek,
              entry.validatedYear, entry.validatedMonth, entry.validatedDay, entry.validatedDayOfWeek };
    // For example, i = 4 puts validatedYear at byte 122 + 8 = 130.
    for (int i = 0; i < 8; ++i)
        writeU16(p + kEntryDates + 2 * i, words[i]);
    // Bytes 138..141 are the in-memory link: zero in the file.
    return out;
}

void decodeStudentHistoryEntry(const std::uint8_t *bytes, StudentHistoryEntry &entry)
{
    readTextField(bytes + kEntryTitle, entry.title.size(), entry.title.data());
    readTextField(bytes + kEntryNumber, entry.number.size(), entry.number.data());
    std::uint16_t *words[8]
        = { &entry.preparedYear, &entry.preparedMonth, &entry.preparedDay, &entry.preparedDayOfWeek,
              &entry.validatedYear, &entry.validatedMonth, &entry.validatedDay, &entry.validatedDayOfWeek };
    for (int i = 0; i < 8; ++i)
        *words[i] = readU16(bytes + kEntryDates + 2 * i);
}

} // namespace tav
