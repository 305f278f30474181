// A card file built as a user does: five cards saved, then a new card, three copies, a
// definitive deletion and a sort on (Intitulé, Numéro), saved and opened again.
#include "cards/sort_order.h"
#include "session/brevet_history_commands.h"
#include "session/card_commands.h"
#include "session/card_views.h"
#include "session/file_commands.h"
#include "session/sort_commands.h"
#include "students/brevet_history.h"
#include "support/fake_dialog_set.h"
#include "support/fake_dialogs.h"
#include "support/fake_platform.h"
#include "support/fake_screen.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace tav {
namespace {

// Holds one program run with its user simulated. Members are built in declaration order, so the
// four fakes must stay above ws, whose initializer takes them.
struct Session
{
    test::FakePlatform platform;
    test::FakeScreen screen;
    test::FakeDialogs dialogs;
    test::FakeDialogSet fakes;
    Workspace ws { platform, screen, dialogs, fakes.all() };
    Session() { buildNewCardList(ws); }

    // Types a title in edit 503 of the entry view.
    void typeTitle(const std::string &title)
    {
        ws.entry.edits[FieldTitle] = title;
        ws.entry.editModified[FieldTitle] = true;
    }
    // Copies each view into a std::string, so the result can outlive the cards and the Session.
    std::vector<std::string> sorted(int field) const
    {
        std::vector<std::string> out;
        for (const CardRecord *c : ws.cards.sorted())
            out.emplace_back(fieldView(*c, field));
        return out;
    }
    std::vector<int> sortedSequence() const
    {
        std::vector<int> out;
        for (const CardRecord *c : ws.cards.sorted())
            out.push_back(c->sequenceNo);
        return out;
    }
};

TEST(CardEditingEndToEnd, NewDuplicateDeleteSortSaveAndReopen)
{
    test::TempDir dir;
    const std::string path = dir.file("atelier.tvg");
    // Declared outside the block below so the values seen before the save can be compared with
    // those of the reopened file.
    std::vector<std::string> titles, numbers;
    std::vector<int> sequence;
    {
        // This Session ends with the block, so the second one can learn the cards only from disk.
        Session s;
        newCardFile(s.ws);
        // newCardFile already supplies the first card. That is why the loop starts at 1: four
        // newCard calls give five cards.
        ASSERT_TRUE(s.ws.entry.exists);
        const char *five[] = { "Lecture", "Calcul", "Natation", "Lecture", "Dessin" };
        s.typeTitle(five[0]);
        for (int i = 1; i < 5; ++i) {
            newCard(s.ws);
            s.typeTitle(five[i]);
        }
        // Answers are queued before the command that asks for them, here and below.
        s.platform.savePaths.push_back(path);
        ASSERT_TRUE(saveCardFileAs(s.ws));
        ASSERT_EQ(s.ws.cards.cardCount, 5u);
        EXPECT_EQ(historyRecordCount(dir.file("atelier.tv0")), 5u);

        newCard(s.ws); // sequence number 5, number "     6"
        s.typeTitle("Calcul");
        s.platform.inputs.push_back("3");
        duplicateCard(s.ws); // three copies of the new card: numbers 7, 8, 9
        EXPECT_EQ(s.ws.cards.cardCount, 9u);
        EXPECT_EQ(historyRecordCount(dir.file("atelier.tv0")), 9u);

        // Delete definitively the second card ("Calcul", number 2).
        s.ws.cards.currentCard = CardList::nextInFile(s.ws.cards.firstCard());
        // Guards the deletion: nextInFile follows file order, and numbers are padded with spaces
        // to six characters.
        ASSERT_EQ(fieldView(*s.ws.cards.currentCard, FieldNumber), "     2");
        // The false picks the definitive deletion and Yes confirms it; both must be queued before
        // deleteCard runs.
        s.dialogs.deleteChoices.push_back(false);
        s.platform.answers.push_back(MessageAnswer::Yes);
        deleteCard(s.ws);
        EXPECT_EQ(s.ws.cards.cardCount, 8u);

        // Sort on (Intitulé, Numéro): indexes 2 and 0 of the dialog's fields.
        s.dialogs.sortKeyAnswers.push_back(std::vector<int> { 2, 0 });
        chooseSortKeys(s.ws);
        titles = s.sorted(FieldTitle);
        numbers = s.sorted(FieldNumber);
        sequence = s.sortedSequence();
        EXPECT_EQ(titles,
            (std::vector<std::string> {
                "Calcul", "Calcul", "Calcul", "Calcul", "Dessin", "Lecture", "Lecture", "Natation" }));
        // Equal titles fall back on the number: the four "Calcul" run 6 to 9 and "Lecture" gives 1
        // then 4. Number 2 was deleted and is not reused.
        EXPECT_EQ(numbers,
            (std::vector<std::string> {
                "     6", "     7", "     8", "     9", "     5", "     1", "     4", "     3" }));
        // Sequence numbers start at 0, so each is the card's number less one: number 6 has
        // sequence 5. The deletion leaves a gap at 1.
        EXPECT_EQ(sequence, (std::vector<int> { 5, 6, 7, 8, 4, 0, 3, 2 }));
        ASSERT_TRUE(saveCardFile(s.ws));
        EXPECT_FALSE(s.ws.cards.fileModified);
    }

    Session s;
    s.platform.openPaths.push_back(path);
    openCardFile(s.ws);
    ASSERT_EQ(s.ws.currentPath, path);
    EXPECT_EQ(s.ws.cards.cardCount, 8u);
    EXPECT_EQ(s.sorted(FieldTitle), titles);
    EXPECT_EQ(s.sorted(FieldNumber), numbers);
    EXPECT_EQ(s.sortedSequence(), sequence);
    EXPECT_EQ(s.ws.cards.header->sortKeyCount, 2);
    EXPECT_EQ(s.ws.cards.header->sortKeys[0], FieldTitle);
    EXPECT_EQ(s.ws.cards.header->sortKeys[1], FieldNumber);
    // Ranks start at 1 and follow the sorted order without gaps, so the eight cards must carry 1
    // to 8.
    std::uint16_t rank = 0;
    for (const CardRecord *c : s.ws.cards.sorted())
        EXPECT_EQ(c->levelRank[0], ++rank);

    // One history record per sequence number ever given, all empty; the deleted card's stays.
    const std::string history = dir.file("atelier.tv0");
    // Nine records for eight cards: 5 saved, 1 new and 3 copies, with nothing removed by the
    // deletion.
    ASSERT_EQ(historyRecordCount(history), 9u);
    for (std::uint32_t n = 0; n < 9; ++n) {
        BrevetHistoryRecord record;
        // Preset to a nonzero value so that the 0 expected below can only come from the read.
        record.learningMethods[0] = 'x';
        ASSERT_TRUE(readHistoryRecordAt(history, n, record)) << n;
        EXPECT_EQ(record.learningMethods[0], 0) << n;
        EXPECT_EQ(record.studentFile[0], 0) << n;
    }
    // By now the same path has been saved twice, and the content before the last save has its
    // backup.
    EXPECT_TRUE(std::filesystem::exists(dir.file("atelier.bak")));
}

} // namespace
} // namespace tav
