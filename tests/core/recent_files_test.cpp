// The list of the card files opened last, and a file chosen from it: opened as "Ouvrir"
// opens it, or, when it is gone, named in a message and dropped from the list.
#include "session/recent_files.h"

#include "session/file_commands.h"
#include "session/workspace.h"
#include "support/fake_dialog_set.h"
#include "support/fake_dialogs.h"
#include "support/fake_platform.h"
#include "support/fake_screen.h"
#include "support/fixtures.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

namespace tav {
namespace {

using Paths = std::vector<std::string>;

// Members are built in the order they are declared, so the fakes must stay above the workspace,
// which is given references to them. The callback holds the address of this object: a Session must
// not be copied or moved.
struct Session
{
    test::FakePlatform platform;
    test::FakeScreen screen;
    test::FakeDialogs dialogs;
    test::FakeDialogSet fakes;
    Workspace ws { platform, screen, dialogs, fakes.all() };
    Paths named;
    Session()
    {
        // The callback is set after the new list is built, so that `named` starts empty and
        // records only what the test itself causes.
        buildNewCardList(ws);
        ws.cardFileNamed = [this](const std::string &path) { named.push_back(path); };
    }
};

// Each row loads a list as the settings would, then adds names one by one. Two rows drop a
// different end: adding "9" to a full list of eight pushes out "8", the last one, while loading
// nine names keeps the first eight and loses "9".
TEST(RecentFiles, KeepsTheLastFilesMostRecentFirst)
{
    struct Case
    {
        const char *what;
        Paths start;
        std::vector<std::string> added;
        Paths expected;
    };
    const Paths nine = { "1", "2", "3", "4", "5", "6", "7", "8", "9" };
    const Case cases[] = {
        { "a new file comes first", { "a", "b" }, { "c" }, { "c", "a", "b" } },
        { "a listed file moves to the front", { "a", "b", "c" }, { "c" }, { "c", "a", "b" } },
        { "the first stays first", { "a", "b" }, { "a" }, { "a", "b" } },
        { "the oldest goes past eight", { "1", "2", "3", "4", "5", "6", "7", "8" }, { "9" },
            { "9", "1", "2", "3", "4", "5", "6", "7" } },
        { "settings: repeats and empty names dropped", { "a", "", "b", "a" }, {}, { "a", "b" } },
        { "settings: eight at most", nine, {}, { "1", "2", "3", "4", "5", "6", "7", "8" } },
        { "an empty name is not added", { "a" }, { "" }, { "a" } },
    };
    for (const Case &c : cases) {
        // A new list for each row, so that no row depends on the one before.
        RecentFiles recent;
        recent.setPaths(c.start);
        for (const std::string &p : c.added)
            recent.add(p);
        EXPECT_EQ(recent.paths(), c.expected) << c.what;
    }
    RecentFiles recent;
    recent.setPaths({ "a", "b", "c" });
    recent.remove("b");
    // Removing a name that is not listed changes nothing.
    recent.remove("absent");
    EXPECT_EQ(recent.paths(), (Paths { "a", "c" }));
}

TEST(RecentFiles, AChosenFileOpensAsOuvrirOpensIt)
{
    test::TempDir dir;
    test::CardFileLayout layout;
    layout.cards.push_back(test::simpleCard(0, "Jardinier"));
    layout.cards[0].levelRank[0] = 1;
    const std::string path = dir.file("cartes.tvg");
    layout.write(path);

    Session s;
    RecentFiles recent;
    recent.setPaths({ path, dir.file("autre.tvg") });
    // The result tells whether the list was changed, not whether the file was opened: false here
    // although the file opens, true in the next test, where a name is dropped.
    EXPECT_FALSE(openRecentFile(s.ws, recent, 0));
    EXPECT_EQ(s.ws.currentPath, path);
    EXPECT_EQ(fieldView(*s.ws.cards.currentCard, FieldTitle), "Jardinier");
    EXPECT_TRUE(s.platform.messages.empty());
    EXPECT_EQ(s.named, Paths { path }); // the list is told, as after "Ouvrir"
    // The callback here only records the path and never adds it to `recent`, so the list keeps its
    // two names.
    EXPECT_EQ(recent.paths().size(), 2u);
    EXPECT_EQ(s.screen.title, "Tavornex  [" + path + "]");

    // Past the end of the list: nothing happens.
    EXPECT_FALSE(openRecentFile(s.ws, recent, 2));
    // With two names the valid positions are 0 and 1; position 2 is ignored, and the callback has
    // still run only once.
    EXPECT_EQ(s.named.size(), 1u);
}

TEST(RecentFiles, AFileThatIsGoneIsNamedAndLeavesTheList)
{
    test::TempDir dir;
    Session s;
    s.ws.cards.fileModified = true; // unsaved work: no save prompt for a file that is gone
    RecentFiles recent;
    // This path is only composed, never written, which is all that makes the file "gone".
    const std::string gone = dir.file("parti.tvg");
    recent.setPaths({ dir.file("a.tvg"), gone });
    // True tells the caller that the list is now shorter. Only the chosen name leaves: "a.tvg"
    // does not exist either, but it was not chosen and stays.
    EXPECT_TRUE(openRecentFile(s.ws, recent, 1));
    EXPECT_EQ(recent.paths(), Paths { dir.file("a.tvg") });
    ASSERT_EQ(s.platform.messages.size(), 1u);
    // The text is compared with the function that builds it, then searched for the path: the first
    // check alone would pass even if that function left the path out.
    EXPECT_EQ(s.platform.messages[0].text, missingRecentFileText(gone));
    EXPECT_NE(s.platform.messages[0].text.find(gone), std::string::npos);
    EXPECT_EQ(s.platform.messages[0].caption, "Fichiers récents");
    EXPECT_EQ(s.platform.messages[0].icon, MessageIcon::Exclamation);
    EXPECT_EQ(s.platform.messages[0].buttons, MessageButtons::Ok);
    EXPECT_EQ(s.ws.currentPath, kNewFileName); // the open file stays
    EXPECT_TRUE(s.ws.cards.fileModified);
    // No file was opened, so the callback must not run: it would put the missing name back into a
    // list fed by it.
    EXPECT_TRUE(s.named.empty());
}

TEST(RecentFiles, SaveAsNamesTheFileToTheList)
{
    test::TempDir dir;
    Session s;
    // The queued path is the answer to the Save As dialog; an empty optional stands for a
    // cancelled one.
    s.platform.savePaths.push_back(dir.file("neuf.tvg"));
    ASSERT_TRUE(saveCardFileAs(s.ws));
    EXPECT_EQ(s.named, Paths { dir.file("neuf.tvg") });
    // A cancelled Save As names nothing.
    s.platform.savePaths.push_back(std::nullopt);
    // A cancelled dialog returns false and leaves the count at 1, the name told by the first save.
    EXPECT_FALSE(saveCardFileAs(s.ws));
    EXPECT_EQ(s.named.size(), 1u);
}

} // namespace
} // namespace tav
