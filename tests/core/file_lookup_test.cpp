#include "common/file_lookup.h"
#include "support/fixtures.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

namespace tav {
namespace {

TEST(FileLookup, ExactNameFirstThenIgnoringLetterCase)
{
    test::TempDir dir;
    const std::string folder = dir.path().string();
    test::writeBytes(dir.file("x.tv0"), { 1 });
    test::writeBytes(dir.file("Both.TMC"), { 2 });
    test::writeBytes(dir.file("both.tmc"), { 3 });
    test::writeBytes(dir.file("\xC3\xA9l\xC3\xA8ve.CM2"), { 4 }); // "élève.CM2"
    test::writeBytes(dir.file("\xCF\x89.tmc"), { 5 }); // "ω.tmc": outside Windows-1252

    EXPECT_EQ(resolveExisting(folder, "x.tv0"), dir.file("x.tv0"));
    EXPECT_EQ(resolveExisting(folder, "x.TV0"), dir.file("x.tv0"));
    EXPECT_EQ(resolveExisting(folder, "X.Tv0"), dir.file("x.tv0"));
    EXPECT_EQ(resolveExisting(dir.file("X.TV0")), dir.file("x.tv0"));
    // Two variants: the exact one, or the smallest name when neither is exact.
    EXPECT_EQ(resolveExisting(folder, "both.tmc"), dir.file("both.tmc"));
    EXPECT_EQ(resolveExisting(folder, "Both.TMC"), dir.file("Both.TMC"));
    EXPECT_EQ(resolveExisting(folder, "BOTH.tmc"), dir.file("Both.TMC"));
    // The accented letters of Windows-1252 are folded as its upper-casing does it.
    EXPECT_EQ(resolveExisting(folder, "\xC3\xA9L\xC3\xA8VE.cm2"), dir.file("\xC3\xA9l\xC3\xA8ve.CM2"));
    EXPECT_EQ(resolveExisting(folder, "\xC3\x89L\xC3\x88VE.CM2"), dir.file("\xC3\xA9l\xC3\xA8ve.CM2"));
    // A letter outside the code page is not folded: "Ω.TMC" is not "ω.tmc".
    EXPECT_EQ(resolveExisting(folder, "\xCE\xA9.TMC"), dir.file("\xCE\xA9.TMC"));
    EXPECT_EQ(resolveExisting(folder, "\xCF\x89.TMC"), dir.file("\xCF\x89.tmc"));
    // Nothing matches: the exact name, for a file to be created.
    EXPECT_EQ(resolveExisting(folder, "Nouveau.TV1"), dir.file("Nouveau.TV1"));
    EXPECT_EQ(resolveExisting(dir.file("absent/x.tv0")), dir.file("absent/x.tv0"));
}

TEST(FileLookup, PartsOfAPath)
{
    struct Case
    {
        const char *path, *folder, *name, *base;
    };
    const Case cases[] = {
        { "/home/u/fiches/x.tvg", "/home/u/fiches", "x.tvg", "x" },
        { "x.tvg", "", "x.tvg", "x" },
        { "/x.tvg", "/", "x.tvg", "x" },
        { "/home/jean.dupont/fiches", "/home/jean.dupont", "fiches", "fiches" },
        { "a/b.c.tvg", "a", "b.c.tvg", "b.c" },
    };
    for (const Case &c : cases) {
        EXPECT_EQ(folderOf(c.path), c.folder) << c.path;
        EXPECT_EQ(fileNameOf(c.path), c.name) << c.path;
        EXPECT_EQ(baseNameOf(c.path), c.base) << c.path;
        EXPECT_EQ(joinPath(folderOf(c.path), fileNameOf(c.path)), c.path) << c.path;
    }
}

TEST(FileLookup, PlainFileNamesOnly)
{
    for (const char *name : { "stdmcle.tmc", "ELEVEA.CM2", "a..b" })
        EXPECT_TRUE(isPlainFileName(name)) << name;
    for (const char *name : { "", ".", "..", "../x.tmc", "sub/x.tmc", "/etc/passwd", "..\\x.tmc", "c:\\x" })
        EXPECT_FALSE(isPlainFileName(name)) << name;
}

} // namespace
} // namespace tav
