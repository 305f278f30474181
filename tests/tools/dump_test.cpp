// dump: a missing file, or one whose size is not a multiple of its record size, is refused
// with a message on standard error and the exit status 1, for each kind of file.
#include "tool_runner.h"

#include <gtest/gtest.h>

namespace tav {
namespace {

using test::runTool;

struct Kind
{
    const char *name;
    std::size_t recordSize;
    std::vector<std::string> extra; // options after the file
};

const std::vector<Kind> kKinds = {
    { "a.tvg", 407, {} },
    { "a.TV0", 2017, {} },
    { "a.tmc", 41, {} },
    { "a.TCS", 278, {} },
    { "a.tcl", 13, {} },
    { "a.Tgr", 86, {} },
    { "ELEVE.CM2", 142, { "--as", "student-history" } },
};

TEST(Dump, RefusesMissingFilesAndBadSizes)
{
    for (const Kind &k : kKinds) {
        test::TempDir dir;
        std::vector<std::string> args = { "dump", k.name };
        args.insert(args.end(), k.extra.begin(), k.extra.end());

        test::ToolRun run = runTool(dir.path(), args);
        EXPECT_EQ(run.status, 1) << k.name;
        EXPECT_NE(run.err.find("introuvable"), std::string::npos) << k.name << ": " << run.err;
        EXPECT_TRUE(run.out.empty()) << k.name;

        test::writeBytes(dir.path() / k.name, std::vector<std::uint8_t>(2 * k.recordSize + 1, 0));
        run = runTool(dir.path(), args);
        EXPECT_EQ(run.status, 1) << k.name;
        EXPECT_NE(run.err.find("pas un multiple de " + std::to_string(k.recordSize)), std::string::npos)
            << k.name << ": " << run.err;
        EXPECT_TRUE(run.out.empty()) << k.name;
    }
}

TEST(Dump, RefusesBadCompanionSizes)
{
    struct Case
    {
        const char *file;
        std::size_t fileSize;
        const char *companion;
        std::size_t companionSize;
    };
    for (const Case &c : { Case { "a.tvg", 2 * 407, "a.tv1", 38 }, Case { "a.tvg", 2 * 407, "a.tv2", 19 },
             Case { "b.tmc", 41, "b.tm0", 17 } }) {
        test::TempDir dir;
        test::writeBytes(dir.path() / c.file, std::vector<std::uint8_t>(c.fileSize, 0));
        test::writeBytes(dir.path() / c.companion, std::vector<std::uint8_t>(c.companionSize, 0));
        test::ToolRun run = runTool(dir.path(), { "dump", c.file });
        EXPECT_EQ(run.status, 1) << c.companion;
        EXPECT_NE(run.err.find(c.companion), std::string::npos) << run.err;
    }
}

TEST(Dump, RefusesACardFileWithoutCard)
{
    test::TempDir dir;
    test::writeBytes(dir.path() / "h.tvg", std::vector<std::uint8_t>(407, 0));
    test::ToolRun run = runTool(dir.path(), { "dump", "h.tvg" });
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("pas de fiche"), std::string::npos) << run.err;
}

TEST(Dump, RefusesAnUnknownExtension)
{
    test::TempDir dir;
    test::writeBytes(dir.path() / "a.txt", {});
    EXPECT_EQ(runTool(dir.path(), { "dump", "a.txt" }).status, 1);
}

} // namespace
} // namespace tav
