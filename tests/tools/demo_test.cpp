// demo: the folder loads with the core's readers without structure problems, and its
// card files, history files, class and students agree with one another.
#include "banks/classification_records.h"
#include "banks/offerers_bank_records.h"
#include "card_invariants.h"
#include "groups/group_file.h"
#include "session/brevet_history_commands.h"
#include "session/file_commands.h"
#include "session/student_commands.h"
#include "students/brevet_history.h"
#include "students/classes.h"
#include "support/fake_dialog_set.h"
#include "support/fake_dialogs.h"
#include "support/fake_platform.h"
#include "support/fake_screen.h"
#include "tool_runner.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <set>

namespace tav {
namespace {

using test::runTool;

// Runs the demo command once for the whole suite and shares the resulting folder among the tests.
// The set-up checks nothing itself, so each test first asserts run_.status and stops there if the
// command failed. Tests may run in any order, so one that changes the folder has to leave the same
// contents behind.
class Demo : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        dir_ = new test::TempDir;
        run_ = runTool(dir_->path(), { "demo", "out", "--data", test::demoSources().string() });
    }
    static void TearDownTestSuite()
    {
        delete dir_;
        dir_ = nullptr;
    }
    static std::string file(const std::string &name) { return (dir_->path() / "out" / name).string(); }

    // A pointer, so that the folder exists only from the suite's set-up to its tear-down, not for
    // the life of the program.
    static test::TempDir *dir_;
    static test::ToolRun run_;
};
test::TempDir *Demo::dir_ = nullptr;
test::ToolRun Demo::run_;

TEST_F(Demo, EveryFileHasTheSizeOfWholeRecords)
{
    ASSERT_EQ(run_.status, 0) << run_.err;
    // The sizes are plain numbers rather than the code's own constants, so changing a record
    // constant makes this test fail. Extensions are compared with their case: ".TCL" and ".CM2"
    // are in capitals, and student files carry the class name as extension.
    const std::map<std::string, std::size_t> recordSizes = {
        { ".tvg", 407 },
        { ".tv0", 2017 },
        { ".tv1", 37 },
        { ".tv2", 18 },
        { ".tmc", 41 },
        { ".tm0", 16 },
        { ".tcs", 278 },
        { ".TCL", 13 },
        { ".tgr", 86 },
        { ".CM2", 142 },
    };
    std::set<std::string> kinds;
    for (const std::string &name : test::folderFiles(dir_->path() / "out")) {
        std::string ext = std::filesystem::path(name).extension().string();
        // An unknown extension has to stop the test here, because at() below would throw for it.
        ASSERT_TRUE(recordSizes.count(ext)) << name;
        EXPECT_EQ(std::filesystem::file_size(file(name)) % recordSizes.at(ext), 0u) << name;
        EXPECT_GT(std::filesystem::file_size(file(name)), 0u) << name;
        kinds.insert(ext);
    }
    // Only extensions from the table reach this set, so equal sizes mean that every kind of file
    // was produced at least once.
    EXPECT_EQ(kinds.size(), recordSizes.size());
}

TEST_F(Demo, TheBanksAreRealTreesWithLinks)
{
    ASSERT_EQ(run_.status, 0) << run_.err;
    ClassificationBank bank;
    ASSERT_EQ(readClassificationBank(file("stdclass.tcs"), bank), ClassificationStatus::Ok);
    EXPECT_EQ(bank.settings.markKind, 1);
    std::set<std::string> codes;
    std::size_t deepest = 0;
    for (const ClassificationEntry &e : bank.entries) {
        std::string code(sectionCode(e));
        ASSERT_FALSE(sectionTitle(e).empty()) << code;
        // The parent is looked up among the codes already seen, so the check covers order too: a
        // section "FLA" needs "FL" to come earlier in the bank, and "FL" needs "F".
        if (code.size() > 1) {
            EXPECT_TRUE(codes.count(code.substr(0, code.size() - 1))) << "parent of " << code;
        }
        codes.insert(code);
        deepest = std::max(deepest, code.size());
    }
    EXPECT_GE(deepest, 3u);
    // Each class has a colour of its own, in the slots of the classes.
    const auto classes = static_cast<std::size_t>(
        std::count_if(codes.begin(), codes.end(), [](const std::string &c) { return c.size() == 1; }));
    // A set drops duplicates, so it has as many colours as there are classes only if no two
    // classes share one. The value 0 is excluded separately.
    std::set<std::uint32_t> colors(bank.settings.colors.begin(), bank.settings.colors.begin() + classes);
    EXPECT_EQ(colors.size(), classes);
    EXPECT_FALSE(colors.count(0));

    OffererBank offerers;
    ASSERT_EQ(readOffererBank(file("stdmcle.tmc"), offerers), OffererBankStatus::Ok);
    EXPECT_GE(offerers.offerers.size(), 5u);
    EXPECT_GE(offerers.links.size(), 3u);
}

