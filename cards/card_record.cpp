/*
 * Turns card, header, offerer and link records into fixed little-endian byte images and back, and
 * gives bounded access to a card's text fields. The field sizes are the base of the layout:
 * offsets are summed from them at compile time and checked against the table in the header.
 * Encoders start from zeroed bytes, so positions they don't set are written as zero. Decoders fill
 * an existing record and leave its list-order pointers alone; pointers between records must be set
 * again afterwards.
 */
#include "cards/card_record.h"

#include <cstring>

namespace tav {
namespace {

constexpr std::array<std::uint16_t, kFieldCount + 1> kFieldSizes
    = { 0, 11, 21, 61, 4, 13, 16, 31, 31, 31, 31, 21, 21, 5 };

// Each field starts where the one before ends: field 3 is at 90 + 11 + 21 = 122. Index 0 stays 0.
constexpr std::array<std::uint16_t, kFieldCount + 1> makeOffsets()
{
    std::array<std::uint16_t, kFieldCount + 1> offsets {};
    std::uint16_t at = kTextAreaOffset;
    for (int i = 1; i <= kFieldCount; ++i) {
        offsets[i] = at;
        at = static_cast<std::uint16_t>(at + kFieldSizes[i]);
    }
    return offsets;
}
constexpr auto kFieldOffsets = makeOffsets();
// The last field must end at 387, where encodeCardInto puts the offerer flag.
static_assert(kFieldOffsets[13] + kFieldSizes[13] == kTextAreaOffset + kTextAreaSize);

// kTextOffsets counts from the start of the text block, kFieldOffsets from the start of the
// record. A size changed in one table alone stops the build.
constexpr bool textOffsetsMatch()
{
    for (int i = 1; i <= kFieldCount; ++i)
        if (kTextOffsets[static_cast<std::size_t>(i)] != kFieldOffsets[i] - kTextAreaOffset)
            return false;
    return true;
}
static_assert(textOffsetsMatch());

} // namespace

std::uint16_t fieldSize(int i)
{
    return (i >= 1 && i <= kFieldCount) ? kFieldSizes[i] : 0;
}
std::uint16_t fieldOffset(int i)
{
    return (i >= 1 && i <= kFieldCount) ? kFieldOffsets[i] : 0;
}

// Here i must be 1 to 13, as nothing checks it. The length stops at the field size if no NUL is
// found.
std::string_view fieldView(const CardRecord &card, int i)
{
    const char *p = fieldText(card, i);
    return std::string_view(p, strnlen(p, kFieldSizes[i]));
}

void setFieldText(CardRecord &card, int i, std::string_view text)
{
    char *p = fieldText(card, i);
    std::size_t size = kFieldSizes[i];
    // Clearing first supplies the NUL and keeps the tail of a longer old text out of the file
    // image. As a result, text must not point into this same field. Field 4 has 4 bytes, so
    // "12345" is kept as "123".
    std::memset(p, 0, size);
    std::memcpy(p, text.data(), text.size() < size - 1 ? text.size() : size - 1);
}

void readTextField(const std::uint8_t *p, std::size_t size, char *out)
{
    std::memcpy(out, p, size);
    out[size - 1] = 0;
}

RecordImage encodeCard(const CardRecord &card)
{
    RecordImage image;
    encodeCardInto(card, image.data());
    return image;
}

void encodeCardInto(const CardRecord &card, std::uint8_t *p)
{
    std::memset(p, 0, kRecordSize);
    writeU16(p + 4, card.sequenceNo);
    p[6] = card.markKind;
    p[7] = card.classIndex;
    for (int l = 0; l < kLevelCount; ++l)
        writeU16(p + 8 + 2 * l, card.levelRank[l]);
    writeU16(p + 26, card.studentEntry);
    writeU16(p + 28, card.brevetCount);
    // Flags 6 to 13 take bytes 82 to 89, just before the text block; flags 0 to 5 are not stored.
    for (int f = 6; f <= 13; ++f)
        p[76 + f] = card.listedFlag[f];
    std::memcpy(p + kTextAreaOffset, card.texts.data(), kTextAreaSize);
    // Only the presence of links is stored, never the pointer. A decoded card encoded again before
    // its links are attached therefore gets 0 here.
    writeU32(p + 387, card.offererLinks ? 1u : 0u);
    writeU16(p + 391, card.fileRecordNo);
    writeU16(p + 393, card.firstLinkNo);
}

void decodeCard(const RecordImage &image, CardRecord &card)
{
    decodeCard(image.data(), card);
}

void decodeCard(const std::uint8_t *p, CardRecord &card)
{
    // The stored flag is not kept in the card; imageHasOfferers reads it from the image.
    card.offererLinks = nullptr;
    card.sequenceNo = readU16(p + 4);
    card.markKind = p[6];
    card.classIndex = p[7];
    for (int l = 0; l < kLevelCount; ++l)
        card.levelRank[l] = readU16(p + 8 + 2 * l);
    card.studentEntry = readU16(p + 26);
    card.brevetCount = readU16(p + 28);
    card.listedFlag.fill(0);
    for (int f = 6; f <= 13; ++f)
        card.listedFlag[f] = p[76 + f];
    std::memcpy(card.texts.data(), p + kTextAreaOffset, kTextAreaSize);
    for (int i = 1; i <= kFieldCount; ++i)
        fieldText(card, i)[kFieldSizes[i] - 1] = 0;
    card.fileRecordNo = readU16(p + 391);
    card.firstLinkNo = readU16(p + 393);
}

bool imageHasOfferers(const RecordImage &image)
{
    return readU32(image.data() + 387) != 0;
}

RecordImage encodeHeader(const HeaderRecord &h)
{
    RecordImage image {};
    std::uint8_t *p = image.data();
    p[4] = h.sortKeyCount;
    p[5] = h.markCharPos;
    std::memcpy(p + 6, h.sortKeys.data(), 9);
    std::memcpy(p + 15, h.historyFileName.data(), 13);
    std::memcpy(p + 28, h.classificationBankName.data(), 13);
    std::memcpy(p + 41, h.offererBankName.data(), 13);
    for (int k = 0; k < 16; ++k)
        writeU32(p + 54 + 4 * k, h.classColors[k]);
    for (int k = 0; k < 16; ++k)
        std::memcpy(p + 118 + 13 * k, h.classCodes[k].data(), 13);
    // The cast keeps the bit pattern, so a negative value survives the round trip: -1 is stored as
    // 0xFFFF and decodeHeader reads it back as -1.
    writeU16(p + 326, static_cast<std::uint16_t>(h.labelsPerLine));
    writeU16(p + 328, static_cast<std::uint16_t>(h.labelPitchX));
    writeU16(p + 330, static_cast<std::uint16_t>(h.labelPitchY));
    std::memcpy(p + 332, h.reserved.data(), 75);
    return image;
}

void decodeHeader(const RecordImage &image, HeaderRecord &h)
{
    const std::uint8_t *p = image.data();
    h.sortKeyCount = p[4];
    h.markCharPos = p[5];
    std::memcpy(h.sortKeys.data(), p + 6, 9);
    readTextField(p + 15, 13, h.historyFileName.data());
    readTextField(p + 28, 13, h.classificationBankName.data());
    readTextField(p + 41, 13, h.offererBankName.data());
    for (int k = 0; k < 16; ++k)
        h.classColors[k] = readU32(p + 54 + 4 * k);
    for (int k = 0; k < 16; ++k)
        readTextField(p + 118 + 13 * k, 13, h.classCodes[k].data());
    h.labelsPerLine = static_cast<std::int16_t>(readU16(p + 326));
    h.labelPitchX = static_cast<std::int16_t>(readU16(p + 328));
    h.labelPitchY = static_cast<std::int16_t>(readU16(p + 330));
    std::memcpy(h.reserved.data(), p + 332, 75);
}

std::array<std::uint8_t, kFileOffererSize> encodeFileOfferer(const FileOfferer &o)
{
    std::array<std::uint8_t, kFileOffererSize> b {};
    std::memcpy(b.data() + 4, o.name.data(), 31);
    writeU16(b.data() + 35, o.number);
    return b;
}

void decodeFileOfferer(const std::uint8_t *bytes, FileOfferer &o)
{
    readTextField(bytes + 4, 31, o.name.data());
    o.number = readU16(bytes + 35);
}

std::array<std::uint8_t, kCardOffererLinkSize> encodeCardOffererLink(const CardOffererLink &l)
{
    std::array<std::uint8_t, kCardOffererLinkSize> b {};
    writeU16(b.data() + 4, l.linkNo);
    writeU16(b.data() + 6, l.cardNo);
    writeU16(b.data() + 8, l.offererNo);
    return b;
}

void decodeCardOffererLink(const std::uint8_t *bytes, CardOffererLink &l)
{
    l.linkNo = readU16(bytes + 4);
    l.cardNo = readU16(bytes + 6);
    l.offererNo = readU16(bytes + 8);
    // The numbers alone identify the pair until the pointers are set.
    l.card = nullptr;
    l.offerer = nullptr;
}

} // namespace tav
