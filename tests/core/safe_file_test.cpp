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
        Transaction t(dir.file(".a.journal"));
        SafeFile &a = t.add(dir.file("a.tv1"));
        SafeFile &b = t.add(dir.file("b.tv2"));
        ASSERT_TRUE(writeWhole(a, "new"));
        ASSERT_TRUE(writeWhole(b, "new"));
        setCommitStepHook(&folderOnceTheFirstIsInPlace);
        EXPECT_EQ(t.commit(), &b);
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
        Transaction t(journal ? dir.file(".x.journal") : std::string());
        SafeFile &a = t.add(dir.file("x.tvg")), &b = t.add(dir.file("x.tv1")), &c = t.add(dir.file("x.tv2"));
        for (SafeFile *f : { &a, &b, &c })
            ASSERT_TRUE(writeWhole(*f, "neuf"));
        WriteFaults faults;
        faults.onlyFor = "x.tv2";
        faults.failOnRename = true;
        ScopedWriteFaults scoped(faults);
        SafeFile *failed = t.commit();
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
// left alone and reported, nothing it names is renamed or removed, and the temporary files
// of the set stay for it.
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
        j << "tavorne-journal 2\nF\n1:1\n"
          << "13:.autre.ABCDEF\n5:autre\n0:\n0:\n1:7\n1:0\n1:0\nend\n";
    }
    const auto before = folderContents(dir.path());
    const Transaction::Recovery r = completeInterruptedSave(path);
    EXPECT_EQ(r.status, Transaction::Recovery::Status::Ignored);
    EXPECT_TRUE(r.readable());
    EXPECT_NE(r.message.find("il nomme d'autres fichiers"), std::string::npos) << r.message;
    EXPECT_EQ(folderContents(dir.path()), before) << "nothing touched, the journal left alone";
}

} // namespace
} // namespace tav