// Cross-checks four sources for each card: the card file, its history file, the offerer bank and
// the history file of the student it names.
TEST_F(Demo, CardFilesKeepTheirInvariantsAndAgreeWithTheHistories)
{
    ASSERT_EQ(run_.status, 0) << run_.err;
    StudentState students;
    ASSERT_TRUE(loadClassFile(students, file("CM2.TCL")));
    // The path and name of the class are filled in before studentFilePath is asked for a student's
    // file further down.
    students.classPath = file("CM2.TCL");
    students.className = "CM2";
    EXPECT_GE(students.studentList.size(), 5u);

    OffererBank bank;
    ASSERT_EQ(readOffererBank(file("stdmcle.tmc"), bank), OffererBankStatus::Ok);

    std::size_t total = 0, prepared = 0, unavailable = 0, withOfferers = 0, validated = 0;
    for (const char *name : { "demo.tvg", "atelier.tvg" }) {
        SCOPED_TRACE(name);
        CardList list;
        ASSERT_TRUE(test::loadWithCoreReader(file(name), list));
        EXPECT_EQ(test::cardFileFaults(file(name), list), std::vector<std::string> {});
        // Replacing the last character turns "demo.tvg" into "demo.tv0".
        const std::string history = file(std::string(name).replace(std::string(name).size() - 1, 1, "0"));
        EXPECT_EQ(historyRecordCount(history), list.cardCount);
        EXPECT_EQ(
            fixedText(list.header->historyFileName), std::filesystem::path(history).filename().string());

        for (const CardRecord *c : list.cards()) {
            ++total;
            EXPECT_EQ(c->markKind, 1) << fieldView(*c, FieldTitle);
            EXPECT_NE(c->classIndex, kNoClass) << fieldView(*c, FieldTitle);
            withOfferers += c->offererLinks ? 1 : 0;
            for (const CardOffererLink *l : CardList::linksOf(*c))
                EXPECT_NE(bank.find(fixedText(l->offerer->name)), nullptr) << "offerer not in the bank";
            unavailable += fieldView(*c, FieldAvailability) == "indisponible";

            BrevetHistoryRecord record;
            // The history file is indexed by sequenceNo, not by the card's place in the file or in
            // the sorted order.
            ASSERT_TRUE(readHistoryRecordAt(history, c->sequenceNo, record));
            // The card and its history record name the same student (or none).
            EXPECT_EQ(fixedText(record.studentFile), fieldView(*c, FieldObtainedBy));
            // A card that was never prepared has no student entry to compare. For the others there
            // are two states: a student is still named and the preparation is open, or the name
            // has been cleared and the card is available again.
            if (c->brevetCount == 0)
                continue;
            // The entry of the last preparation is in the student's history file.
            const std::string student(fieldView(*c, FieldObtainedBy));
            if (!student.empty()) {
                ++prepared;
                EXPECT_EQ(fieldView(*c, FieldAvailability), "brevet\xE9");
                EXPECT_EQ(record.studentEntry, c->studentEntry);
                auto path = studentFilePath(students, student);
                ASSERT_TRUE(path);
                std::vector<std::uint8_t> bytes = test::fileBytes(*path);
                // studentEntry counts entries from 0, so the product is a byte offset. It has to
                // fall inside the file before the decoder is given a pointer to it.
                ASSERT_LT(c->studentEntry * kStudentHistoryEntrySize, bytes.size()) << student;
                StudentHistoryEntry entry;
                decodeStudentHistoryEntry(bytes.data() + c->studentEntry * kStudentHistoryEntrySize, entry);
                EXPECT_EQ(fixedText(entry.title), fieldView(*c, FieldTitle));
                EXPECT_EQ(fixedText(entry.number), fieldView(*c, FieldNumber));
                // A year of 0 marks an entry not yet validated, which fits a card that still names
                // its student.
                EXPECT_EQ(entry.validatedYear, 0);
            } else {
                ++validated;
                EXPECT_EQ(fieldView(*c, FieldAvailability), "disponible");
            }
        }
    }
    // These minimums make sure the demo data contains enough cards of each state; without such
    // cards the checks inside the loop would pass without having tested anything.
    EXPECT_GE(total, 60u);
    EXPECT_GE(prepared, 5u);
    EXPECT_GE(validated, 5u);
    EXPECT_GE(unavailable, 2u);
    EXPECT_GE(withOfferers, 20u);
}

