#pragma once
// Writers of card files, their companions and brevet history files for tests, built byte
// by byte from the record layouts (they do not use the program's own encoders, so that a
// round trip through the program is checked against an independent image).
#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace tav::test {

using Bytes = std::vector<std::uint8_t>;

// Little-endian and text helpers over a byte image.
void putU16(Bytes &b, std::size_t at, std::uint16_t v);
void putU32(Bytes &b, std::size_t at, std::uint32_t v);
void putText(Bytes &b, std::size_t at, const std::string &text); // bytes as given, no NUL added
std::uint16_t getU16(const Bytes &b, std::size_t at);
std::uint32_t getU32(const Bytes &b, std::size_t at);
// The NUL-terminated text at `at`, at most `size` bytes.
std::string getText(const Bytes &b, std::size_t at, std::size_t size);

// Offset and size of card text field i (1..13), from the layout table.
std::size_t cardFieldOffset(int i);
std::size_t cardFieldSize(int i);

struct HeaderLayout
{
    std::vector<std::uint8_t> sortKeys; // field numbers, most significant first
    std::uint8_t markCharPos = 4;
    std::string historyFileName;
    std::string classificationBankName = "stdclass.tcs";
    std::string offererBankName = "stdmcle.tmc";
    std::array<std::uint32_t, 16> classColors {};
    std::array<std::string, 16> classCodes {};
    std::int16_t labelsPerLine = 3, labelPitchX = 700, labelPitchY = 370;
    std::uint8_t reservedFill = 0; // the 75 reserved bytes
    std::uint32_t linkBytes = 0; // what the 4 bytes of firstCard hold (no meaning on disk)
};

struct CardLayout
{
    std::uint16_t sequenceNo = 0;
    std::uint8_t markKind = 0;
    std::uint8_t classIndex = 255;
    std::array<std::uint16_t, 9> levelRank {};
    std::uint16_t studentEntry = 0;
    std::uint16_t brevetCount = 0;
    std::array<std::uint8_t, 14> listedFlag {}; // 6..13 stored
    std::map<int, std::string> fields; // field number -> Windows-1252 text
    std::uint32_t offererLinks = 0; // non-zero exactly when the card has offerers
    std::uint16_t fileRecordNo = 0;
    std::uint16_t firstLinkNo = 0;
    std::uint32_t linkBytes = 0; // what next, prev, sortedPrev, sortedNext and the text references hold
};

Bytes headerBytes(const HeaderLayout &layout);
Bytes cardBytes(const CardLayout &layout);
Bytes fileOffererBytes(const std::string &name, std::uint16_t number);
Bytes cardOffererLinkBytes(std::uint16_t linkNo, std::uint16_t cardNo, std::uint16_t offererNo);
Bytes historyRecordBytes(const std::string &learningMethods = {}, const std::string &validationTests = {},
    const std::string &studentFile = {}, std::uint16_t studentEntry = 0);
// A class file: one 13-byte record per student, the name in 9 bytes (NUL-padded, cut at 9) and the
// 4 link bytes filled with `linkFill` (they mean nothing on disk).
Bytes classFileBytes(const std::vector<std::string> &names, std::uint8_t linkFill = 0);

void writeBytes(const std::string &path, const Bytes &bytes);
Bytes readBytes(const std::string &path); // empty when missing
bool fileExists(const std::string &path);

struct OffererLayout
{
    std::string name;
    std::uint16_t number = 0;
};
struct LinkLayout
{
    std::uint16_t linkNo = 0, cardNo = 0, offererNo = 0;
};

// A card file with its companions. Cards without a fileRecordNo get their position and
// cards without ranks get rank[0] = position, as a save writes them.
struct CardFileLayout
{
    HeaderLayout header;
    std::vector<CardLayout> cards;
    std::vector<OffererLayout> offerers;
    std::vector<LinkLayout> links;

    Bytes cardFileBytes() const;
    Bytes offererFileBytes() const;
    Bytes linkFileBytes() const;
    // Writes the card file at `path` and, when `companions`, the files with the last
    // character replaced by "1" and "2" (written even when empty).
    void write(const std::string &path, bool companions = true) const;
};

// A card with the usual defaults of a card in use: texts given, availability "disponible"
// unless given.
CardLayout simpleCard(std::uint16_t sequenceNo, const std::string &title, const std::string &number = {});

} // namespace tav::test
