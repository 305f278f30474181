#pragma once
// One card of the card index and the header of a card file, with their 407-byte file
// images. In memory a card keeps its texts in the same 297-byte block as on disk; the
// links of the file order, of the sorted order and of the offerer runs are pointers that
// are never read from disk.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace tav {

constexpr std::size_t kRecordSize = 407;
constexpr int kFieldCount = 13;
constexpr int kLevelCount = 9; // selection levels 0..8
constexpr std::uint8_t kNoClass = 255;
constexpr std::size_t kTextAreaOffset = 90;
constexpr std::size_t kTextAreaSize = 297;

// Field numbers 1..13 used by sort keys, searches and views.
enum Field : int
{
    FieldNumber = 1,
    FieldClassCode = 2,
    FieldTitle = 3,
    FieldCount = 4,
    FieldObtainedBy = 5,
    FieldAvailability = 6,
    FieldIndex1 = 7,
    FieldIndex2 = 8,
    FieldIndex3 = 9,
    FieldIndex4 = 10,
    FieldCreator = 11,
    FieldBrevetLevel = 12,
    FieldYear = 13,
};

// Size of field i including its NUL (index 0 is 0).
std::uint16_t fieldSize(int i);
// Offset of field i inside the 407-byte record.
std::uint16_t fieldOffset(int i);

using RecordImage = std::array<std::uint8_t, kRecordSize>;

struct CardOffererLink;
struct CardRecord;

// The 13 text fields lie at fixed places of a record's text block, so a record needs no
// references of its own to reach them: there is nothing to bind. Kept for the readers
// and the new records, which call it.
inline void bindFields(CardRecord &)
{ }

// Offset of field i (1..13) inside a card's text block (`texts`); 0 for any other i.
inline constexpr std::array<std::uint16_t, kFieldCount + 2> kTextOffsets
    = { 0, 0, 11, 32, 93, 97, 110, 126, 157, 188, 219, 250, 271, 292, 0 };

struct CardRecord
{
    CardRecord() = default;
    CardRecord(const CardRecord &) = delete;
    CardRecord &operator=(const CardRecord &) = delete;

    // The members are laid out so that what a walk of the sorted order reads of each card
    // (its sorted links, its ranks, its first texts up to the title) lies together.
    CardOffererLink *offererLinks = nullptr; // first node of this card's run of links

    std::uint16_t sequenceNo = 0;
    std::uint8_t markKind = 0;
    std::uint8_t classIndex = kNoClass;
    std::uint16_t studentEntry = 0;
    std::uint16_t brevetCount = 0;
    std::uint16_t fileRecordNo = 0;
    std::uint16_t firstLinkNo = 0;
    std::array<std::uint8_t, 14> listedFlag {}; // indexes 6..13 are stored

private:
    // The file order and the sorted order, kept by the card list.
    friend class CardList;
    CardRecord *next_ = nullptr;
    CardRecord *prev_ = nullptr;
    CardRecord *sortedPrev_ = nullptr;
    CardRecord *sortedNext_ = nullptr;

public:
    std::array<std::uint16_t, kLevelCount> levelRank {};
    std::array<char, kTextAreaSize> texts {}; // the 13 NUL-terminated text fields
};

// The text of field i, writable in place up to fieldSize(i) - 1 characters.
inline char *fieldText(CardRecord &card, int i)
{
    return card.texts.data() + kTextOffsets[static_cast<std::size_t>(i)];
}
inline const char *fieldText(const CardRecord &card, int i)
{
    return card.texts.data() + kTextOffsets[static_cast<std::size_t>(i)];
}
std::string_view fieldView(const CardRecord &card, int i);
// Stores a text in field i, cut to fieldSize(i) - 1 bytes.
void setFieldText(CardRecord &card, int i, std::string_view text);

