// Class files and student history files: a pipe, a folder or a device in their place
// never blocks the program, and a file too large for the memory left is refused with the
// memory message, the class open before staying open.
#include "session/brevet_commands.h"
#include "session/student_commands.h"
#include "students/brevets.h"
#include "students/classes.h"
#include "support/fake_dialog_set.h"
#include "support/fake_dialogs.h"
#include "support/fake_platform.h"
#include "support/fake_screen.h"
#include "support/fake_student_dialogs.h"
#include "support/fixtures.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>

namespace tav {
namespace {

namespace fs = std::filesystem;

// Each test starts with CM2 open, holding the single student ELEVEA, so a refused file can be told
// from a successful one by what the workspace still holds.
struct StudentFilesTest : ::testing::Test
{
    test::TempDir dir;
    test::FakePlatform platform;
    test::FakeScreen screen;
    test::FakeDialogs dialogs;
    test::FakeDialogSet fakes;
    test::FakeStudentDialogs &studentDialogs = fakes.studentDialogs;
    // Must stay below the fakes: members are initialised in declaration order and this one is
    // built from them.
    Workspace ws { platform, screen, dialogs, fakes.all() };

    StudentFilesTest()
    {
        // One class record is 13 bytes, here six letters and seven zeros. The same size makes 13 *
        // 1000 bytes a class of 1000 students further down.
        test::writeBytes(
            dir.file("CM2.TCL"), test::Bytes { 'E', 'L', 'E', 'V', 'E', 'A', 0, 0, 0, 0, 0, 0, 0 });
        EXPECT_TRUE(open(dir.file("CM2.TCL")));
    }
    bool open(const std::string &path)
    {
        platform.openPaths.push_back(path);
        return openClass(ws);
    }
};

TEST_F(StudentFilesTest, ASpecialFileAsClassFileIsRefusedAtOnce)
{
    // Nobody writes to this pipe, so an ordinary blocking open for reading would hang the test
    // instead of failing it.
    ASSERT_EQ(::mkfifo(dir.file("TUB.TCL").c_str(), 0644), 0);
    fs::create_directory(dir.file("DOS.TCL"));
    // The device never reaches an end of file, so a loop reading until the end would never return.
    fs::create_symlink("/dev/zero", dir.file("ZER.TCL"));
    for (const char *name : { "TUB.TCL", "DOS.TCL", "ZER.TCL" }) {
        EXPECT_FALSE(open(dir.file(name))) << name;
        EXPECT_EQ(ws.students.className, "CM2") << name << ": the class open before stays";
        ASSERT_EQ(ws.students.studentList.size(), 1u);
    }
}

TEST_F(StudentFilesTest, AClassFileTooLargeForTheMemoryIsRefused)
{
    const std::string big = dir.file("GRD.TCL");
    test::writeBytes(big, test::Bytes(13 * 1000, 'A'));
    // One byte under what the list needs, which puts the test exactly on the limit.
    platform.memory = studentListBytes(13 * 1000) - 1;
    platform.messages.clear();
    EXPECT_FALSE(open(big));
    EXPECT_EQ(ws.students.className, "CM2");
    ASSERT_FALSE(platform.messages.empty());
    EXPECT_EQ(platform.messages.at(0),
        (test::RecordedMessage { MessageOwner::MainWindow, "Veuillez enregistrer\r\net fermer l'application",
            "Espace m\xC3\xA9moire insuffisant", MessageIcon::Error, MessageButtons::Ok }));

    // With enough memory the same file opens, which shows that its size alone caused the refusal:
    // 13000 / 13 = 1000 students.
    platform.memory = 64 * 1024 * 1024;
    platform.messages.clear();
    EXPECT_TRUE(open(big));
    EXPECT_EQ(ws.students.studentList.size(), 1000u);
}

TEST_F(StudentFilesTest, AStudentHistoryTooLargeOrSpecialIsNotLoaded)
{
    // The history file is named after the student and the class, and lies beside the class file.
    const std::string history = dir.file("ELEVEA.CM2");
    // A pipe: the history is absent, at once.
    ASSERT_EQ(::mkfifo(history.c_str(), 0644), 0);
    platform.messages.clear();
    showStudentHistory(ws);
    ASSERT_EQ(platform.messages.size(), 1u);
    EXPECT_EQ(platform.messages.at(0),
        (test::RecordedMessage { MessageOwner::MainWindow, "Historique absent", "Historique des brevets",
            MessageIcon::Exclamation, MessageButtons::Ok }));
    // The pipe has to go before the next write, since opening it for writing would wait for a
    // reader.
    fs::remove(history);

    // Too large for the memory left: the memory message, nothing loaded.
    test::writeBytes(history, test::Bytes(142 * 500, 0));
    // Room for 500 entries of 142 bytes, less one byte.
    platform.memory = studentHistoryBytes(142 * 500) - 1;
    platform.messages.clear();
    showStudentHistory(ws);
    ASSERT_FALSE(platform.messages.empty());
    EXPECT_EQ(platform.messages.at(0),
        (test::RecordedMessage { MessageOwner::MainWindow, "Veuillez enregistrer\r\net fermer l'application",
            "Espace m\xC3\xA9moire insuffisant", MessageIcon::Error, MessageButtons::Ok }));
    EXPECT_TRUE(ws.students.studentHistory.empty());
}

} // namespace
} // namespace tav
