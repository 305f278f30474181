/*
 * Converts a classification bank between its file image and memory, and splits or builds the text
 * of a section. Reading loads the whole file, checks its size, decodes the first record as
 * settings and the others as sections, and only then fills the caller's bank. Writing encodes in
 * the same order and hands over one complete image. Encoders and decoders share fixed byte
 * offsets, so a change to one side needs the same change on the other.
 */
#include "banks/classification_records.h"

#include "cards/card_record.h"
#include "common/file_io.h"
#include "common/safe_file.h"

#include <cstring>

namespace tav {
namespace {

bool writeWholeFile(const std::string &path, const std::vector<std::uint8_t> &bytes)
{
    return writeFileSafely(path, bytes.data(), bytes.size());
}

} // namespace

std::string_view sectionCode(const ClassificationEntry &entry)
{
    std::string_view text = fixedText(entry.text);
    // Without a blank, find gives npos and substr clamps that count to the whole text. The view
    // points into entry, so it must not outlive it.
    return text.substr(0, text.find(' '));
}

std::string_view sectionTitle(const ClassificationEntry &entry)
{
    std::string_view text = fixedText(entry.text);
    std::size_t blank = text.find(' ');
    // For "621 Moteurs" the blank is at 3 and the title starts at 4; a blank in last place gives
    // an empty title.
    return blank == std::string_view::npos ? std::string_view() : text.substr(blank + 1);
}

bool setSection(ClassificationEntry &entry, std::string_view code, std::string_view title)
{
    // One byte stays reserved for the NUL, which leaves 273 for code, blank and title: a 3-byte
    // code allows a title of 269.
    if (code.size() + 1 + title.size() > kClassificationTextSize - 1)
        return false;
    std::string text;
    text.reserve(code.size() + 1 + title.size());
    text.append(code).append(" ").append(title);
    setFixedText(entry.text, text);
    return true;
}

std::array<std::uint8_t, kClassificationRecordSize> encodeClassificationSettings(
    const ClassificationSettings &s)
{
    // Bytes 0 to 3 stay zero and are skipped on reading. The colours fill bytes 6 to 69, and the
    // pictures 70 to 277, the end of the record.
    std::array<std::uint8_t, kClassificationRecordSize> b {};
    b[4] = s.markKind;
    b[5] = s.reserved;
    for (int k = 0; k < kClassSlotCount; ++k)
        writeU32(b.data() + 6 + 4 * k, s.colors[k]);
    for (int k = 0; k < kClassSlotCount; ++k)
        std::memcpy(b.data() + 70 + kClassPictureNameSize * k, s.pictures[k].data(), kClassPictureNameSize);
    return b;
}

void decodeClassificationSettings(const std::uint8_t *bytes, ClassificationSettings &s)
{
    s.markKind = bytes[4];
    s.reserved = bytes[5];
    for (int k = 0; k < kClassSlotCount; ++k)
        s.colors[k] = readU32(bytes + 6 + 4 * k);
    for (int k = 0; k < kClassSlotCount; ++k)
        readTextField(bytes + 70 + kClassPictureNameSize * k, kClassPictureNameSize, s.pictures[k].data());
}

std::array<std::uint8_t, kClassificationRecordSize> encodeClassificationEntry(
    const ClassificationEntry &entry)
{
    std::array<std::uint8_t, kClassificationRecordSize> b {};
    std::memcpy(b.data() + 4, entry.text.data(), kClassificationTextSize);
    return b;
}

void decodeClassificationEntry(const std::uint8_t *bytes, ClassificationEntry &entry)
{
    readTextField(bytes + 4, kClassificationTextSize, entry.text.data());
}

ClassificationStatus readClassificationBank(
    const std::string &path, ClassificationBank &bank, std::uint32_t *fileBytes)
{
    std::vector<std::uint8_t> bytes;
    switch (readWholeFile(path, bytes)) {
    case WholeFileRead::Missing:
        return ClassificationStatus::Missing;
    case WholeFileRead::Error:
        return ClassificationStatus::ReadError;
    case WholeFileRead::Ok:
        break;
    }
    if (bytes.size() % kClassificationRecordSize != 0)
        return ClassificationStatus::BadSize;
    // An empty file passes the size test, as 0 is a multiple of 278, and would make the count
    // below wrap round from 0 - 1.
    if (bytes.empty())
        return ClassificationStatus::Empty;

    ClassificationBank loaded;
    decodeClassificationSettings(bytes.data(), loaded.settings);
    // A file of 834 bytes has 3 records, hence 2 sections, at offsets 278 and 556.
    std::size_t count = bytes.size() / kClassificationRecordSize - 1;
    loaded.entries.resize(count);
    for (std::size_t i = 0; i < count; ++i)
        decodeClassificationEntry(bytes.data() + (i + 1) * kClassificationRecordSize, loaded.entries[i]);

    bank = std::move(loaded);
    if (fileBytes)
        *fileBytes = static_cast<std::uint32_t>(bytes.size());
    return ClassificationStatus::Ok;
}

std::vector<std::uint8_t> encodeClassificationBankFile(const ClassificationBank &bank)
{
    std::vector<std::uint8_t> bytes;
    bytes.reserve((bank.entries.size() + 1) * kClassificationRecordSize);
    auto settings = encodeClassificationSettings(bank.settings);
    bytes.insert(bytes.end(), settings.begin(), settings.end());
    for (const ClassificationEntry &e : bank.entries) {
        auto b = encodeClassificationEntry(e);
        bytes.insert(bytes.end(), b.begin(), b.end());
    }
    return bytes;
}

bool writeClassificationBank(const std::string &path, const ClassificationBank &bank)
{
    return writeWholeFile(path, encodeClassificationBankFile(bank));
}

} // namespace tav
