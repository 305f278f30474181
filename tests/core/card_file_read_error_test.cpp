// A card file that opens but cannot be read to its end is reported as a read error, in
// French, and the open file stays.
#include "cards/card_file.h"
#include "session/file_commands.h"
#include "support/fake_dialogs.h"
#include "support/fake_platform.h"
#include "support/fake_screen.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>

namespace tav {
namespace {

TEST(CardFileReadError, AFileThatCannotBeReadIsNotLoaded)
{
    // A folder opens for reading like a file but refuses every read; its size decides how
    // many records the reader expects.
    test::TempDir dir;
    const std::string path = dir.file("dossier.tvg");
    std::filesystem::create_directory(path);
    struct stat st;
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    if (st.st_size < static_cast<off_t>(2 * kRecordSize))
        GTEST_SKIP() << "this file system gives folders too small a size to stand for a card file";

    test::FakePlatform platform;
    Progress progress(platform);
    CardList list;
    list.cardCount = 7; // what the caller had: left as it was
    EXPECT_EQ(readCardFile(path, list, progress), CardFileRead::ReadError);
    EXPECT_EQ(list.cardCount, 7u);
    EXPECT_FALSE(progress.shown());
}

} // namespace
} // namespace tav
