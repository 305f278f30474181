/*
 * Runs the opening of a class, the choice of a student and the loading of a student's history on
 * real files in a temporary folder, with the platform, screen and dialogs replaced by scripted
 * fakes. A test queues the user's answers first, calls the command, then reads the result from the
 * workspace's student state, the box texts, the enabled commands and the recorded screen calls and
 * messages. An opened class supplies the folder and the file extension with which the student
 * files are found, so a class must be open before a history can be loaded. The tests derived from
 * the second fixture start with a class already open and check that a failed attempt changes
 * nothing.
 */
#include "session/student_commands.h"
#include "students/classes.h"

#include "support/fake_dialog_set.h"
#include "support/fake_dialogs.h"
#include "support/fake_platform.h"
#include "support/fake_screen.h"
#include "support/fake_student_dialogs.h"
#include "support/fixtures.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>

namespace tav {
namespace {

// Writes a class file of 13-byte records; the link bytes hold garbage, as they may on disk.
void writeClassFile(const std::string &path, const std::vector<std::string> &names)
{
    test::writeBytes(path, test::classFileBytes(names, 0x5A));
}

// With no titles this still creates the file, with zero bytes, because opening the stream creates
// it. The empty history of ELEVEB depends on that. The stream closes on return, so the records are
// on disk before a test loads them.
void writeEntries(const std::string &path, const std::vector<std::string> &titles)
{
    std::ofstream out(path, std::ios::binary);
    for (const auto &t : titles) {
        StudentHistoryEntry e;
        setFixedText(e.title, t);
        e.preparedYear = 1996;
        auto b = encodeStudentHistoryEntry(e);
        out.write(reinterpret_cast<const char *>(b.data()), static_cast<std::streamsize>(b.size()));
    }
}

// Reads each name up to its zero byte, so padding after the name does not affect a comparison.
std::vector<std::string> names(const StudentState &st)
{
    std::vector<std::string> out;
    for (const auto &s : st.studentList)
        out.emplace_back(s.name.data());
    return out;
}

class ClassesTest : public ::testing::Test
{
protected:
    // The workspace is built from the fakes, so they are declared before it: members are
    // constructed in declaration order and destroyed in reverse.
    ClassesTest()
        : ws(platform, screen, dialogs, fakes.all())
    {
        // A named card file by default. With the new file's name the Prepared command would stay
        // gray even with a current student.
        ws.currentPath = dir.file("fiches.tvg");
    }

    // Opens a class file chosen in the file dialog.
    bool open(const std::string &path)
    {
        // One answer is queued for each call, so a test can open several classes one after the
        // other.
        platform.openPaths.push_back(path);
        return openClass(ws);
    }

