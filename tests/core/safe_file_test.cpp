// The crash-safe writer on its own: a rename the system refuses, a first save of several
// files whose later rename fails, a sync to the disk that fails, and the journal of a set
// of files left by an interrupted commit.
#include "cards/card_file.h"
#include "common/safe_file.h"
#include "support/fixtures.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>

namespace tav {
namespace {

namespace fs = std::filesystem;
using test::Bytes;

std::map<std::string, Bytes> folderContents(const fs::path &folder)
{
    std::map<std::string, Bytes> files;
    for (const auto &e : fs::directory_iterator(folder))
        files[e.path().filename().string()]
            = e.is_regular_file() ? test::readBytes(e.path().string()) : Bytes {};
    return files;
}

bool writeWhole(SafeFile &f, const std::string &text)
{
    return f.open() && f.write(text.data(), text.size());
}

std::string gFolderPath, gFirstPath;
// Before a rename: once the first file holds its new version, a folder takes the second
// file's name, so that the system refuses the second rename.
void folderOnceTheFirstIsInPlace(const char *step)
{
    if (std::string(step) == "rename" && test::readBytes(gFirstPath) == Bytes { 'n', 'e', 'w' }
        && !fs::exists(gFolderPath)) {
        fs::create_directory(gFolderPath);
        test::writeBytes(gFolderPath + "/dedans", Bytes { 1 });
    }
}

// The system refuses the rename itself (a folder stands at the file's name): the commit
// fails with the system's error, and no temporary file is left.
TEST(SafeFile, ARenameTheSystemRefusesFailsTheCommit)
{
    test::TempDir dir;
    SafeFile f(dir.file("ecole.tvg"));
    ASSERT_TRUE(writeWhole(f, "contenu"));
    // A folder that appears at the name once the new file is written (a folder is never
    // taken as the file to replace, so it comes after the open).
    fs::create_directory(dir.file("ecole.tvg"));
    test::writeBytes(dir.file("ecole.tvg/dedans"), Bytes { 1 });
    EXPECT_FALSE(f.commit());
    EXPECT_NE(f.error(), 0);
    EXPECT_TRUE(fs::is_directory(dir.file("ecole.tvg")));
    EXPECT_EQ(folderContents(dir.path()).size(), 1u) << "no temporary file left";

    // The same refusal inside a set, once the first file is in place: it gets its old
    // version back.
    test::writeBytes(dir.file("a.tv1"), Bytes { 'o', 'l', 'd' });
    gFolderPath = dir.file("b.tv2");
    gFirstPath = dir.file("a.tv1");
    {
        SafeFile a(dir.file("a.tv1"));
        SafeFile b(dir.file("b.tv2"));
        ASSERT_TRUE(writeWhole(a, "new"));
        ASSERT_TRUE(writeWhole(b, "new"));
        setCommitStepHook(&folderOnceTheFirstIsInPlace);
        EXPECT_EQ(SafeFile::commitTogether({ &a, &b }, dir.file(".a.journal")), &b);
        setCommitStepHook(nullptr);
        EXPECT_NE(b.error(), 0);
    }
    EXPECT_EQ(test::readBytes(dir.file("a.tv1")), (Bytes { 'o', 'l', 'd' }));
    for (const auto &[name, bytes] : folderContents(dir.path()))
        EXPECT_NE(name.front(), '.') << name << " left behind";
}

// A first save (no file existed) whose last rename fails leaves no file of the set behind.
TEST(SafeFile, AFailedFirstSaveLeavesNoFileBehind)
{
    for (bool journal : { false, true }) {
        test::TempDir dir;
        SafeFile a(dir.file("x.tvg")), b(dir.file("x.tv1")), c(dir.file("x.tv2"));
        for (SafeFile *f : { &a, &b, &c })
            ASSERT_TRUE(writeWhole(*f, "neuf"));
        WriteFaults faults;
        faults.onlyFor = "x.tv2";
        faults.failOnRename = true;
        ScopedWriteFaults scoped(faults);
        SafeFile *failed = journal ? SafeFile::commitTogether({ &a, &b, &c }, dir.file(".x.journal"))
                                   : SafeFile::commitTogether({ &a, &b, &c });
        EXPECT_EQ(failed, &c);
        EXPECT_TRUE(folderContents(dir.path()).empty()) << (journal ? "with" : "without") << " a journal";
    }
}

// A sync of the new contents that fails refuses the save: the old file stays.
TEST(SafeFile, AFailedSyncRefusesTheSave)
{
    test::TempDir dir;
    test::writeBytes(dir.file("x.tvg"), Bytes { 'o', 'l', 'd' });
    SafeFile f(dir.file("x.tvg"));
    ASSERT_TRUE(writeWhole(f, "new"));
    WriteFaults faults;
    faults.onlyFor = "x.tvg";
    faults.failOnSync = true;
    ScopedWriteFaults scoped(faults);
    EXPECT_FALSE(f.commit());
    EXPECT_EQ(f.error(), EIO);
    EXPECT_EQ(folderContents(dir.path()), (std::map<std::string, Bytes> { { "x.tvg", { 'o', 'l', 'd' } } }));
}

// The journal is trusted only for the files it may name: one that names another file is
// removed without a rename, and stray temporary files of the set are removed.
TEST(SafeFile, AJournalNamingOtherFilesIsIgnored)
{
    test::TempDir dir;
    const std::string path = dir.file("ecole.tvg");
    test::writeBytes(path, Bytes(407 * 2, 0));
    test::writeBytes(dir.file("autre"), Bytes { 'a' });
    test::writeBytes(dir.file(".autre.ABCDEF"), Bytes { 'b' });
    test::writeBytes(dir.file(".ecole.tv1.QWERTY"), Bytes { 'c' });
    {
        std::ofstream j(saveJournalPath(path), std::ios::binary);
        const std::string temp = dir.file(".autre.ABCDEF"), target = dir.file("autre");
        j << "tavorne-journal 1\nF\n1:1\n"
          << temp.size() << ":" << temp << "\n"
          << target.size() << ":" << target << "\n0:\n0:\nend\n";
    }
    EXPECT_EQ(completeInterruptedSave(path), 0);
    EXPECT_EQ(test::readBytes(dir.file("autre")), (Bytes { 'a' }));
    EXPECT_FALSE(fs::exists(saveJournalPath(path)));
    EXPECT_FALSE(fs::exists(dir.file(".ecole.tv1.QWERTY")));
    EXPECT_TRUE(fs::exists(dir.file(".autre.ABCDEF"))) << "not a file of this card file";
}

} // namespace
} // namespace tav