TEST_F(Demo, TheGroupListsTheCardFiles)
{
    ASSERT_EQ(run_.status, 0) << run_.err;
    std::vector<GroupMember> members;
    ASSERT_EQ(readGroupFile(file("demo.tgr"), members), GroupFileStatus::Ok);
    ASSERT_EQ(members.size(), 2u);
    // The paths are tried as stored, without joining the demo folder, so they must lead to the
    // files from the test's own working folder.
    for (const GroupMember &m : members)
        EXPECT_TRUE(std::filesystem::exists(m.path.data())) << m.path.data();
}

TEST_F(Demo, RefusesToReplaceAnExistingDemoWithoutForce)
{
    ASSERT_EQ(run_.status, 0) << run_.err;
    auto before = test::fileBytes(file("demo.tvg"));
    test::ToolRun again = runTool(dir_->path(), { "demo", "out", "--data", test::demoSources().string() });
    EXPECT_EQ(again.status, 1);
    EXPECT_NE(again.err.find("existe déjà"), std::string::npos) << again.err;
    // This run rewrites the folder the other tests read. It does not disturb them as long as the
    // same sources give the same bytes, which the comparison below checks for the card file.
    again = runTool(dir_->path(), { "demo", "out", "--force", "--data", test::demoSources().string() });
    EXPECT_EQ(again.status, 0) << again.err;
    EXPECT_EQ(test::fileBytes(file("demo.tvg")), before); // the same sources give the same files
    EXPECT_FALSE(std::filesystem::exists(file("demo.bak")));
}

TEST_F(Demo, TheBuiltInSourcesWorkFromAnyFolder)
{
    ASSERT_EQ(run_.status, 0) << run_.err;
    // A copy of the tool alone in a folder, as after an install: no data folder anywhere near.
    test::TempDir elsewhere;
    // The copy is placed in a bin folder of its own, and the tool is run from that folder's
    // parent.
    const std::filesystem::path tool = elsewhere.path() / "bin" / "tavorne-tool";
    std::filesystem::create_directories(tool.parent_path());
    std::filesystem::copy_file(TAVORNE_TOOL_PATH, tool);
    // No --data is passed, unlike in the suite's set-up, so the tool has to use the sources it
    // carries itself.
    test::ToolRun run = test::runToolAt(tool, elsewhere.path(), { "demo", "out" });
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(test::folderFiles(elsewhere.path() / "out"), test::folderFiles(dir_->path() / "out"));
    // The files are those made from the source tree's data/demo, byte for byte.
    for (const char *name : { "demo.tvg", "atelier.tvg", "stdclass.tcs", "stdmcle.tmc", "CM2.TCL" })
        EXPECT_EQ(test::fileBytes(elsewhere.path() / "out" / name), test::fileBytes(file(name))) << name;
}

