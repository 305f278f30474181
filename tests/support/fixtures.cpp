/*
 * Builds the byte images of card, offerer, link, history and class files, and moves them to and
 * from disk. A record starts as a zeroed buffer of its full fixed size, and the put helpers then
 * fill in numbers, low byte first, and texts at fixed offsets. CardFileLayout joins such records
 * into whole files, which `write` stores side by side. The helpers index with at(), so an offset
 * past the end of a record throws instead of growing it.
 */
#include "support/fixtures.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace tav::test {
namespace {

// The card's text fields: offset and size, as the layout table gives them.
constexpr std::array<std::size_t, 14> kOffsets
    = { 0, 90, 101, 122, 183, 187, 200, 216, 247, 278, 309, 340, 361, 382 };
// Fields count from 1, so entry 0 is a filler. Each field ends where the next one starts: field 1
// at 90 with 11 bytes ends at 101, the offset of field 2.
constexpr std::array<std::size_t, 14> kSizes = { 0, 11, 21, 61, 4, 13, 16, 31, 31, 31, 31, 21, 21, 5 };

void putField(Bytes &b, std::size_t at, std::size_t size, const std::string &text)
{
    // One byte must stay free for the closing NUL, which is the zero already in the record: a
    // field of 5 bytes takes at most 4 characters.
    if (text.size() >= size)
        throw std::invalid_argument("fixture text too long for its field: " + text);
    putText(b, at, text);
}

} // namespace

void putU16(Bytes &b, std::size_t at, std::uint16_t v)
{
    // 0x1234 is stored as 34 12.
    b.at(at) = static_cast<std::uint8_t>(v & 0xFF);
    b.at(at + 1) = static_cast<std::uint8_t>(v >> 8);
}

void putU32(Bytes &b, std::size_t at, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b.at(at + static_cast<std::size_t>(i)) = static_cast<std::uint8_t>((v >> (8 * i)) & 0xFF);
}

void putText(Bytes &b, std::size_t at, const std::string &text)
{
    for (std::size_t i = 0; i < text.size(); ++i)
        b.at(at + i) = static_cast<std::uint8_t>(text[i]);
}

std::uint16_t getU16(const Bytes &b, std::size_t at)
{
    return static_cast<std::uint16_t>(b.at(at) | (b.at(at + 1) << 8));
}

std::uint32_t getU32(const Bytes &b, std::size_t at)
{
    std::uint32_t v = 0;
    // Starts from the highest byte, so that each shift makes room for the next lower one.
    for (int i = 3; i >= 0; --i)
        v = (v << 8) | b.at(at + static_cast<std::size_t>(i));
    return v;
}

std::string getText(const Bytes &b, std::size_t at, std::size_t size)
{
    std::string out;
    // The size is tested first, so a text that fills its field without a NUL stops at the field's
    // end.
    for (std::size_t i = 0; i < size && b.at(at + i) != 0; ++i)
        out.push_back(static_cast<char>(b.at(at + i)));
    return out;
}

std::size_t cardFieldOffset(int i)
{
    // A negative number becomes a huge index in the cast, so it throws like one above 13.
    return kOffsets.at(static_cast<std::size_t>(i));
}
std::size_t cardFieldSize(int i)
{
    return kSizes.at(static_cast<std::size_t>(i));
}

Bytes headerBytes(const HeaderLayout &s)
{
    Bytes b(407, 0);
    putU32(b, 0, s.linkBytes);
    b[4] = static_cast<std::uint8_t>(s.sortKeys.size());
    b[5] = s.markCharPos;
    // Nine keys fill bytes 6 to 14; the history file name starts at 15.
    for (std::size_t k = 0; k < s.sortKeys.size() && k < 9; ++k)
        b[6 + k] = s.sortKeys[k];
    putField(b, 15, 13, s.historyFileName);
    putField(b, 28, 13, s.classificationBankName);
    putField(b, 41, 13, s.offererBankName);
    // The 16 colours take bytes 54 to 117 and the 16 codes 118 to 325, right up to the label
    // numbers at 326.
    for (std::size_t k = 0; k < 16; ++k) {
        putU32(b, 54 + 4 * k, s.classColors[k]);
        putField(b, 118 + 13 * k, 13, s.classCodes[k]);
    }
    // The cast keeps the bits of a negative number: -1 is stored as FF FF.
    putU16(b, 326, static_cast<std::uint16_t>(s.labelsPerLine));
    putU16(b, 328, static_cast<std::uint16_t>(s.labelPitchX));
    putU16(b, 330, static_cast<std::uint16_t>(s.labelPitchY));
    for (std::size_t i = 332; i < 407; ++i)
        b[i] = s.reservedFill;
    return b;
}

