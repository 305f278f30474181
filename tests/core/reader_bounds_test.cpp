// The readers at their limits: a card file of exactly 65,535 cards, a picture of exactly
// 64 MiB of pixels and one just over, an offerers bank in which two offerers carry the
// same number.
#include "banks/offerers_bank_records.h"
#include "cards/card_file.h"
#include "cards/card_record.h"
#include "common/picture.h"
#include "offerer_fixture.h"
#include "support/fake_platform.h"
#include "support/fixtures.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace tav {
namespace {

namespace fs = std::filesystem;
using test::Bytes;

// Every card a file's 16-bit numbers can hold is read; one more is refused.
TEST(ReaderLimits, ACardFileOfExactly65535CardsIsRead)
{
    test::TempDir dir;
    test::FakePlatform platform;
    for (const std::uint32_t cards : { kMaxCards, kMaxCards + 1 }) {
        SCOPED_TRACE(cards);
        const std::string path = dir.file("grand" + std::to_string(cards) + ".tvg");
        test::CardFileLayout layout;
        layout.cards.push_back(test::simpleCard(0, "seule"));
        layout.write(path);
        // The header, the card above and records of zeros up to `cards` cards.
        fs::resize_file(path, std::uintmax_t { cards + 1 } * kRecordSize);
        CardList list;
        Progress progress(platform);
        const CardFileRead read = readCardFile(path, list, progress);
        if (cards == kMaxCards) {
            ASSERT_EQ(read, CardFileRead::Ok);
            EXPECT_EQ(std::distance(list.cards().begin(), list.cards().end()), 65535);
        } else {
            EXPECT_EQ(read, CardFileRead::TooManyCards);
        }
        if (progress.shown())
            progress.close();
    }
}

// An 8-bit picture of 8192 x 8192 pixels holds 64 MiB: read. One row more is over the cap
// and refused, though the file holds every byte of it.
TEST(ReaderLimits, APictureOverSixtyFourMebibytesIsRefused)
{
    test::TempDir dir;
    for (const std::int32_t height : { 8192, 8193 }) {
        SCOPED_TRACE(height);
        Bytes b(14 + 40 + 4 * 256, 0);
        b[0] = 'B';
        b[1] = 'M';
        test::putU32(b, 10, static_cast<std::uint32_t>(b.size()));
        test::putU32(b, 14, 40);
        test::putU32(b, 18, 8192);
        test::putU32(b, 22, static_cast<std::uint32_t>(height));
        test::putU16(b, 26, 1);
        test::putU16(b, 28, 8);
        const std::string path = dir.file("classe" + std::to_string(height) + ".bmp");
        test::writeBytes(path, b);
        const std::uintmax_t pixels = std::uintmax_t { 8192 } * static_cast<std::uintmax_t>(height);
        fs::resize_file(path, b.size() + pixels); // the rows, as a sparse file
        const std::optional<DibPicture> picture = loadPicture(path);
        if (height == 8192) {
            ASSERT_TRUE(picture.has_value());
            EXPECT_EQ(picture->pixels.size(), std::size_t { 64 } * 1024 * 1024);
            EXPECT_EQ(picture->height, 8192);
        } else {
            EXPECT_FALSE(picture.has_value());
        }
        fs::remove(path);
    }
}

// Offerers 1, 2, 2, 3: a link names an offerer by its number, and the first offerer of a
// number is the one a walk from the head finds.
TEST(ReaderLimits, LinksOfANumberGivenTwiceGoToItsFirstOfferer)
{
    test::TempDir dir;
    Bytes bank = test::bankBytes({ "Atelier", "Bibliotheque", "Club", "Dojo" });
    test::putU16(bank, 2 * 41 + 35, 2); // "Club" carries number 2 too
    test::putU16(bank, 3 * 41 + 35, 3);
    const std::string path = dir.file("stdmcle.tmc");
    test::writeBytes(path, bank);
    test::writeBytes(offererIndexPath(path), test::indexBytes({ { 2, 3 }, { 1, 2 }, { 2, 1 } }));

    OffererBank loaded;
    ASSERT_EQ(readOffererBank(path, loaded, nullptr), OffererBankStatus::Ok);
    ASSERT_EQ(loaded.offerers.size(), 4u);
    BankOfferer *atelier = loaded.find("Atelier");
    BankOfferer *bibliotheque = loaded.find("Bibliotheque");
    BankOfferer *club = loaded.find("Club");
    BankOfferer *dojo = loaded.find("Dojo");
    ASSERT_TRUE(atelier && bibliotheque && club && dojo);
    EXPECT_EQ(club->firstLink, nullptr);
    ASSERT_EQ(loaded.links.size(), 3u);
    std::vector<std::pair<std::string, std::string>> links;
    for (const OffererLink &l : loaded.links)
        links.emplace_back(fixedText(l.from->name), fixedText(l.to->name));
    EXPECT_EQ(links,
        (std::vector<std::pair<std::string, std::string>> {
            { "Bibliotheque", "Dojo" }, { "Bibliotheque", "Atelier" }, { "Atelier", "Bibliotheque" } }));
    ASSERT_NE(bibliotheque->firstLink, nullptr);
    EXPECT_EQ(bibliotheque->firstLink->to, dojo);
    ASSERT_NE(atelier->firstLink, nullptr);
    EXPECT_EQ(atelier->firstLink->to, bibliotheque);
}

} // namespace
} // namespace tav