// File image: the 4 bytes of offererLinks are non-zero exactly when the card has offerers;
// every other link byte and the text references are written as zero.
RecordImage encodeCard(const CardRecord &card);
// The same image written at `out` (kRecordSize bytes), for a writer that gathers records.
void encodeCardInto(const CardRecord &card, std::uint8_t *out);
// Reads a card image; links are left empty. Every text field is NUL-terminated within its
// size even when the image is not.
void decodeCard(const RecordImage &image, CardRecord &card);
// The same from the kRecordSize bytes at `image`.
void decodeCard(const std::uint8_t *image, CardRecord &card);
// Whether the stored offererLinks bytes of an image are non-zero.
bool imageHasOfferers(const RecordImage &image);

struct HeaderRecord
{
    std::uint8_t sortKeyCount = 0;
    std::uint8_t markCharPos = 4;
    std::array<std::uint8_t, 9> sortKeys {}; // sortKeys[0] is key 1
    std::array<char, 13> historyFileName {};
    std::array<char, 13> classificationBankName {};
    std::array<char, 13> offererBankName {};
    std::array<std::uint32_t, 16> classColors {};
    std::array<std::array<char, 13>, 16> classCodes {};
    std::int16_t labelsPerLine = 3;
    std::int16_t labelPitchX = 700;
    std::int16_t labelPitchY = 370;
    std::array<std::uint8_t, 75> reserved {};
};

RecordImage encodeHeader(const HeaderRecord &header);
void decodeHeader(const RecordImage &image, HeaderRecord &header);

// Copies a text into a fixed NUL-terminated field, cut to its size - 1.
template <std::size_t N> void setFixedText(std::array<char, N> &field, std::string_view text)
{
    field.fill(0);
    std::size_t n = text.size() < N - 1 ? text.size() : N - 1;
    for (std::size_t i = 0; i < n; ++i)
        field[i] = text[i];
}
template <std::size_t N> std::string_view fixedText(const std::array<char, N> &field)
{
    std::size_t n = 0;
    while (n < N && field[n] != 0)
        ++n;
    return std::string_view(field.data(), n);
}

// One offerer of the card file (37-byte record).
struct FileOfferer
{
    std::array<char, 31> name {};
    std::uint16_t number = 0;

private:
    friend class CardList;
    FileOfferer *next_ = nullptr; // list order, kept by the card list
};
constexpr std::size_t kFileOffererSize = 37;
std::array<std::uint8_t, kFileOffererSize> encodeFileOfferer(const FileOfferer &offerer);
void decodeFileOfferer(const std::uint8_t *bytes, FileOfferer &offerer);

// One (card, offerer) pair of the card file (18-byte record).
struct CardOffererLink
{
    std::uint16_t linkNo = 0;
    std::uint16_t cardNo = 0;
    std::uint16_t offererNo = 0;
    CardRecord *card = nullptr;
    FileOfferer *offerer = nullptr;

private:
    friend class CardList;
    CardOffererLink *next_ = nullptr; // chain order, kept by the card list
};
constexpr std::size_t kCardOffererLinkSize = 18;
std::array<std::uint8_t, kCardOffererLinkSize> encodeCardOffererLink(const CardOffererLink &link);
void decodeCardOffererLink(const std::uint8_t *bytes, CardOffererLink &link);

// Little-endian helpers shared by every record layout.
inline std::uint16_t readU16(const std::uint8_t *p)
{
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}
inline std::uint32_t readU32(const std::uint8_t *p)
{
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8)
        | (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
inline void writeU16(std::uint8_t *p, std::uint16_t v)
{
    p[0] = static_cast<std::uint8_t>(v & 0xFF);
    p[1] = static_cast<std::uint8_t>(v >> 8);
}
inline void writeU32(std::uint8_t *p, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<std::uint8_t>((v >> (8 * i)) & 0xFF);
}
// Copies a NUL-terminated text field of `size` bytes out of an image, forcing the NUL.
void readTextField(const std::uint8_t *p, std::size_t size, char *out);

} // namespace tav
