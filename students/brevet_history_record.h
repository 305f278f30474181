#pragma once
// One card's record of the brevet history file (2017 bytes): the two free texts and the
// student who currently prepares the brevet.
#include <array>
#include <cstdint>

namespace tav {

constexpr std::size_t kHistoryRecordSize = 2017;

struct BrevetHistoryRecord
{
    std::array<char, 1001> learningMethods {};
    std::array<char, 1001> validationTests {};
    std::array<char, 13> studentFile {};
    std::uint16_t studentEntry = 0;

    void clearTexts()
    {
        learningMethods[0] = 0;
        validationTests[0] = 0;
        studentFile[0] = 0;
    }
};

std::array<std::uint8_t, kHistoryRecordSize> encodeHistoryRecord(const BrevetHistoryRecord &record);
void decodeHistoryRecord(const std::uint8_t *bytes, BrevetHistoryRecord &record);

} // namespace tav
