// A card file named when the program starts opens through the same steps and messages as
// "Fichier", "Ouvrir" once its file dialog has answered.
#include "session/file_commands.h"
#include "support/fake_dialog_set.h"
#include "support/fake_dialogs.h"
#include "support/fake_platform.h"
#include "support/fake_screen.h"
#include "support/fixtures.h"
#include "support/temp_dir.h"

#include "cards/card_file.h"
#include "session/workspace.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace tav {
namespace {

// One program run on fakes. `ws` is built from the four members above it, and members are
// initialised in declaration order, so it has to stay last.
struct Session
{
    test::FakePlatform platform;
    test::FakeScreen screen;
    test::FakeDialogs dialogs;
    test::FakeDialogSet fakes;
    Workspace ws { platform, screen, dialogs, fakes.all() };
    Session() { buildNewCardList(ws); }

    // Lists titles in the order `sorted()` gives, so comparing two sessions checks the order of
    // the cards as well as their content.
    std::vector<std::string> titles() const
    {
        std::vector<std::string> out;
        for (const CardRecord *c : ws.cards.sorted())
            out.emplace_back(fieldView(*c, FieldTitle));
        return out;
    }
};

TEST(OpenNamedFile, SameOutcomeAsTheOpenCommand)
{
    test::TempDir dir;
    test::CardFileLayout layout;
    layout.cards.push_back(test::simpleCard(0, "Jardinier"));
    layout.cards.push_back(test::simpleCard(1, "Astronome"));
    // The ranks run against the file order: Jardinier is written first with rank 2, Astronome
    // second with rank 1. The expected list therefore starts with Astronome.
    layout.cards[0].levelRank[0] = 2;
    layout.cards[1].levelRank[0] = 1;
    layout.write(dir.file("cartes.tvg"));
    test::Bytes damaged = test::readBytes(dir.file("cartes.tvg"));
    // One missing byte at the end is enough for the file to be refused.
    damaged.resize(damaged.size() - 1);
    test::writeBytes(dir.file("abime.tvg"), damaged);

    struct Case
    {
        const char *file;
        bool opens;
    };
    for (const Case &c :
        { Case { "cartes.tvg", true }, Case { "abime.tvg", false }, Case { "absent.tvg", false } }) {
        // Each case gets two fresh sessions on the same path. The first takes it from the queued
        // dialog answer, the second as an argument.
        const std::string path = dir.file(c.file);
        Session menu;
        menu.platform.openPaths.push_back(path);
        openCardFile(menu.ws);
        Session named;
        openCardFileAt(named.ws, path);

        EXPECT_TRUE(named.platform.fileDialogExtensions.empty()) << c.file; // no file dialog
        EXPECT_EQ(named.platform.messages, menu.platform.messages) << c.file;
        EXPECT_EQ(named.screen.title, menu.screen.title) << c.file;
        // Comparing the sessions alone would pass if both failed alike, so the expected path is
        // also stated: a refused file leaves `kNewFileName`.
        EXPECT_EQ(named.ws.currentPath, c.opens ? path : std::string(kNewFileName)) << c.file;
        EXPECT_EQ(named.ws.currentPath, menu.ws.currentPath) << c.file;
        EXPECT_EQ(named.titles(), menu.titles()) << c.file;
        EXPECT_EQ(named.platform.outsideLibraryCalls, menu.platform.outsideLibraryCalls) << c.file;
        EXPECT_EQ(named.ws.commands.enabled(cmd::Save), c.opens) << c.file;
        EXPECT_EQ(named.platform.waitCursorDepth, 0) << c.file;
        if (c.opens) {
            EXPECT_EQ(named.titles(), (std::vector<std::string> { "Astronome", "Jardinier" }));
            EXPECT_EQ(named.screen.title, "Tavornex  [" + path + "]");
            EXPECT_TRUE(named.platform.messages.empty());
        } else {
            // ASSERT stops the test here, before `messages[0]` is read from an empty list.
            ASSERT_EQ(named.platform.messages.size(), 1u) << c.file;
            EXPECT_EQ(named.platform.messages[0].caption, path);
            EXPECT_EQ(named.platform.messages[0].icon, MessageIcon::Error);
            EXPECT_EQ(named.ws.cards.cardCount, 1u); // the new empty file stays
        }
    }
}

} // namespace
} // namespace tav