Bytes cardBytes(const CardLayout &s)
{
    Bytes b(407, 0);
    putU32(b, 0, s.linkBytes); // next
    putU16(b, 4, s.sequenceNo);
    b[6] = s.markKind;
    b[7] = s.classIndex;
    for (std::size_t l = 0; l < 9; ++l)
        putU16(b, 8 + 2 * l, s.levelRank[l]);
    putU16(b, 26, s.studentEntry);
    putU16(b, 28, s.brevetCount);
    for (std::size_t k = 0; k < 13; ++k)
        putU32(b, 30 + 4 * k, s.linkBytes); // text references
    // Flags 6 to 13 land on bytes 82 to 89, between the last text reference and text field 1 at
    // 90. Entries 0 to 5 are not stored.
    for (std::size_t f = 6; f <= 13; ++f)
        b[76 + f] = s.listedFlag[f];
    // Field number 0 has size 0, so even an empty text throws there.
    for (const auto &[i, text] : s.fields)
        putField(b, cardFieldOffset(i), cardFieldSize(i), text);
    putU32(b, 387, s.offererLinks);
    putU16(b, 391, s.fileRecordNo);
    putU16(b, 393, s.firstLinkNo);
    putU32(b, 395, s.linkBytes); // prev
    putU32(b, 399, s.linkBytes); // sortedPrev
    putU32(b, 403, s.linkBytes); // sortedNext
    return b;
}

Bytes fileOffererBytes(const std::string &name, std::uint16_t number)
{
    Bytes b(37, 0);
    putField(b, 4, 31, name);
    putU16(b, 35, number);
    return b;
}

Bytes cardOffererLinkBytes(std::uint16_t linkNo, std::uint16_t cardNo, std::uint16_t offererNo)
{
    // Bytes 0 to 3 and 10 to 17 stay zero.
    Bytes b(18, 0);
    putU16(b, 4, linkNo);
    putU16(b, 6, cardNo);
    putU16(b, 8, offererNo);
    return b;
}

Bytes historyRecordBytes(const std::string &learningMethods, const std::string &validationTests,
    const std::string &studentFile, std::uint16_t studentEntry)
{
    // 1001 + 1001 + 13 bytes of text and 2 for the student entry.
    Bytes b(2017, 0);
    putField(b, 0, 1001, learningMethods);
    putField(b, 1001, 1001, validationTests);
    putField(b, 2002, 13, studentFile);
    putU16(b, 2015, studentEntry);
    return b;
}

Bytes classFileBytes(const std::vector<std::string> &names, std::uint8_t linkFill)
{
    Bytes b;
    for (const std::string &name : names) {
        Bytes record(13, 0);
        putText(record, 0, name.substr(0, 9)); // nine letters leave no NUL
        for (std::size_t i = 9; i < 13; ++i)
            record[i] = linkFill;
        b.insert(b.end(), record.begin(), record.end());
    }
    return b;
}

void writeBytes(const std::string &path, const Bytes &bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char *>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Catches a failed open as well, since the write then leaves the stream in its failed state.
    if (!out)
        throw std::runtime_error("cannot write fixture " + path);
}

Bytes readBytes(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool fileExists(const std::string &path)
{
    return std::filesystem::exists(path);
}

Bytes CardFileLayout::cardFileBytes() const
{
    Bytes out = headerBytes(header);
    for (std::size_t i = 0; i < cards.size(); ++i) {
        // Works on a copy, so the defaults filled in below do not change the layout and a second
        // call gives the same bytes.
        CardLayout c = cards[i];
        const auto position = static_cast<std::uint16_t>(i + 1);
        // Zero means "not set": the second card gets 2 here and as its first rank, while a number
        // given by the test is kept.
        if (c.fileRecordNo == 0)
            c.fileRecordNo = position;
        if (c.levelRank[0] == 0)
            c.levelRank[0] = position;
        Bytes b = cardBytes(c);
        out.insert(out.end(), b.begin(), b.end());
    }
    return out;
}

Bytes CardFileLayout::offererFileBytes() const
{
    Bytes out;
    for (const auto &o : offerers) {
        Bytes b = fileOffererBytes(o.name, o.number);
        out.insert(out.end(), b.begin(), b.end());
    }
    return out;
}

Bytes CardFileLayout::linkFileBytes() const
{
    Bytes out;
    for (const auto &l : links) {
        Bytes b = cardOffererLinkBytes(l.linkNo, l.cardNo, l.offererNo);
        out.insert(out.end(), b.begin(), b.end());
    }
    return out;
}

void CardFileLayout::write(const std::string &path, bool companions) const
{
    writeBytes(path, cardFileBytes());
    if (!companions)
        return;
    // Needs a path that is not empty. "a.tvg" gives "a.tv1" for the offerers and "a.tv2" for the
    // links.
    std::string p1 = path, p2 = path;
    p1.back() = '1';
    p2.back() = '2';
    writeBytes(p1, offererFileBytes());
    writeBytes(p2, linkFileBytes());
}

CardLayout simpleCard(std::uint16_t sequenceNo, const std::string &title, const std::string &number)
{
    CardLayout c;
    c.sequenceNo = sequenceNo;
    c.fields[3] = title;
    c.fields[4] = "1";
    c.fields[6] = "disponible";
    // Without a number the field is left out of the map, and its bytes stay zero.
    if (!number.empty())
        c.fields[1] = number;
    return c;
}

} // namespace tav::test
