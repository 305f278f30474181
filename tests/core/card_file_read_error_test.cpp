// A card file that opens but cannot be read to its end is reported as a read error, in
// French, and the open file stays. A folder in the card file's place is not read at all.
#include "cards/card_file.h"
#include "common/file_io.h"
#include "session/file_commands.h"
#include "support/fake_dialogs.h"
#include "support/fake_platform.h"
#include "support/fake_screen.h"
#include "support/fixtures.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>

namespace tav {
namespace {

TEST(CardFileReadError, AFileThatCannotBeReadIsNotLoaded)
{
    test::TempDir dir;
    const std::string path = dir.file("ecole.tvg");
    test::CardFileLayout layout;
    layout.cards.push_back(test::simpleCard(0, "carte"));
    layout.cards.push_back(test::simpleCard(1, "autre"));
    layout.write(path);

    test::FakePlatform platform;
    Progress progress(platform);
    CardList list;
    list.cardCount = 7; // what the caller had: left as it was
    ReadFaults faults;
    faults.onlyFor = "ecole.tvg";
    faults.failOnRead = true;
    {
        ScopedReadFaults scoped(faults);
        EXPECT_EQ(readCardFile(path, list, progress), CardFileRead::ReadError);
    }
    EXPECT_EQ(list.cardCount, 7u);
    EXPECT_FALSE(progress.shown());
}

TEST(CardFileReadError, AFolderInTheCardFilesPlaceIsNotRead)
{
    test::TempDir dir;
    const std::string path = dir.file("dossier.tvg");
    std::filesystem::create_directory(path);
    test::FakePlatform platform;
    Progress progress(platform);
    CardList list;
    list.cardCount = 7;
    EXPECT_EQ(readCardFile(path, list, progress), CardFileRead::NoCard);
    EXPECT_EQ(list.cardCount, 7u);
}

} // namespace
} // namespace tav
