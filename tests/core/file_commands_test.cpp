/*
 * Runs the new, open, save, Save As and close-prompt commands on a workspace whose platform,
 * screen and dialogs are fakes, while the card files are real ones in a temporary folder. A test
 * queues dialog paths and prompt answers, runs a command, then checks the card list, the recorded
 * messages and the bytes on disk. Files to open come from a small layout builder whose file order
 * differs from its sorted order, so the two chains can be told apart. Queued answers and the
 * message log live in the shared fake platform, so tests that run several commands clear the log
 * in between.
 */
#include "card_fixture.h"

#include "cards/card_file.h"
#include "common/safe_file.h"
#include "session/brevet_history_commands.h"
#include "session/file_commands.h"
#include "students/brevet_history.h"
#include "support/fake_dialog_set.h"
#include "support/fixtures.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace tav {
namespace {

namespace fs = std::filesystem;
using test::Bytes;
using test::CardFileLayout;

// Card text is held in a single-byte encoding where \xE9 is "é". The trailing space is part of the
// value, and the comparisons below depend on it.
const std::string kPrepared = "pr\xE9par\xE9 ";
const std::string kPrompt = "Enregistrer les modifications avant de quitter ?";

// Walks one of the two chains that run through the same cards: file order, or the order given by
// the sort ranks. An empty list gives an empty vector.
std::vector<std::string> titles(const CardList &list, bool sorted)
{
    std::vector<std::string> out;
    for (const CardRecord *c = sorted ? list.firstSorted() : list.firstCard(); c;
         c = sorted ? CardList::nextSorted(c) : CardList::nextInFile(c))
        out.emplace_back(fieldView(*c, FieldTitle));
    return out;
}

// Gives the names in the order of the card's links, not in the order of the file's offerer list,
// so tests can check that link order survives.
std::vector<std::string> offerersOf(const CardRecord &card)
{
    std::vector<std::string> out;
    for (const CardOffererLink *l : CardList::linksOf(card))
        out.emplace_back(fixedText(l->offerer->name));
    return out;
}

// Cards "C", "A", "B" in file order, sorted A, B, C by their ranks; "C" and "B" have offerers.
CardFileLayout sortedFileLayout(std::size_t extraCards = 0)
{
    // Extra cards are titled "Z", have no number and take ranks from 4 upwards, so they sort after
    // A, B and C. With extraCards = 7 the layout has 10 cards, which make 11 records with the
    // header.
    CardFileLayout layout;
    layout.header.sortKeys = { 3 };
    const char *names[] = { "C", "A", "B" };
    const std::uint16_t ranks[] = { 3, 1, 2 };
    // The first argument of simpleCard counts from 0 while ranks count from 1: "C" is card 0 with
    // rank 3, "A" card 1 with rank 1, "B" card 2 with rank 2.
    for (std::uint16_t i = 0; i < 3; ++i) {
        layout.cards.push_back(test::simpleCard(i, names[i], automaticNumber(i)));
        layout.cards.back().levelRank[0] = ranks[i];
    }
    for (std::size_t i = 0; i < extraCards; ++i) {
        layout.cards.push_back(test::simpleCard(static_cast<std::uint16_t>(3 + i), "Z"));
        layout.cards.back().levelRank[0] = static_cast<std::uint16_t>(4 + i);
    }
    // Links 1 and 2 belong to "C", which starts at link 1, and link 3 belongs to "B". Although "C"
    // has two links its offererLinks is 1, so do not read that field as their count. "A" has none.
    layout.cards[0].offererLinks = 1;
    layout.cards[0].firstLinkNo = 1;
    layout.cards[2].offererLinks = 1;
    layout.cards[2].firstLinkNo = 3;
    layout.offerers = { { "Mairie", 1 }, { "Club", 2 } };
    layout.links = { { 1, 1, 1 }, { 2, 1, 2 }, { 3, 3, 2 } };
    return layout;
}

// Gives each test a workspace that already holds a new list of one card. Members are initialised
// in declaration order, so ws has to stay below the fakes it is built from.
struct FileCommandsTest : ::testing::Test
{
    test::TempDir dir;
    test::FakePlatform platform;
    test::FakeScreen screen;
    test::FakeDialogs dialogs;
    test::FakeDialogSet fakes;
    Workspace ws { platform, screen, dialogs, fakes.all() };

    FileCommandsTest() { buildNewCardList(ws); }

