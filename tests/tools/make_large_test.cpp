// make-large: the large card file of N cards, read back by the core's reader, with the
// refusals of the command line and of an existing file.
#include "card_invariants.h"
#include "cards/card_file.h"
#include "students/brevet_history_record.h"
#include "tool_runner.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace tav {
namespace {

using test::runTool;

TEST(MakeLarge, WritesNCardsWithKeysOfferersLinksAndAFullHistory)
{
    test::TempDir dir;
    const test::ToolRun run = runTool(dir.path(), { "make-large", ".", "300" });
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string path = (dir.path() / "grand.tvg").string();
    EXPECT_EQ(test::lines(run.out),
        (std::vector<std::string> { "./grand.tvg", "./grand.tv1", "./grand.tv2", "./grand.tv0" }));

    CardList list;
    ASSERT_TRUE(test::loadWithCoreReader(path, list));
    EXPECT_EQ(list.cardCount, 300u);
    EXPECT_EQ(test::cardFileFaults(path, list), std::vector<std::string> {});
    ASSERT_TRUE(list.header);
    EXPECT_EQ(list.header->sortKeyCount, 3);
    EXPECT_EQ(list.header->sortKeys[0], FieldTitle);
    EXPECT_EQ(list.header->sortKeys[1], FieldIndex1);
    EXPECT_EQ(list.header->sortKeys[2], FieldNumber);
    EXPECT_FALSE(list.links().empty());
    EXPECT_FALSE(list.offerers().empty());
    EXPECT_EQ(std::filesystem::file_size(dir.path() / "grand.tv0"), 300u * kHistoryRecordSize);

    // The same cards each time.
    const auto before = test::fileBytes(path);
    EXPECT_NE(runTool(dir.path(), { "make-large", ".", "300" }).status, 0) << "an existing file is kept";
    EXPECT_EQ(runTool(dir.path(), { "make-large", ".", "300", "--force" }).status, 0);
    EXPECT_EQ(test::fileBytes(path), before);
}

TEST(MakeLarge, Refusals)
{
    test::TempDir dir;
    for (const std::vector<std::string> &args :
        std::vector<std::vector<std::string>> { { "make-large", "." }, { "make-large", ".", "0" },
            { "make-large", ".", "65536" }, { "make-large", ".", "12x" }, { "make-large", ".", "-3" } })
        EXPECT_EQ(runTool(dir.path(), args).status, 2) << args.back();
    EXPECT_EQ(runTool(dir.path(), { "make-large", "absent", "10" }).status, 1);
    EXPECT_TRUE(test::folderFiles(dir.path()).empty());
}

} // namespace
} // namespace tav