    test::TempDir dir;
    test::FakePlatform platform;
    test::FakeScreen screen;
    test::FakeDialogs dialogs;
    test::FakeDialogSet fakes;
    test::FakeStudentDialogs &studentDialogs = fakes.studentDialogs;
    Workspace ws;
};

TEST_F(ClassesTest, NothingIsOpenAtStart)
{
    // The class name sits between "Classe : " and two spaces. With an empty name, three spaces
    // follow the colon; with CM2 the text is "Classe : CM2  ".
    EXPECT_EQ(classBoxText(ws), "Classe :   ");
    EXPECT_EQ(studentBoxText(ws), "Elève : ");
    for (int id : { cmd::Student, cmd::StudentHistory, cmd::ChartStudent, cmd::ChartClass, cmd::Prepared })
        EXPECT_FALSE(ws.commands.enabled(id)) << id;
}

TEST_F(ClassesTest, OpeningCm2MakesItsFirstStudentCurrent)
{
    // The last name ends in the single byte C9, É in the Latin-1 character set, and must come back
    // as that same byte, not as UTF-8.
    writeClassFile(dir.file("CM2.TCL"), { "ELEVEA", "ELEVEB", "ZO\xC9" });
    ASSERT_TRUE(open(dir.file("CM2.TCL")));

    // A single entry also shows that the file dialog was opened once.
    EXPECT_EQ(platform.fileDialogExtensions, std::vector<std::string> { "TCL" });
    EXPECT_EQ(names(ws.students), (std::vector<std::string> { "ELEVEA", "ELEVEB", "ZO\xC9" }));
    ASSERT_NE(ws.students.currentStudent, nullptr);
    EXPECT_STREQ(ws.students.currentStudent->name.data(), "ELEVEA");
    EXPECT_EQ(ws.students.className, "CM2");
    EXPECT_EQ(ws.students.classPath, dir.file("CM2.TCL"));
    EXPECT_EQ(classBoxText(ws), "Classe : CM2  ");
    EXPECT_EQ(studentBoxText(ws), "Elève : ELEVEA");
    for (int id : { cmd::Student, cmd::StudentHistory, cmd::ChartStudent, cmd::ChartClass, cmd::Prepared })
        EXPECT_TRUE(ws.commands.enabled(id)) << id;
    EXPECT_TRUE(screen.called("class"));
    EXPECT_TRUE(screen.called("student"));
    EXPECT_TRUE(platform.messages.empty());
}

TEST_F(ClassesTest, PreparedButtonNeedsAStudentAndANamedCardFile)
{
    writeClassFile(dir.file("CM2.TCL"), { "ELEVEA" });
    writeClassFile(dir.file("VID.TCL"), {});
    std::filesystem::create_directory(dir.file("Nouveau dossier"));
    struct Case
    {
        std::string cardFile; // the open card file's path
        const char *classFile;
        bool enabled;
    } cases[] = {
        { dir.file("fiches.tvg"), "CM2.TCL", true },
        { kNewFileName, "CM2.TCL", false }, // the new file, never saved under a name
        { dir.file("fiches.tvg"), "VID.TCL", false },
        // A name of its own that merely contains the new file's name.
        { dir.file("Nouveau dossier/fiches.tvg"), "CM2.TCL", true },
        { dir.file("Nouveau.tvg"), "CM2.TCL", true },
    };
    for (const Case &c : cases) {
        ws.currentPath = c.cardFile;
        // Grayed before each opening, so that an enabled command comes from this opening and not
        // from the previous case. The reverse, a command left on, is covered by the two openings
        // after the loop.
        ws.commands.gray(cmd::Prepared);
        ASSERT_TRUE(open(dir.file(c.classFile)));
        EXPECT_EQ(ws.commands.enabled(cmd::Prepared), c.enabled) << c.cardFile << " " << c.classFile;
    }
    // An empty class after a class with students does not leave the button on.
    ws.currentPath = dir.file("fiches.tvg");
    ASSERT_TRUE(open(dir.file("CM2.TCL")));
    ASSERT_TRUE(open(dir.file("VID.TCL")));
    EXPECT_FALSE(ws.commands.enabled(cmd::Prepared));
}

TEST_F(ClassesTest, EmptyClassFileOpensAClassWithoutStudent)
{
    writeClassFile(dir.file("CE1.TCL"), {});
    ASSERT_TRUE(open(dir.file("CE1.TCL")));
    EXPECT_TRUE(ws.students.studentList.empty());
    EXPECT_EQ(ws.students.currentStudent, nullptr);
    EXPECT_EQ(classBoxText(ws), "Classe : CE1  ");
    EXPECT_EQ(studentBoxText(ws), "Elève : ");
    EXPECT_FALSE(ws.commands.enabled(cmd::Prepared));
    // The student command depends on an open class, while Prepared also needs a current student.
    EXPECT_TRUE(ws.commands.enabled(cmd::Student));
}

TEST_F(ClassesTest, ATrailingPieceShorterThanARecordIsNoStudent)
{
    writeClassFile(dir.file("CM1.TCL"), { "PAUL" });
    // Append mode keeps the 13-byte record of PAUL; the default mode would truncate the file. The
    // file then holds 13 + 5 = 18 bytes, which is one whole record and a piece of five bytes.
    std::ofstream(dir.file("CM1.TCL"), std::ios::binary | std::ios::app).write("JEAN\0", 5);
    ASSERT_TRUE(open(dir.file("CM1.TCL")));
    EXPECT_EQ(names(ws.students), std::vector<std::string> { "PAUL" });
}

// The class that is open before each of these attempts must survive it untouched.
class KeptClassTest : public ClassesTest
{
protected:
    // Puts the state where an unwanted change would show. A successful opening selects the first
    // student, enables Prepared and calls the screen, so here the last student is current, the
    // command is gray and the recorded calls are cleared.
    void SetUp() override
    {
        writeClassFile(dir.file("CM2.TCL"), { "ELEVEA", "ELEVEB" });
        ASSERT_TRUE(open(dir.file("CM2.TCL")));
        // The current student is a pointer into the list, so it has to be set again whenever the
        // list is rebuilt.
        ws.students.currentStudent = &ws.students.studentList.back();
        screen.calls.clear();
        ws.commands.gray(cmd::Prepared);
    }
    // Compares with the state SetUp left, so it suits attempts that fail, not ones that succeed.
    void expectCm2Kept()
    {
        EXPECT_EQ(names(ws.students), (std::vector<std::string> { "ELEVEA", "ELEVEB" }));
        EXPECT_EQ(ws.students.currentStudent, &ws.students.studentList.back());
        EXPECT_EQ(ws.students.className, "CM2");
        EXPECT_EQ(ws.students.classPath, dir.file("CM2.TCL"));
        EXPECT_FALSE(ws.commands.enabled(cmd::Prepared));
        EXPECT_TRUE(screen.calls.empty());
    }
};

TEST_F(KeptClassTest, CancellingTheFileDialog)
{
    // An empty optional is the scripted answer for a cancelled dialog.
    platform.openPaths.push_back(std::nullopt);
    EXPECT_FALSE(openClass(ws));
    expectCm2Kept();
    EXPECT_TRUE(platform.messages.empty());
}

TEST_F(KeptClassTest, AFileThatCannotBeOpened)
{
    // CM1.TCL was never written in this test's folder, and the failure is reported by the return
    // value without a message.
    EXPECT_FALSE(open(dir.file("CM1.TCL")));
    expectCm2Kept();
    EXPECT_TRUE(platform.messages.empty());
}

TEST_F(KeptClassTest, AClassNameLongerThanThreeCharacters)
{
    // The file itself holds a normal record, so the four letters of CM2B are the reason for the
    // refusal. The class name becomes the extension of the student files, as in ELEVEA.CM2.
    writeClassFile(dir.file("CM2B.TCL"), { "PAUL" });
    EXPECT_FALSE(open(dir.file("CM2B.TCL")));
    expectCm2Kept();
    ASSERT_EQ(platform.messages.size(), 1u);
    EXPECT_EQ(platform.messages.at(0),
        (test::RecordedMessage { MessageOwner::MainWindow,
            "Le nom de la classe « CM2B » est trop long.\r\nIl sert d'extension aux fichiers des élèves et "
            "doit avoir au plus 3 caractères.",
            "Ouverture de la classe", MessageIcon::Exclamation, MessageButtons::Ok }));
    EXPECT_NE(platform.messages[0].text.find("3 caractères"), std::string::npos);
}

TEST_F(KeptClassTest, ChoosingAStudentTakesTheTypedNameIgnoringCase)
{
    // ELEVEB is current at this point, so ending on ELEVEA proves that the choice took effect.
    studentDialogs.typedNames = { "inconnu", "elevea" };
    EXPECT_TRUE(chooseStudent(ws));
    // The unknown name kept the dialog open; the second OK closed it.
    EXPECT_EQ(studentDialogs.okPresses, 2);
    // One inner list for two presses of OK: the names were offered once, not again after the
    // unknown name.
    EXPECT_EQ(
        studentDialogs.offeredNames, (std::vector<std::vector<std::string>> { { "ELEVEA", "ELEVEB" } }));
    EXPECT_EQ(ws.students.currentStudent, &ws.students.studentList.front());
    // A change of student redraws the student box and leaves the class box alone.
    EXPECT_EQ(screen.calls, std::vector<std::string> { "student" });
    EXPECT_EQ(studentBoxText(ws), "Elève : ELEVEA");
}

TEST_F(KeptClassTest, CancellingTheStudentDialog)
{
    // No typed name follows the unknown one, so the dialog ends without a choice.
    studentDialogs.typedNames = { "inconnu" };
    EXPECT_FALSE(chooseStudent(ws));
    expectCm2Kept();
}

// An exact match comes before one that ignores case. "PAUL" finds the second student although
// "Paul" stands earlier in the list, while "paul" matches neither exactly and takes the first. The
// start of a name, such as "Jea", matches nobody.
TEST_F(ClassesTest, NamesDifferingOnlyByCaseAreToldApart)
{
    writeClassFile(dir.file("CM2.TCL"), { "Paul", "PAUL", "Jean" });
    ASSERT_TRUE(open(dir.file("CM2.TCL")));
    const auto &list = ws.students.studentList;
    struct Case
    {
        const char *typed;
        const Student *expected;
    } cases[] = {
        { "PAUL", &*std::next(list.begin()) },
        { "Paul", &list.front() },
        { "paul", &list.front() },
        { "JEAN", &list.back() },
        { "Jea", nullptr },
        { "", nullptr },
    };
    for (const Case &c : cases)
        EXPECT_EQ(findStudent(ws.students, c.typed), c.expected) << c.typed;
}

TEST_F(ClassesTest, StudentFilesAreFoundInTheClassFolderIgnoringCase)
{
    std::filesystem::create_directory(dir.file("classes"));
    writeClassFile(dir.file("classes/CM2.TCL"), { "ELEVEA", "ELEVEB", "ELEVEC" });
    ASSERT_TRUE(open(dir.file("classes/CM2.TCL")));
    // The name is built as ELEVEA.CM2 but the file on disk is in lower case. The path returned
    // must carry the spelling found on disk, or a case-sensitive file system would not open it.
    writeEntries(dir.file("classes/elevea.cm2"), { "Lire", "Compter" });
    writeEntries(dir.file("classes/ELEVEB.CM2"), {});
    writeEntries(dir.file("ELEVEC.CM2"), { "ailleurs" }); // not in the class folder

    const auto &list = ws.students.studentList;
    EXPECT_EQ(studentFileName(ws.students, list.front()), "ELEVEA.CM2");
    EXPECT_EQ(studentHistoryPath(ws.students, list.front()), dir.file("classes/elevea.cm2"));
    // A file that does not exist yet keeps the exact name.
    EXPECT_EQ(studentFilePath(ws.students, "NOUVEAU.CM2"), dir.file("classes/NOUVEAU.CM2"));

    // Loads the history of the current student, which the opening set to ELEVEA.
    ASSERT_TRUE(loadStudentHistory(ws.students));
    ASSERT_EQ(ws.students.studentHistory.size(), 2u);
    EXPECT_STREQ(ws.students.studentHistory.front().title.data(), "Lire");
    EXPECT_STREQ(ws.students.studentHistory.back().title.data(), "Compter");
    freeStudentHistory(ws.students);
    EXPECT_TRUE(ws.students.studentHistory.empty());

    ws.students.currentStudent = &*std::next(list.begin());
    EXPECT_TRUE(loadStudentHistory(ws.students)); // an empty file is a history
    EXPECT_TRUE(ws.students.studentHistory.empty());

    // ELEVEC's file lies in the parent folder, so the search must not find it.
    ws.students.currentStudent = &list.back();
    EXPECT_FALSE(loadStudentHistory(ws.students));
}

TEST_F(ClassesTest, StudentFileNamesWithFoldersAreRefused)
{
    writeClassFile(dir.file("CM2.TCL"), { "ELEVEA" });
    ASSERT_TRUE(open(dir.file("CM2.TCL")));
    // A parent folder, a subfolder, an absolute path and an empty name each give no path at all,
    // which differs from the path returned for a plain name whose file does not exist yet.
    for (const char *name : { "../ELEVEA.CM2", "x/ELEVEA.CM2", "/tmp/A.CM2", "" })
        EXPECT_EQ(studentFilePath(ws.students, name), std::nullopt) << name;
}

TEST_F(ClassesTest, AStudentNameWithAFolderHasNoHistory)
{
    std::filesystem::create_directory(dir.file("sub"));
    // This file stands exactly where joining the class folder, "sub/A" and ".CM2" would lead. The
    // load therefore fails because of the folder in the name, not because the file is absent.
    writeEntries(dir.file("sub/A.CM2"), { "Lire" });
    writeClassFile(dir.file("CM2.TCL"), { "sub/A" });
    ASSERT_TRUE(open(dir.file("CM2.TCL")));
    EXPECT_FALSE(loadStudentHistory(ws.students));
    EXPECT_TRUE(ws.students.studentHistory.empty());
}

} // namespace
} // namespace tav
