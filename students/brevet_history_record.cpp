/*
 * Converts a brevet history record between its structure in memory and its fixed 2017-byte form.
 * The offsets follow one another without gaps: two texts of 1001 bytes, a 13-byte name, then a
 * 16-bit number (2015 + 2 = 2017). Encoding and decoding share them, so they must change together.
 */
#include "students/brevet_history_record.h"

#include <cstring>

namespace tav {
namespace {

constexpr std::size_t kLearningMethodsOffset = 0;
constexpr std::size_t kValidationTestsOffset = 1001;
constexpr std::size_t kStudentFileOffset = 2002;
constexpr std::size_t kStudentEntryOffset = 2015;

// Copies a text up to its NUL; the bytes after it stay zero.
template <std::size_t N> void putText(std::uint8_t *out, const std::array<char, N> &text)
{
    // At most N - 1 characters are copied, so the field's last byte stays zero.
    std::memcpy(out, text.data(), strnlen(text.data(), N - 1));
}

template <std::size_t N> void getText(const std::uint8_t *in, std::array<char, N> &text)
{
    std::memcpy(text.data(), in, N);
    // A field filled without a NUL would otherwise run on into the next array.
    text[N - 1] = 0;
}

} // namespace

std::array<std::uint8_t, kHistoryRecordSize> encodeHistoryRecord(const BrevetHistoryRecord &record)
{
    std::array<std::uint8_t, kHistoryRecordSize> bytes {};
    putText(bytes.data() + kLearningMethodsOffset, record.learningMethods);
    putText(bytes.data() + kValidationTestsOffset, record.validationTests);
    putText(bytes.data() + kStudentFileOffset, record.studentFile);
    // Low byte first: 258 is stored as 2, 1.
    bytes[kStudentEntryOffset] = static_cast<std::uint8_t>(record.studentEntry & 0xFF);
    bytes[kStudentEntryOffset + 1] = static_cast<std::uint8_t>(record.studentEntry >> 8);
    return bytes;
}

void decodeHistoryRecord(const std::uint8_t *bytes, BrevetHistoryRecord &record)
{
    getText(bytes + kLearningMethodsOffset, record.learningMethods);
    getText(bytes + kValidationTestsOffset, record.validationTests);
    getText(bytes + kStudentFileOffset, record.studentFile);
    record.studentEntry
        = static_cast<std::uint16_t>(bytes[kStudentEntryOffset] | (bytes[kStudentEntryOffset + 1] << 8));
}

} // namespace tav