    // Queues the path the file dialog will return, then runs the command. It asserts nothing
    // because some tests expect a refusal, so callers check ws.currentPath or the messages. If the
    // list is modified, the caller must script an answer to the save prompt first.
    void open(const std::string &path)
    {
        platform.openPaths.push_back(path);
        openCardFile(ws);
    }
    // ASSERT_TRUE returns from this helper alone: after a failed save the calling test is marked
    // failed but goes on running.
    void saveAs(const std::string &path)
    {
        platform.savePaths.push_back(path);
        ASSERT_TRUE(saveCardFileAs(ws));
    }
};

TEST_F(FileCommandsTest, NewFileHasOneCardAndStartsInDataEntryMode)
{
    // Leaves traces of an earlier file, a path and two enabled commands, so the checks below show
    // that newCardFile resets them rather than finding them at their defaults.
    ws.currentPath = dir.file("ancien.tvg");
    ws.commands.enable(cmd::Save);
    ws.commands.enable(cmd::Complement);
    newCardFile(ws);

    const CardList &list = ws.cards;
    ASSERT_TRUE(list.header);
    EXPECT_EQ(list.header->sortKeyCount, 0);
    EXPECT_EQ(list.header->markCharPos, 4);
    EXPECT_EQ(fixedText(list.header->historyFileName), "");
    EXPECT_EQ(fixedText(list.header->classificationBankName), "stdclass.tcs");
    EXPECT_EQ(fixedText(list.header->offererBankName), "stdmcle.tmc");
    EXPECT_EQ(list.header->labelsPerLine, 3);
    EXPECT_EQ(list.header->labelPitchX, 700);
    EXPECT_EQ(list.header->labelPitchY, 370);
    EXPECT_EQ(list.cardCount, 1u);
    ASSERT_NE(list.firstCard(), nullptr);
    const CardRecord &c = *list.firstCard();
    EXPECT_EQ(CardList::nextInFile(&c), nullptr);
    EXPECT_EQ(list.firstSorted(), &c);
    EXPECT_EQ(list.currentCard, &c);
    EXPECT_EQ(c.levelRank[0], 1);
    EXPECT_EQ(c.classIndex, 255);
    // The automatic number is right-aligned in six characters: five spaces and the digit.
    EXPECT_EQ(fieldView(c, FieldNumber), "     1");
    EXPECT_EQ(fieldView(c, FieldAvailability), "disponible");
    EXPECT_EQ(fieldView(c, FieldCount), "1");
    EXPECT_EQ(fieldView(c, FieldYear), "2026");
    EXPECT_EQ(fieldView(c, FieldTitle), "");
    // Of flags 6 to 13, just the two ends are set. Streaming the index tells which one failed.
    for (int flag = 6; flag <= 13; ++flag)
        EXPECT_EQ(c.listedFlag[static_cast<std::size_t>(flag)], flag == 6 || flag == 13 ? 1 : 0) << flag;
    // The order is marked for rebuilding, yet the file does not count as modified, so closing an
    // untouched new file asks nothing.
    EXPECT_TRUE(list.orderDirty);
    EXPECT_FALSE(list.fileModified);

    EXPECT_EQ(ws.currentPath, "Nouveau.tvg");
    EXPECT_EQ(screen.title, "Tavornex  [Nouveau.tvg]");
    for (int id : { cmd::Save, cmd::SearchHistory, cmd::CancelSelections, cmd::ModifyLevel, cmd::Complement,
             cmd::Prepared, cmd::Validate })
        EXPECT_FALSE(ws.commands.enabled(id)) << id;
    // The last call must carry no path: a new file has a bare name and no place on disk yet.
    ASSERT_FALSE(platform.outsideLibraryCalls.empty());
    EXPECT_EQ(platform.outsideLibraryCalls.back(), std::nullopt);
    EXPECT_TRUE(ws.entry.exists);
    EXPECT_TRUE(screen.called("rank 0") && screen.called("total") && screen.called("selection"));

    // Without automatic numbering the first card has no number.
    ws.autoNumbering = false;
    newCardFile(ws);
    EXPECT_EQ(fieldView(*ws.cards.firstCard(), FieldNumber), "");
}

// Yes writes the file and goes on. No goes on without writing and still clears the modified flag.
// Cancel stops the caller and keeps the flag, so the changes can be saved later.
TEST_F(FileCommandsTest, SavePromptAnswers)
{
    struct Case
    {
        MessageAnswer answer;
        bool result, modifiedAfter, written;
    };
    const Case cases[] = {
        { MessageAnswer::Yes, true, false, true },
        { MessageAnswer::No, true, false, false },
        { MessageAnswer::Cancel, false, true, false },
    };
    for (const Case &c : cases) {
        // The Yes case leaves x.tvg behind. Without this removal the No and Cancel cases would
        // find it and look as if they had written. Removing an absent file is not an error.
        fs::remove(dir.file("x.tvg"));
        platform.messages.clear();
        ws.currentPath = dir.file("x.tvg");
        ws.cards.fileModified = true;
        platform.answers = { c.answer };
        EXPECT_EQ(confirmClose(ws), c.result);
        EXPECT_EQ(ws.cards.fileModified, c.modifiedAfter);
        EXPECT_EQ(test::fileExists(dir.file("x.tvg")), c.written);
        ASSERT_EQ(platform.messages.size(), 1u);
        EXPECT_EQ(platform.messages.at(0),
            (test::RecordedMessage { MessageOwner::MainWindow, kPrompt, dir.file("x.tvg"),
                MessageIcon::Question, MessageButtons::YesNoCancel }));
    }
    // Without changes nothing is asked.
    ws.cards.fileModified = false;
    platform.messages.clear();
    EXPECT_TRUE(confirmClose(ws));
    EXPECT_TRUE(platform.messages.empty());
}

TEST_F(FileCommandsTest, SavePromptOfANewFileGoesThroughSaveAs)
{
    ws.cards.fileModified = true;
    platform.answers = { MessageAnswer::Yes };
    // "neuf" has no extension, so Save As appends one and the file becomes neuf.tvg.
    platform.savePaths.push_back(dir.file("neuf"));
    EXPECT_TRUE(confirmClose(ws));
    EXPECT_EQ(platform.fileDialogExtensions, (std::vector<std::string> { "TVG" }));
    EXPECT_EQ(ws.currentPath, dir.file("neuf.tvg"));
    EXPECT_TRUE(test::fileExists(dir.file("neuf.tvg")));

    // A cancelled Save As keeps the file and its changes.
    ws.currentPath = "Nouveau.tvg";
    ws.cards.fileModified = true;
    // The one queued path was used above, and the fake dialog with no path left counts as
    // cancelled. The answer Yes then still ends in false, because nothing was saved.
    platform.answers = { MessageAnswer::Yes };
    EXPECT_FALSE(confirmClose(ws));
    EXPECT_TRUE(ws.cards.fileModified);
}

TEST_F(FileCommandsTest, ModifiedOfferersBankIsAskedAfterTheCardFile)
{
    const std::string bankPath = dir.file("b.tmc");
    ws.banks.offererBankPath = bankPath;
    ws.banks.offerers.append("Mairie");
    ws.banks.offerersModified = true;
    ws.cards.fileModified = true;
    // The first answer goes to the card file's prompt and the second to the bank's. The bank is
    // asked about even after Cancel, and its own question offers no Cancel.
    platform.answers = { MessageAnswer::Cancel, MessageAnswer::Yes };
    EXPECT_FALSE(confirmClose(ws)); // the bank's question does not change the answer
    ASSERT_EQ(platform.messages.size(), 2u);
    EXPECT_EQ(platform.messages.at(0),
        (test::RecordedMessage { MessageOwner::MainWindow, "Enregistrer les modifications avant de quitter ?",
            "Nouveau.tvg", MessageIcon::Question, MessageButtons::YesNoCancel }));
    EXPECT_EQ(platform.messages.at(1),
        (test::RecordedMessage {
            MessageOwner::MainWindow, kPrompt, "Offreurs", MessageIcon::Question, MessageButtons::YesNo }));
    // Yes saved the bank where it belongs.
    EXPECT_EQ(test::readBytes(bankPath).size(), 41u);
    EXPECT_FALSE(ws.banks.offerersModified);

    platform.messages.clear();
    ws.banks.offerers.append("Club");
    ws.banks.offerersModified = true;
    ws.cards.fileModified = false;
    platform.answers = { MessageAnswer::No };
    EXPECT_TRUE(confirmClose(ws));
    EXPECT_EQ(platform.messages.size(), 1u);
    EXPECT_EQ(test::readBytes(bankPath).size(), 41u); // No writes nothing
}

TEST_F(FileCommandsTest, OpenRebuildsTheOrderReconcilesAndTellsTheLibrary)
{
    const std::string path = dir.file("x.tvg");
    CardFileLayout layout = sortedFileLayout();
    // Card "B" claims to be prepared by ELEVEA, while its history record is blank. Opening has to
    // side with the history and make the card available again.
    layout.cards[2].fields[5] = "ELEVEA.CM2";
    layout.cards[2].fields[6] = kPrepared;
    layout.write(path);
    // Card "A" is prepared by ELEVEB according to the history file; "B" by nobody.
    Bytes history = test::historyRecordBytes();
    for (const Bytes &r : { test::historyRecordBytes("", "", "ELEVEB.CM2", 6), test::historyRecordBytes() })
        history.insert(history.end(), r.begin(), r.end());
    test::writeBytes(dir.file("x.tv0"), history);

    open(path);
    EXPECT_EQ(ws.currentPath, path);
    EXPECT_EQ(screen.title, "Tavornex  [" + path + "]");
    EXPECT_EQ(platform.outsideLibraryCalls.back(), std::optional<std::string>(path));
    for (int id : { cmd::Save, cmd::OpenClass, cmd::Complement, cmd::Validate })
        EXPECT_TRUE(ws.commands.enabled(id)) << id;
    EXPECT_FALSE(ws.commands.enabled(cmd::Prepared)); // no class is open
    EXPECT_EQ(titles(ws.cards, false), (std::vector<std::string> { "C", "A", "B" }));
    EXPECT_EQ(titles(ws.cards, true), (std::vector<std::string> { "A", "B", "C" }));
    EXPECT_TRUE(test::sortedOrderConsistent(ws.cards));
    // The current card is "A", the first by rank, although "C" comes first in the file.
    EXPECT_EQ(ws.cards.currentCard, ws.cards.firstSorted());
    EXPECT_EQ(ws.cards.cardCount, 3u);
    EXPECT_EQ(offerersOf(*ws.cards.firstCard()), (std::vector<std::string> { "Mairie", "Club" }));

    EXPECT_EQ(fixedText(ws.cards.header->historyFileName), "x.TV0");
    const CardRecord &a = *ws.cards.firstSorted();
    EXPECT_EQ(fieldView(a, FieldObtainedBy), "ELEVEB.CM2");
    EXPECT_EQ(fieldView(a, FieldAvailability), kPrepared);
    EXPECT_EQ(a.studentEntry, 6);
    const CardRecord &b = *CardList::nextSorted(&a);
    EXPECT_EQ(fieldView(b, FieldObtainedBy), "");
    EXPECT_EQ(fieldView(b, FieldAvailability), "disponible");
    // Reconciling with the history changed "A" and "B", but that does not mark the file as
    // modified, so closing it right away would not prompt.
    EXPECT_FALSE(ws.cards.fileModified);

    EXPECT_TRUE(screen.called("rank 0") && screen.called("total") && screen.called("display"));
    // Depth 0 means that each wait cursor shown was also taken down. Four records are too few for
    // a progress window.
    EXPECT_EQ(platform.waitCursorDepth, 0);
    EXPECT_TRUE(platform.progressLog.empty());
}

TEST_F(FileCommandsTest, OpenWithAClassEnablesPrepared)
{
    const std::string path = dir.file("x.tvg");
    sortedFileLayout().write(path);
    ws.students.studentList.push_back(Student {});
    // A current student is what makes a class count as open here. The pointer is taken after the
    // insertion, so that it refers to the element held by the list.
    ws.students.currentStudent = &ws.students.studentList.back();
    open(path);
    EXPECT_TRUE(ws.commands.enabled(cmd::Prepared));
}

TEST_F(FileCommandsTest, ARefusedOpenLeavesTheOpenFileAsItWas)
{
    CardFileLayout layout = sortedFileLayout(7); // 10 cards, 11 records
    Bytes oneMore = layout.cardFileBytes();
    // One byte past the last record: 11 records of 407 bytes make 4477, and 4478 is no whole
    // number of records.
    oneMore.push_back(0);
    test::writeBytes(dir.file("abime.tvg"), oneMore);
    // A header with no card after it is refused as well.
    test::writeBytes(dir.file("entete.tvg"), test::headerBytes({}));
    layout.write(dir.file("grand.tvg"));

    struct Case
    {
        const char *file;
        std::int64_t memory;
        std::vector<std::string> captions;
        const char *reason = "Structure de fichier incompatible"; // of the message naming the file
    };
    // A directory does exist under its name, so the expected reason is the incompatible structure
    // and not a missing file.
    std::filesystem::create_directory(dir.file("dossier.tvg"));
    // The first four cases have ample memory and fail on the file itself. The last file is sound,
    // but its 4477 bytes exceed the 4000 available, which brings two messages with fixed captions
    // instead of one captioned with the path.
    const Case cases[] = {
        { "abime.tvg", 1 << 30, { dir.file("abime.tvg") } },
        { "entete.tvg", 1 << 30, { dir.file("entete.tvg") } },
        { "absent.tvg", 1 << 30, { dir.file("absent.tvg") }, "Fichier introuvable" },
        { "dossier.tvg", 1 << 30, { dir.file("dossier.tvg") }, "Structure de fichier incompatible" },
        { "grand.tvg", 4000, { "Espace mémoire insuffisant", "Espace mémoire réduit" } },
    };
    for (const Case &c : cases) {
        ws.currentPath = dir.file("ouvert.tvg");
        // The address is compared afterwards, not just the contents: a refused open must leave the
        // very same card objects in place, not an equal copy.
        CardRecord *before = ws.cards.firstCard();
        // Cleared so that a title set during the refused open would show up, even if it named the
        // right file.
        screen.title.clear();
        platform.messages.clear();
        platform.outsideLibraryCalls.clear();
        platform.memory = c.memory;
        ws.cards.fileModified = true;
        platform.answers = { MessageAnswer::No }; // drop the changes at the prompt

        open(dir.file(c.file));
        std::vector<std::string> captions;
        // The save prompt is left out of the captions. The reason is checked just for messages
        // captioned with the file's path, since the memory messages have their own wording.
        for (const auto &m : platform.messages)
            if (m.text != kPrompt) {
                captions.push_back(m.caption);
                if (m.caption == dir.file(c.file)) {
                    EXPECT_EQ(m.text, std::string("Chargement impossible\r\n") + c.reason) << c.file;
                    EXPECT_EQ(m.icon, MessageIcon::Error);
                }
            }
        EXPECT_EQ(captions, c.captions) << c.file;
        EXPECT_EQ(ws.cards.firstCard(), before) << c.file;
        EXPECT_EQ(ws.cards.cardCount, 1u) << c.file;
        EXPECT_EQ(ws.currentPath, dir.file("ouvert.tvg")) << c.file;
        EXPECT_EQ(screen.title, "") << c.file;
        EXPECT_TRUE(platform.outsideLibraryCalls.empty()) << c.file;
        EXPECT_EQ(platform.waitCursorDepth, 0) << c.file;
    }
}

TEST_F(FileCommandsTest, MemoryGuardIsAskedOnlyForALargerFile)
{
    const std::string path = dir.file("x.tvg");
    sortedFileLayout(7).write(path); // 11 records: 4477 bytes, more than the one card held now
    // Loading takes 4477 of the 24477 bytes and leaves exactly 20000. That limit still gets the
    // warning, but not the refusal.
    platform.memory = 4477 + 20000; // exactly the margin left: warned, loaded
    open(path);
    EXPECT_EQ(ws.currentPath, path);
    ASSERT_EQ(platform.messages.size(), 1u);
    EXPECT_EQ(platform.messages.at(0),
        (test::RecordedMessage { MessageOwner::MainWindow,
            "Attention !\r\nPrévoir l'arrêt prochain de la saisie", "Espace mémoire réduit",
            MessageIcon::Warning, MessageButtons::Ok }));

    // Now 10 cards are held: a file of 3 cards does not ask, even with no memory at all.
    sortedFileLayout().write(dir.file("petit.tvg"));
    platform.messages.clear();
    // The small file has 4 records, 1628 bytes, against the 4477 of the list it replaces. With
    // zero memory any guard check would complain, so silence shows that it was skipped.
    platform.memory = 0;
    open(dir.file("petit.tvg"));
    EXPECT_EQ(ws.currentPath, dir.file("petit.tvg"));
    EXPECT_TRUE(platform.messages.empty());
}

TEST_F(FileCommandsTest, CancelAtThePromptOfOpenKeepsTheChanges)
{
    ws.cards.fileModified = true;
    // A level other than 0 stands for active selections. It is expected to be 0 at the end even
    // though the user cancelled, because selections are dropped before the prompt.
    ws.cards.currentLevel = 2;
    CardRecord *before = ws.cards.firstCard();
    platform.answers = { MessageAnswer::Cancel };
    // This path stays unused: no recorded extension means that the file dialog was not reached.
    platform.openPaths.push_back(dir.file("x.tvg"));
    openCardFile(ws);
    EXPECT_TRUE(platform.fileDialogExtensions.empty());
    EXPECT_TRUE(ws.cards.fileModified);
    EXPECT_EQ(ws.cards.firstCard(), before);
    EXPECT_EQ(ws.cards.currentLevel, 0); // the selections were cancelled first
}

TEST_F(FileCommandsTest, ProgressStagesOfALargeOpen)
{
    // The two counts sit on either side of the limit: 120 records load without a progress window,
    // 121 records show one.
    for (std::size_t cards : { 119u, 120u }) { // 120 and 121 records
        const std::string path = dir.file("x" + std::to_string(cards) + ".tvg");
        // The layout brings three cards of its own, so 116 extra ones give 119 and 117 give 120.
        sortedFileLayout(cards - 3).write(path);
        test::writeBytes(companionPath(path, '0'), test::historyRecordBytes());
        platform.progressWindows.clear();
        platform.progressLog.clear();
        open(path);
        ASSERT_EQ(ws.cards.cardCount, cards);
        if (cards == 119) {
            EXPECT_TRUE(platform.progressLog.empty());
            continue;
        }
        // The six stages share a single window, captioned with the path, whose text changes from
        // one stage to the next.
        ASSERT_EQ(platform.progressLog.size(), 1u);
        const test::RecordedProgress &log = *platform.progressLog[0];
        EXPECT_EQ(log.caption, path);
        EXPECT_EQ(log.texts,
            (std::vector<std::string> { "Chargement du fichier", "Chargement des offreurs",
                "Chargement de l'index des Offreurs", "Régénération de l'index des offreurs",
                "Classement des fiches", "Concordance des brevets " }));
        EXPECT_TRUE(log.closed);
        EXPECT_FALSE(ws.progress.shown());
    }
}

TEST_F(FileCommandsTest, SaveAsNamesTheFileAndItsHistory)
{
    // History records are numbered by sequenceNo from 0, so a highest number of 4 calls for 5
    // blank records of 2017 bytes, 10085 zero bytes in total.
    ws.cards.firstCard()->sequenceNo = 4; // created with records 0 to 4
    ws.cards.fileModified = true;
    // The dot in the folder name must not be taken for the start of an extension: "fiches" still
    // has to become fiches.tvg.
    const fs::path folder = dir.path() / "jean.dupont";
    fs::create_directory(folder);
    saveAs((folder / "fiches").string());

    const std::string path = (folder / "fiches.tvg").string();
    EXPECT_EQ(ws.currentPath, path);
    EXPECT_TRUE(test::fileExists(path));
    EXPECT_EQ(fixedText(ws.cards.header->historyFileName), "fiches.tv0");
    EXPECT_EQ(test::readBytes((folder / "fiches.tv0").string()), Bytes(5 * 2017, 0));
    EXPECT_EQ(screen.title, "Tavornex  [" + path + "]");
    EXPECT_FALSE(ws.cards.fileModified);
    for (int id : { cmd::Save, cmd::OpenClass, cmd::Complement, cmd::Validate })
        EXPECT_TRUE(ws.commands.enabled(id)) << id;
    // Two records of 407 bytes: the header and the single card.
    EXPECT_EQ(test::readBytes(path).size(), 2 * 407u);
    // The header on disk must already carry the new history name, in the 13 bytes from offset 15.
    // It therefore has to be set before the file is written.
    EXPECT_EQ(test::getText(test::readBytes(path), 15, 13), "fiches.tv0");

    // A name with its own extension keeps it; its history file, created since the old one
    // is gone, is the one its header names.
    fs::remove(folder / "fiches.tv0");
    saveAs(dir.file("autre.fic"));
    EXPECT_TRUE(test::fileExists(dir.file("autre.fic")));
    EXPECT_EQ(fixedText(ws.cards.header->historyFileName), "autre.tv0");
    EXPECT_EQ(test::readBytes(dir.file("autre.tv0")), Bytes(5 * 2017, 0));
    // The history name ends in tv0 even for a .fic file. Replacing just the last letter of the
    // extension would have given autre.fi0.
    EXPECT_FALSE(test::fileExists(dir.file("autre.fi0")));
}

TEST_F(FileCommandsTest, SaveAsCopiesTheHistoryOnlyToANewPath)
{
    const std::string path = dir.file("a.tvg");
    sortedFileLayout().write(path);
    open(path);
    // a.tvg has no history file: Save As under the same path creates none.
    saveAs(path);
    EXPECT_FALSE(test::fileExists(dir.file("a.tv0")));
    EXPECT_FALSE(test::fileExists(dir.file("a.TV0")));

    // The literal is split after \xC9 because "c" is a hexadecimal digit and would be read as part
    // of the escape.
    const Bytes history = test::historyRecordBytes("Lire",
        "\xC9"
        "crire",
        "ELEVEA.CM2", 1);
    test::writeBytes(dir.file("a.tv0"), history);
    // A new path gets a copy of the history, and the original stays with a.tvg, so both files
    // remain usable.
    saveAs(dir.file("b.tvg"));
    EXPECT_EQ(test::readBytes(dir.file("b.tv0")), history);
    EXPECT_EQ(test::readBytes(dir.file("a.tv0")), history);
}

TEST_F(FileCommandsTest, AWriteErrorIsReportedAndTheFileOnDiskStaysWhole)
{
    const std::string path = dir.file("x.tvg");
    ws.currentPath = path;
    ASSERT_TRUE(saveCardFile(ws));
    const Bytes before = test::readBytes(path);
    // Makes the card differ from what is on disk. Without a change, an overwritten file could not
    // be told from an untouched one.
    ws.cards.firstCard()->texts[40] = 'Q';
    ws.cards.fileModified = true;

    WriteFaults full;
    // The file is 814 bytes, so the write passes the 407-byte header and breaks off inside the
    // card. A save that wrote straight over the old file would leave it truncated.
    full.failAfterBytes = 500;
    {
        ScopedWriteFaults injected(full);
        EXPECT_FALSE(saveCardFile(ws));
    }
    EXPECT_TRUE(ws.cards.fileModified);
    EXPECT_EQ(test::readBytes(path), before);
    ASSERT_EQ(platform.messages.size(), 1u);
    EXPECT_EQ(platform.messages.at(0),
        (test::RecordedMessage { MessageOwner::MainWindow,
            "Enregistrement impossible\r\n" + path + "\r\nDisque plein", path, MessageIcon::Error,
            MessageButtons::Ok }));
    EXPECT_EQ(platform.waitCursorDepth, 0);

    // Save As that cannot write keeps the open file's name and its history file's name.
    setFixedText(ws.cards.header->historyFileName, "x.TV0");
    WriteFaults denied;
    // Refusing the open gives "Accès refusé", where running out of room gave "Disque plein".
    denied.failOnOpen = true;
    screen.title.clear();
    platform.savePaths.push_back(dir.file("y.tvg"));
    {
        ScopedWriteFaults injected(denied);
        EXPECT_FALSE(saveCardFileAs(ws));
    }
    EXPECT_EQ(ws.currentPath, path);
    EXPECT_EQ(fixedText(ws.cards.header->historyFileName), "x.TV0");
    EXPECT_EQ(screen.title, "");
    EXPECT_TRUE(ws.cards.fileModified);
    EXPECT_FALSE(test::fileExists(dir.file("y.tvg")));
    EXPECT_EQ(platform.messages.back(),
        (test::RecordedMessage { MessageOwner::MainWindow,
            "Enregistrement impossible\r\n" + dir.file("y.tvg") + "\r\nAccès refusé", dir.file("y.tvg"),
            MessageIcon::Error, MessageButtons::Ok }));
}

TEST_F(FileCommandsTest, RoundTripKeepsCardsOfferersLinksAndSortedOrder)
{
    // The cards are built and saved in the fixture's own workspace and opened in ws, so what the
    // checks find can only have come through the files.
    test::CardFixture f;
    f.setKeys({ FieldTitle });
    setFixedText(f.ws.cards.header->offererBankName, "stdmcle.tmc");
    CardRecord &c = f.add({ { FieldTitle, "C" }, { FieldNumber, "     1" }, { FieldIndex2, "Lecture" } });
    // Split for the same reason as any \x escape before a hexadecimal digit: the "a" of "ateur"
    // would be swallowed by it.
    CardRecord &a = f.add({ { FieldTitle, "A" },
        { FieldCreator,
            "Cr\xE9"
            "ateur" } });
    CardRecord &b = f.add({ { FieldTitle, "B" }, { FieldYear, "1999" } });
    c.levelRank[0] = 3;
    a.levelRank[0] = 1;
    b.levelRank[0] = 2;
    // The ranks were set by hand, so the sorted chain has to be rebuilt from them before saving.
    rebuildOrderFromRanks(f.ws.cards, f.ws.progress);
    FileOfferer &mairie = f.addOfferer("Mairie");
    FileOfferer &club = f.addOfferer("Club");
    // An offerer with no link must survive the trip too, although no card leads to it.
    f.addOfferer("Sans lien");
    // "C" is linked to Club before Mairie, the reverse of the offerer list, so the check on c2
    // fails if links come back in list order.
    f.link(c, club);
    f.link(c, mairie);
    f.link(b, club);
    f.ws.currentPath = dir.file("aller.tvg");
    ASSERT_TRUE(saveCardFile(f.ws));

    open(dir.file("aller.tvg"));
    EXPECT_EQ(titles(ws.cards, false), (std::vector<std::string> { "C", "A", "B" }));
    EXPECT_EQ(titles(ws.cards, true), (std::vector<std::string> { "A", "B", "C" }));
    EXPECT_EQ(ws.cards.header->sortKeyCount, 1);
    const CardRecord &c2 = *ws.cards.firstCard();
    const CardRecord &a2 = *CardList::nextInFile(&c2);
    const CardRecord &b2 = *CardList::nextInFile(&a2);
    EXPECT_EQ(fieldView(c2, FieldIndex2), "Lecture");
    EXPECT_EQ(fieldView(a2, FieldCreator),
        "Cr\xE9"
        "ateur");
    EXPECT_EQ(fieldView(b2, FieldYear), "1999");
    EXPECT_EQ(offerersOf(c2), (std::vector<std::string> { "Club", "Mairie" }));
    EXPECT_EQ(offerersOf(a2), std::vector<std::string> {});
    EXPECT_EQ(offerersOf(b2), (std::vector<std::string> { "Club" }));
    std::vector<std::string> offerers;
    for (const FileOfferer *o : ws.cards.offerers())
        offerers.emplace_back(fixedText(o->name));
    EXPECT_EQ(offerers, (std::vector<std::string> { "Mairie", "Club", "Sans lien" }));

    // Saved again, the same bytes.
    const Bytes first = test::readBytes(dir.file("aller.tvg"));
    ASSERT_TRUE(saveCardFile(ws));
    Bytes second = test::readBytes(dir.file("aller.tvg"));
    // The header now names the history file; the cards are unchanged.
    EXPECT_EQ(Bytes(second.begin() + 407, second.end()), Bytes(first.begin() + 407, first.end()));
}

TEST_F(FileCommandsTest, PathsLongerThanSeventyNineCharacters)
{
    fs::path folder = dir.path();
    // Three nested folders of 40 characters each exceed 79 on their own, wherever the temporary
    // folder lies.
    for (int i = 0; i < 3; ++i)
        folder /= std::string(40, static_cast<char>('a' + i));
    fs::create_directories(folder);
    const std::string path = (folder / "fiches.tvg").string();
    ASSERT_GT(path.size(), 79u);
    // The title marks this card. The new file made before reopening replaces it in memory, so
    // finding "Loin" again means it was read from the long path.
    setFieldText(*ws.cards.firstCard(), FieldTitle, "Loin");
    saveAs(path);
    newCardFile(ws);
    open(path);
    EXPECT_EQ(ws.currentPath, path);
    EXPECT_EQ(screen.title, "Tavornex  [" + path + "]");
    EXPECT_EQ(fieldView(*ws.cards.firstCard(), FieldTitle), "Loin");
    EXPECT_TRUE(test::fileExists((folder / "fiches.tv0").string()));
}

TEST_F(FileCommandsTest, HistoryOfAFileSavedInSmallLettersIsFoundAsTV0)
{
    const std::string path = dir.file("x.tvg");
    saveAs(path); // creates x.tv0
    ASSERT_TRUE(test::fileExists(dir.file("x.tv0")));
    BrevetHistoryRecord r;
    setFixedText(r.studentFile, "ELEVEB.CM2");
    r.studentEntry = 2;
    // Record 0 belongs to the file's only card. The save above left it blank, so the student found
    // after opening must come from this write.
    ASSERT_TRUE(writeHistoryRecordAt(dir.file("x.tv0"), 0, r));

    newCardFile(ws);
    open(path);
    // The header takes the name in capitals while the file on disk is x.tv0. historyFilePath must
    // return the existing spelling, and opening must not create a second file in capitals.
    EXPECT_EQ(fixedText(ws.cards.header->historyFileName), "x.TV0");
    EXPECT_EQ(historyFilePath(ws), dir.file("x.tv0"));
    EXPECT_EQ(fieldView(*ws.cards.firstCard(), FieldObtainedBy), "ELEVEB.CM2");
    EXPECT_EQ(fieldView(*ws.cards.firstCard(), FieldAvailability), kPrepared);
    EXPECT_FALSE(test::fileExists(dir.file("x.TV0")));
}

} // namespace
} // namespace tav
