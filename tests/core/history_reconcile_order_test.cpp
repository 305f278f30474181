// The reconciliation after a load reads each card's history record by its sequence
// number, whatever the order of the numbers in the card file: records in order are read
// one after the other, any other number is looked up, and a number beyond the end of the
// file reads as an empty record.
#include "session/file_commands.h"
#include "support/fake_dialog_set.h"
#include "support/fake_dialogs.h"
#include "support/fake_platform.h"
#include "support/fake_screen.h"
#include "support/fixtures.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

namespace tav {
namespace {

TEST(HistoryReconcileOrder, EachCardGetsTheRecordOfItsSequenceNumber)
{
    test::TempDir dir;
    const std::string path = dir.file("ecole.tvg");
    // Sequence numbers in, out of and beyond the order of the records (the file holds 0..4).
    const std::uint16_t numbers[] = { 0, 1, 2, 4, 3, 3, 9, 0, 1, 5, 4 };
    test::CardFileLayout layout;
    for (std::uint16_t n : numbers)
        layout.cards.push_back(test::simpleCard(n, "Brevet " + std::to_string(n)));
    layout.write(path);
    test::Bytes history;
    for (int r = 0; r < 5; ++r) {
        const test::Bytes record = test::historyRecordBytes("", "", "ELEVE" + std::to_string(r) + ".CM2", 1);
        history.insert(history.end(), record.begin(), record.end());
    }
    test::writeBytes(dir.file("ecole.tv0"), history);

    test::FakePlatform platform;
    test::FakeScreen screen;
    test::FakeDialogs dialogs;
    test::FakeDialogSet fakes;
    Workspace ws(platform, screen, dialogs, fakes.all());
    buildNewCardList(ws);
    platform.openPaths.push_back(path);
    openCardFile(ws);
    ASSERT_EQ(ws.cards.cardCount, std::size(numbers));

    std::size_t i = 0;
    for (const CardRecord *c = ws.cards.firstCard(); c; c = CardList::nextInFile(c), ++i) {
        ASSERT_EQ(c->sequenceNo, numbers[i]);
        const std::string expected
            = c->sequenceNo < 5 ? "ELEVE" + std::to_string(c->sequenceNo) + ".CM2" : "";
        EXPECT_EQ(fieldView(*c, FieldObtainedBy), expected) << "card " << i << ", record " << c->sequenceNo;
    }
}

} // namespace
} // namespace tav