TEST_F(Demo, OpensInTheProgramWithoutAnyMessage)
{
    ASSERT_EQ(run_.status, 0) << run_.err;
    test::FakePlatform platform;
    test::FakeScreen screen;
    test::FakeDialogs dialogs;
    test::FakeDialogSet fakes;
    Workspace ws { platform, screen, dialogs, fakes.all() };
    // The workspace starts from a new card list, and the demo file is opened over it.
    buildNewCardList(ws);

    // The queued path stands in for the user's choice in the file dialog of the next open command.
    platform.openPaths.push_back(file("demo.tvg"));
    openCardFile(ws);
    EXPECT_EQ(ws.currentPath, file("demo.tvg"));
    EXPECT_EQ(platform.messageTexts(), std::vector<std::string> {});
    // The history file agrees with every card: the load's reconciliation changes nothing.
    CardList onDisk;
    ASSERT_TRUE(test::loadWithCoreReader(file("demo.tvg"), onDisk));
    const CardRecord *loaded = ws.cards.firstCard();
    // Both lists are walked side by side in file order, which pairs each card in the workspace
    // with the same card as stored on disk.
    for (const CardRecord *c = onDisk.firstCard(); c && loaded;
         c = CardList::nextInFile(c), loaded = CardList::nextInFile(loaded)) {
        EXPECT_EQ(fieldView(*loaded, FieldObtainedBy), fieldView(*c, FieldObtainedBy));
        EXPECT_EQ(fieldView(*loaded, FieldAvailability), fieldView(*c, FieldAvailability));
    }
    EXPECT_FALSE(ws.cards.fileModified);

    platform.openPaths.push_back(file("CM2.TCL"));
    ASSERT_TRUE(openClass(ws));
    // The messages have been collecting since the start, so this covers opening the card file as
    // well as the class.
    EXPECT_EQ(platform.messageTexts(), std::vector<std::string> {});
    EXPECT_TRUE(loadStudentHistory(ws.students)); // the first student has prepared brevets
    EXPECT_FALSE(ws.students.studentHistory.empty());
}

TEST(DemoSources, InconsistentSourcesAreRefusedBeforeAnythingIsWritten)
{
    struct Case
    {
        const char *file;
        std::string text;
        const char *message;
    };
    const std::string historyHeader = "Fichier,Élève,Numéro,Préparé le,Validé le\n";
    const std::vector<Case> cases = {
        // Card 23 of demo.csv is "indisponible".
        { "historique.csv", historyHeader + "demo.tvg,LUCIE,23,2024-09-16,\n",
            "ligne 2 : la fiche     23 n'est pas disponible" },
        { "historique.csv", historyHeader + "demo.tvg,LUCIE,1,2024-09-16,\ndemo.tvg,HUGO,1,2024-09-17,\n",
            "ligne 3 : la fiche      1 n'est pas disponible" },
        { "historique.csv", historyHeader + "demo.tvg,NOBODY,1,2024-09-16,\n",
            "ligne 2 : élève absent de la classe" },
        { "historique.csv", historyHeader + "demo.tvg,LUCIE,1,2024-09-16,2024-09-01\n",
            "ligne 2 : date de validation" },
        { "historique.csv", historyHeader + "demo.tvg,LUCIE,999,2024-09-16,\n",
            "ligne 2 : pas de fiche num" },
        { "eleves.txt", "LUCIE\nNEUFLETTRE\n", "ligne 2 : le nom" },
        { "couleurs.txt", "Q #000000\n", "« Q » n'est pas une classe" },
    };
    for (const Case &c : cases) {
        test::TempDir dir;
        std::filesystem::copy(test::demoSources(), dir.path() / "src");
        // Only one file of a complete copy is replaced, so the refusal can be put down to that
        // file. The stream is a temporary, closed at the end of the statement and therefore before
        // the tool reads the file.
        std::ofstream(dir.path() / "src" / c.file, std::ios::binary | std::ios::trunc) << c.text;
        test::ToolRun run = runTool(dir.path(), { "demo", "out", "--data", "src" });
        EXPECT_EQ(run.status, 1) << c.message;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        EXPECT_FALSE(std::filesystem::exists(dir.path() / "out")) << c.message;
    }
    test::TempDir dir;
    // Here the data folder exists but is empty, and that too must be refused before the output
    // folder is created.
    EXPECT_EQ(runTool(dir.path(), { "demo", "out", "--data", dir.path().string() }).status, 1);
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "out"));
}

} // namespace
} // namespace tav
