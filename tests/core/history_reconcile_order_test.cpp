// The reconciliation after a load reads each card's history record by its sequence
// number, whatever the order of the numbers in the card file: records in order are read
// one after the other, any other number is looked up, and a number beyond the end of the
// file reads as an empty record.
#include "cards/availability.h"
#include "cards/card_file.h"
#include "session/file_commands.h"
#include "students/brevet_history.h"
#include "support/fake_dialog_set.h"
#include "support/fake_dialogs.h"
#include "support/fake_platform.h"
#include "support/fake_screen.h"
#include "support/fixtures.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <set>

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

// A file of several blocks of records, read out of order and beyond its end (and cut in the
// middle of its last record), with cards whose obtainedBy is stale and availability marks to
// hand over: the reconciliation gives every card the student, entry, availability and mark
// that one change of availability at a time gives, each record read on its own.
TEST(HistoryReconcileOrder, ManyBlocksGiveTheOutcomeOfOneRecordAtATime)
{
    test::TempDir dir;
    const std::string path = dir.file("grand.tvg");
    constexpr int kRecords = 500;
    test::CardFileLayout layout;
    const char *const availabilities[] = { "disponible", "indisponible", "brevet\xE9", "pr\xE9par\xE9 " };
    std::set<std::string> marked;
    for (int i = 0; i < 700; ++i) {
        // In order, then a jump back, numbers beyond the end, and a last run in order again.
        const int n = i < 300 ? i : i < 400 ? (i - 300) * 3 : i < 450 ? kRecords + i : i - 250;
        test::CardLayout card
            = test::simpleCard(static_cast<std::uint16_t>(n), "Brevet " + std::to_string(i));
        card.fields[6] = availabilities[(i / 3) % 4];
        if (i % 5 == 0)
            card.fields[5] = "ANCIEN.CM2";
        if (i % 11 == 0)
            card.fields[5]
                = "ELEVE" + std::to_string(n % 30) + ".CM2"; // already right when the record names it
        // The marks lie on cards that change, so that they are handed over.
        card.listedFlag[6] = i % 5 == 0 && marked.insert(card.fields[6]).second;
        layout.cards.push_back(card);
    }
    layout.write(path);
    test::Bytes history;
    for (int r = 0; r < kRecords; ++r) {
        const std::string student = r % 4 != 3 ? "ELEVE" + std::to_string(r % 30) + ".CM2" : "";
        const test::Bytes record
            = test::historyRecordBytes("texte", "", student, static_cast<std::uint16_t>(r));
        history.insert(history.end(), record.begin(), record.end());
    }
    history.resize(history.size() + 100, 'x'); // a record cut short reads as empty
    test::writeBytes(dir.file("grand.tv0"), history);

    // The reconciliation of the program.
    test::FakePlatform platform;
    test::FakeScreen screen;
    test::FakeDialogs dialogs;
    test::FakeDialogSet fakes;
    Workspace ws(platform, screen, dialogs, fakes.all());
    buildNewCardList(ws);
    platform.openPaths.push_back(path);
    openCardFile(ws);
    ASSERT_EQ(ws.cards.cardCount, layout.cards.size());

    // The same file brought into line one card at a time, each record read on its own.
    Progress progress(platform);
    CardList expected;
    ASSERT_EQ(readCardFile(path, expected, progress), CardFileRead::Ok);
    for (CardRecord *c : expected.cards()) {
        BrevetHistoryRecord record;
        ASSERT_TRUE(readHistoryRecordAt(dir.file("grand.tv0"), c->sequenceNo, record));
        const std::string_view student = fixedText(record.studentFile);
        if (student == fieldView(*c, FieldObtainedBy))
            continue;
        setFieldText(*c, FieldObtainedBy, student);
        if (!student.empty())
            c->studentEntry = record.studentEntry;
        changeAvailability(expected, *c, student.empty() ? kAvailable : kAvailablePrepared);
    }

    int changed = 0;
    const CardRecord *a = ws.cards.firstCard();
    for (const CardRecord *b : expected.cards()) {
        ASSERT_NE(a, nullptr);
        const std::string what = std::string(fieldView(*b, FieldTitle));
        EXPECT_EQ(fieldView(*a, FieldObtainedBy), fieldView(*b, FieldObtainedBy)) << what;
        EXPECT_EQ(a->studentEntry, b->studentEntry) << what;
        EXPECT_EQ(fieldView(*a, FieldAvailability), fieldView(*b, FieldAvailability)) << what;
        EXPECT_EQ(a->listedFlag[FieldAvailability], b->listedFlag[FieldAvailability]) << what;
        changed += fieldView(*a, FieldAvailability) != availabilities[0]
            && fieldView(*a, FieldAvailability) != availabilities[1];
        a = CardList::nextInFile(a);
    }
    EXPECT_GT(changed, 50) << "the file gives many changes";
}

} // namespace
} // namespace tav
