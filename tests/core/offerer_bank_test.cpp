// The offerers bank of the open card file: its load by Open and on first use, its save,
// its release, the choice of another bank (menu 801) and the names a header may give.
#include "offerer_fixture.h"

#include "banks/card_offerers.h"
#include "banks/offerer_bank.h"
#include "session/card_offerer_commands.h"
#include "session/file_commands.h"
#include "session/offerer_bank_commands.h"
#include "support/fake_dialog_set.h"
#include "support/fake_dialogs.h"
#include "support/fake_offerer_dialogs.h"
#include "support/fake_platform.h"
#include "support/fake_screen.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>

namespace tav {
namespace {

namespace fs = std::filesystem;
using test::Bytes;

// The text expected when the size of a bank file is not a whole number of records.
const std::string kStructure = "Chargement impossible\r\nStructure de fichier incompatible";

// Gives each test its own temporary folder, fake platform and workspace. A test usually writes a
// card file with cardFile, puts a bank (.tmc) and its index of links (.tm0) beside it, calls open,
// and then looks at the bank in memory, the messages and the files on disk.
struct OffererBankTest : ::testing::Test
{
    test::TempDir dir;
    test::FakePlatform platform;
    test::FakeScreen screen;
    test::FakeDialogs dialogs;
    test::FakeDialogSet fakes;
    test::FakeOffererDialogs &offererDialogs = fakes.offererDialogs;
    // Declared after the fakes because it is built from them: members are initialised in the order
    // of their declaration.
    Workspace ws { platform, screen, dialogs, fakes.all() };

    OffererBankTest() { buildNewCardList(ws); }

    // A card file of one card in folder `sub`, naming `bankName` in its header.
    std::string cardFile(const std::string &sub, const std::string &bankName)
    {
        // Does nothing when the folder exists, so a test can call cardFile again for the same
        // folder; the card file there is then written over.
        fs::create_directories(dir.path() / sub);
        test::CardFileLayout fileLayout;
        // Only the name goes into the header. The bank itself is not created, so a test that wants
        // one writes it separately.
        fileLayout.header.offererBankName = bankName;
        fileLayout.cards.push_back(test::simpleCard(1, "Brevet"));
        const std::string path = dir.file(sub + "/c.tvg");
        fileLayout.write(path);
        return path;
    }
    void open(const std::string &path)
    {
        // The path is queued as the answer to the file dialog that openCardFile shows.
        platform.openPaths.push_back(path);
        openCardFile(ws);
        // A failed ASSERT leaves this function only; the calling test goes on.
        ASSERT_EQ(ws.currentPath, path);
    }
    std::vector<std::string> names()
    {
        std::vector<std::string> out;
        for (const BankOfferer &o : bankOfferers(ws))
            out.emplace_back(fixedText(o.name));
        return out;
    }
    // The name must be in the bank. The result refers to the entry in the bank itself, so tests
    // can compare its address with the target of a link.
    BankOfferer &offerer(const std::string &name)
    {
        BankOfferer *o = ws.banks.offerers.find(name);
        EXPECT_NE(o, nullptr) << name;
        return *o;
    }
};

TEST_F(OffererBankTest, OpenLoadsTenOfferersAndTheirDirectedLinks)
{
    const std::string path = cardFile("a", "b.tmc");
    std::vector<std::string> ten;
    for (int i = 1; i <= 10; ++i)
        ten.push_back("Offreur " + std::to_string(i));
    const Bytes bank = test::bankBytes(ten);
    // Ten records of 41 bytes each, with nothing before or after them.
    ASSERT_EQ(bank.size(), 410u);
    test::writeBytes(dir.file("a/b.tmc"), bank);
    // Each pair is the number of the offerer a link starts from and the number of the one it leads
    // to, counted from 1.
    test::writeBytes(dir.file("a/b.tm0"), test::indexBytes({ { 3, 5 }, { 3, 7 }, { 4, 3 } }));

    open(path);
    EXPECT_EQ(names(), ten);
    int n = 0;
    for (const BankOfferer &o : bankOfferers(ws))
        EXPECT_EQ(o.number, ++n);
    // Equals the size of the file just read: 10 records of 41 bytes.
    EXPECT_EQ(offererBankBytes(ws), 410u);
    EXPECT_EQ(ws.banks.offererBankPath, dir.file("a/b.tmc"));
    EXPECT_FALSE(offererBankModified(ws));

    ASSERT_EQ(bankLinks(ws).size(), 3u);
    auto link = bankLinks(ws).begin();
    // The links of one offerer lie next to each other in the list, and firstLink points to the
    // start of that run: links 0 and 1 belong to offerer 3, link 2 to offerer 4.
    EXPECT_EQ(offerer("Offreur 3").firstLink, &*link);
    EXPECT_EQ(link->to, &offerer("Offreur 5"));
    EXPECT_EQ(std::next(link)->to, &offerer("Offreur 7"));
    EXPECT_EQ(offerer("Offreur 4").firstLink, &*std::next(link, 2));
    EXPECT_EQ(std::next(link, 2)->to, &offerer("Offreur 3"));
    // Links have a direction: 5 and 7 are only targets, so they have no run of their own.
    EXPECT_EQ(offerer("Offreur 5").firstLink, nullptr);
    EXPECT_EQ(offerer("Offreur 7").firstLink, nullptr);
    EXPECT_TRUE(platform.messages.empty());
}

TEST_F(OffererBankTest, ABankOfABadSizeIsRefusedAndTheBankInMemoryStays)
{
    const std::string path = cardFile("a", "b.tmc");
    Bytes bank = test::bankBytes({ "A", "B", "C", "D", "E", "F", "G", "H", "I", "J" });
    // 411 is not a multiple of 41, which is enough for the file to be refused as a whole, its ten
    // complete records included.
    bank.push_back(0); // 411 bytes
    test::writeBytes(dir.file("a/b.tmc"), bank);
    open(path);
    ASSERT_EQ(platform.messages.size(), 1u);
    EXPECT_EQ(platform.messages.at(0),
        (test::RecordedMessage { MessageOwner::MainWindow, kStructure, dir.file("a/b.tmc"),
            MessageIcon::Error, MessageButtons::Ok }));
    EXPECT_TRUE(bankOfferers(ws).empty());

    // A bank in memory is not replaced by a refused file.
    addBankOfferer(ws, "Reste");
    // The header still names the refused file, so this reads it again; the entry added by hand
    // must survive the failure.
    EXPECT_FALSE(loadOffererBank(ws));
    EXPECT_EQ(names(), std::vector<std::string> { "Reste" });
}

TEST_F(OffererBankTest, AMissingBankIsCreatedWhereTheHeaderSaysAtItsFirstSave)
{
    const std::string path = cardFile("a", "neuve.tmc");
    open(path);
    EXPECT_TRUE(bankOfferers(ws).empty());
    // A missing bank is no error: the open goes through silently with an empty bank.
    EXPECT_TRUE(platform.messages.empty());

    ensureOffererBank(ws); // still nothing to load
    addBankOfferer(ws, "Mairie");
    EXPECT_TRUE(offererBankModified(ws));
    ASSERT_TRUE(saveOffererBank(ws));
    EXPECT_FALSE(offererBankModified(ws));
    EXPECT_EQ(
        test::bankFileNames(test::readBytes(dir.file("a/neuve.tmc"))), std::vector<std::string> { "Mairie" });
    // The index is written with the bank even when there are no links.
    EXPECT_TRUE(test::fileExists(dir.file("a/neuve.tm0")));
}

TEST_F(OffererBankTest, SaveAppendsNewOfferersAndRewritesTheIndexNumbers)
{
    const std::string path = cardFile("a", "b.tmc");
    test::writeBytes(dir.file("a/b.tmc"), test::bankBytes({ "A", "B", "C" }));
    // One link to start with, from C (3) to A (1).
    test::writeBytes(dir.file("a/b.tm0"), test::indexBytes({ { 3, 1 } }));
    open(path);
    BankOfferer &d = addBankOfferer(ws, "D");
    // D's link is added before C's second one, so that the order of adding differs from the order
    // expected in the index.
    addOffererLink(ws.banks.offerers, d, offerer("B"));
    addOffererLink(ws.banks.offerers, offerer("C"), d);
    ASSERT_TRUE(saveOffererBank(ws));

    const Bytes bank = test::readBytes(dir.file("a/b.tmc"));
    ASSERT_EQ(bank.size(), 4u * 41u);
    EXPECT_EQ(test::bankFileNames(bank), (std::vector<std::string> { "A", "B", "C", "D" }));
    // D is the fourth record and starts at byte 3 * 41 = 123. Its number is the two bytes at
    // offset 35, so at byte 158.
    EXPECT_EQ(test::getU16(bank, 3 * 41 + 35), 4);
    // The four bytes at offset 0 and the four at offset 37 are checked, the latter ending the
    // 41-byte record.
    EXPECT_EQ(test::getU32(bank, 3 * 41), 0u); // in-memory links are written as zero
    EXPECT_EQ(test::getU32(bank, 3 * 41 + 37), 0u);
    // C's new link joins C's run, before D's.
    EXPECT_EQ(test::indexFileLinks(test::readBytes(dir.file("a/b.tm0"))),
        (std::vector<std::pair<int, int>> { { 3, 1 }, { 3, 4 }, { 4, 2 } }));
}

TEST_F(OffererBankTest, AfterNewTheBankOfThePreviousFileIsSavedToItsOwnFile)
{
    const std::string path = cardFile("a", "b.tmc");
    test::writeBytes(dir.file("a/b.tmc"), test::bankBytes({ "A" }));
    // The new file's header names the default bank, which exists in the current folder of
    // no one: a bank of that name beside the new file must not receive the old entries.
    const fs::path cwd = fs::current_path();
    fs::create_directories(dir.path() / "cwd");
    // The current folder belongs to the whole process, so it has to be put back before the test
    // ends or later tests would run in a removed folder.
    fs::current_path(dir.path() / "cwd");
    // A relative path, so this bank lies in the new current folder, where a save that followed the
    // header's name alone would find it.
    test::writeBytes("stdmcle.tmc", test::bankBytes({ "Autre" }));
    open(path);

    newCardFile(ws);
    EXPECT_EQ(fixedText(ws.cards.header->offererBankName), "stdmcle.tmc");
    // Nouveau changes the name in the header but keeps the loaded bank, so from here on the two do
    // not belong together.
    EXPECT_EQ(names(), std::vector<std::string> { "A" });
    ensureOffererBank(ws); // a bank is loaded: nothing is read
    EXPECT_EQ(names(), std::vector<std::string> { "A" });
    addBankOfferer(ws, "B");
    // The result is kept and checked only after the folder is restored, since a failed ASSERT here
    // would leave the test in the wrong folder. The other bank is read before that because its
    // path is relative.
    const bool saved = saveOffererBank(ws);
    const Bytes other = test::readBytes("stdmcle.tmc");
    fs::current_path(cwd);
    ASSERT_TRUE(saved);
    EXPECT_EQ(
        test::bankFileNames(test::readBytes(dir.file("a/b.tmc"))), (std::vector<std::string> { "A", "B" }));
    EXPECT_EQ(test::bankFileNames(other), std::vector<std::string> { "Autre" });
}

TEST_F(OffererBankTest, OpenReleasesTheBankOfThePreviousFile)
{
    const std::string first = cardFile("a", "b.tmc");
    test::writeBytes(dir.file("a/b.tmc"), test::bankBytes({ "A", "B" }));
    // Gives the first bank a link too, so that the release of the links is tested as well as that
    // of the offerers.
    test::writeBytes(dir.file("a/b.tm0"), test::indexBytes({ { 1, 2 } }));
    // The same bank name in another folder: a bank recognised by its name alone would wrongly be
    // kept.
    const std::string second = cardFile("z", "b.tmc"); // no bank beside it
    open(first);
    ASSERT_EQ(names().size(), 2u);
    open(second);
    EXPECT_TRUE(bankOfferers(ws).empty());
    EXPECT_TRUE(bankLinks(ws).empty());
    // The path follows the new card file although no bank exists there yet.
    EXPECT_EQ(ws.banks.offererBankPath, dir.file("z/b.tmc"));
}

TEST_F(OffererBankTest, AHeaderNameWithAFolderCountsAsMissingAndIsNeverWritten)
{
    // Real banks lie where "../b.tmc" and "sub/b.tmc" would lead from folder a. If such a name
    // were followed, "A" would appear in memory, or the save would change one of these files.
    test::writeBytes(dir.file("b.tmc"), test::bankBytes({ "A" }));
    fs::create_directories(dir.path() / "a" / "sub");
    test::writeBytes(dir.file("a/sub/b.tmc"), test::bankBytes({ "A" }));
    for (const std::string name : { "../b.tmc", "sub/b.tmc", "sub\\b.tmc", "..", "/tmp/b.tmc" }) {
        SCOPED_TRACE(name);
        platform.messages.clear();
        // Writes a/c.tvg again with the next name in its header, then opens it.
        open(cardFile("a", name));
        EXPECT_TRUE(bankOfferers(ws).empty());
        addBankOfferer(ws, "Nouveau");
        EXPECT_FALSE(saveOffererBank(ws));
        ASSERT_EQ(platform.messages.size(), 1u);
        EXPECT_EQ(platform.messages.at(0),
            (test::RecordedMessage { MessageOwner::MainWindow,
                "Enregistrement impossible\r\nFichier des offreurs non valide", "Offreurs",
                MessageIcon::Exclamation, MessageButtons::Ok }));
        // The refused save must not clear the mark, or the new entry would count as saved.
        EXPECT_TRUE(offererBankModified(ws));
        EXPECT_EQ(test::bankFileNames(test::readBytes(dir.file("b.tmc"))), std::vector<std::string> { "A" });
        EXPECT_EQ(
            test::bankFileNames(test::readBytes(dir.file("a/sub/b.tmc"))), std::vector<std::string> { "A" });
        // Drops the modified bank, so that the next open has nothing to ask about and the count of
        // one message holds.
        freeOffererBank(ws);
    }
}

// Yes to the bank's question with an index that cannot be written (a folder where it goes):
// the error is shown, and Quitter, Nouveau, Ouvrir and 801 stop with the bank still in
// memory and modified, as a failed save of the card file stops them. Changes of the card
// file given up by its No stay marked; a card file saved by its Yes stays saved.
TEST_F(OffererBankTest, AFailedBankSaveStopsWhatWouldDropTheBank)
{
    const std::string path = cardFile("a", "b.tmc");
    test::writeBytes(dir.file("a/b.tmc"), test::bankBytes({ "A" }));
    test::writeBytes(dir.file("a/autre.tmc"), test::bankBytes({ "X" }));
    const std::string other = cardFile("o", "b.tmc");

    struct Case
    {
        const char *name;
        std::function<void()> run;
        // The card file's question comes first when the file is modified.
        std::optional<MessageAnswer> cardFileAnswer;
    };
    bool closed = false;
    const auto quit = [&] { closed = confirmClose(ws); };
    const std::vector<Case> cases = {
        { "Quitter, Non au fichier", quit, MessageAnswer::No },
        { "Quitter, Oui au fichier", quit, MessageAnswer::Yes },
        { "Quitter, fichier non modifié", quit, std::nullopt },
        { "Nouveau", [&] { newCardFile(ws); }, MessageAnswer::No },
        { "Ouvrir",
            [&] {
                // Queued inside the command because each case runs it twice, and an open that goes
                // through uses up the path.
                platform.openPaths.push_back(other);
                openCardFile(ws);
            },
            MessageAnswer::No },
        { "801",
            [&] {
                offererDialogs.bankFileAnswers = { std::string("autre.tmc") };
                chooseOffererBank(ws);
            },
            std::nullopt },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The last case leaves either a folder or a saved index here; remove_all takes away both,
        // and does nothing if neither exists.
        fs::remove_all(dir.path() / "a" / "b.tm0");
        test::writeBytes(dir.file("a/b.tmc"), test::bankBytes({ "A" }));
        platform.openPaths.clear(); // an open that stopped never asked for its file
        open(path);
        ASSERT_EQ(names(), std::vector<std::string> { "A" });
        addBankOfferer(ws, "Nouveau");
        // Created after the open, so that loading is not affected and only the later write of the
        // index fails.
        fs::create_directories(dir.path() / "a" / "b.tm0");
        ws.cards.fileModified = c.cardFileAnswer.has_value();
        const auto cardFileBefore = test::readBytes(path);
        // Without a change in the card its save could write the same bytes, and the comparison
        // with cardFileBefore would not show that it took place.
        if (c.cardFileAnswer == MessageAnswer::Yes)
            setFieldText(*ws.cards.currentCard, FieldTitle, "Titre enregistré");
        platform.messages.clear();
        platform.answers.clear();
        if (c.cardFileAnswer)
            platform.answers.push_back(*c.cardFileAnswer);
        // Answers are used in order: the card file's question first, if there is one, then the
        // bank's.
        platform.answers.push_back(MessageAnswer::Yes);

        closed = false;
        c.run();

        EXPECT_FALSE(closed);
        // An answer left over would mean that a question was not asked.
        EXPECT_TRUE(platform.answers.empty());
        ASSERT_FALSE(platform.messages.empty());
        const test::RecordedMessage &error = platform.messages.back();
        EXPECT_EQ(error.caption, "Offreurs");
        EXPECT_EQ(error.icon, MessageIcon::Error);
        // rfind from position 0 tests for the start of the text; what follows the first line is
        // left open.
        EXPECT_EQ(error.text.rfind("Enregistrement impossible\r\n", 0), 0u) << error.text;
        // Nothing was dropped: the same file, the same bank, the bank still modified.
        EXPECT_EQ(ws.currentPath, path);
        EXPECT_EQ(names(), (std::vector<std::string> { "A", "Nouveau" }));
        EXPECT_TRUE(offererBankModified(ws));
        EXPECT_EQ(fixedText(ws.cards.header->offererBankName), "b.tmc");
        // True only after No. After Yes the save has cleared the mark, and without a question it
        // was never set.
        EXPECT_EQ(ws.cards.fileModified, c.cardFileAnswer == MessageAnswer::No);
        EXPECT_EQ(test::readBytes(path) != cardFileBefore, c.cardFileAnswer == MessageAnswer::Yes);
        // The bank file is unchanged as well: when the index cannot be written, the new offerer
        // does not reach the .tmc either.
        EXPECT_EQ(
            test::bankFileNames(test::readBytes(dir.file("a/b.tmc"))), std::vector<std::string> { "A" });

        // Once the index can be written, the same command saves the bank and goes on.
        fs::remove_all(dir.path() / "a" / "b.tm0");
        platform.answers.clear();
        // The second run asks about the card file only if it is still modified. In the Yes case
        // the first run saved it, so only the bank's question is left.
        if (ws.cards.fileModified)
            platform.answers.push_back(MessageAnswer::No);
        platform.answers.push_back(MessageAnswer::Yes);
        c.run();
        EXPECT_TRUE(platform.answers.empty());
        EXPECT_EQ(test::bankFileNames(test::readBytes(dir.file("a/b.tmc"))),
            (std::vector<std::string> { "A", "Nouveau" }));
        EXPECT_FALSE(offererBankModified(ws));
        // Clears the bank and the file's mark, so that the open of the next case meets no
        // question.
        freeOffererBank(ws);
        ws.cards.fileModified = false;
    }
}

TEST_F(OffererBankTest, ChoosingAnotherBank)
{
    const std::string path = cardFile("a", "b.tmc");
    test::writeBytes(dir.file("a/b.tmc"), test::bankBytes({ "A" }));
    test::writeBytes(dir.file("a/autre.tmc"), test::bankBytes({ "X", "Y" }));
    test::writeBytes(dir.file("a/casse.tmc"), test::bankBytes({ "Z" }));
    Bytes bad = test::bankBytes({ "Q" });
    // One byte too many: 41 + 1 = 42, so the file is listed in the chooser but cannot be loaded.
    bad.push_back(1);
    test::writeBytes(dir.file("a/mauvaise.tmc"), bad);
    // Must not appear in the list of banks, which holds .tmc files only.
    test::writeBytes(dir.file("a/notes.txt"), Bytes { 1 });
    open(path);
    ws.cards.fileModified = false;

    // A modified bank is saved on Yes; Annuler in the chooser then changes nothing.
    addBankOfferer(ws, "Nouveau");
    platform.answers = { MessageAnswer::Yes };
    offererDialogs.bankFileAnswers = { std::nullopt };
    chooseOffererBank(ws);
    ASSERT_EQ(platform.messages.size(), 1u);
    EXPECT_EQ(platform.messages.at(0),
        (test::RecordedMessage { MessageOwner::MainWindow, "Enregistrer les modifications avant de quitter ?",
            "Offreurs", MessageIcon::Question, MessageButtons::YesNo }));
    EXPECT_EQ(offererDialogs.bankFolderShown, dir.file("a"));
    EXPECT_EQ(offererDialogs.bankFilesShown,
        (std::vector<std::string> { "autre.tmc", "b.tmc", "casse.tmc", "mauvaise.tmc" }));
    // The save came before the chooser, so cancelling the choice does not undo it.
    EXPECT_EQ(test::bankFileNames(test::readBytes(dir.file("a/b.tmc"))),
        (std::vector<std::string> { "A", "Nouveau" }));
    EXPECT_EQ(fixedText(ws.cards.header->offererBankName), "b.tmc");
    EXPECT_EQ(names(), (std::vector<std::string> { "A", "Nouveau" }));
    EXPECT_FALSE(ws.cards.fileModified);

    struct Case
    {
        std::string typed;
        std::string header; // the header's bank name afterwards
        std::vector<std::string> bank;
        bool modified;
    };
    // The rows share one workspace and build on each other: the third and fourth expect CASSE.TMC
    // and its offerer Z because the second row chose them.
    const std::vector<Case> cases = {
        { "autre.tmc", "autre.tmc", { "X", "Y" }, true },
        { "CASSE.TMC", "CASSE.TMC", { "Z" }, true }, // a name in capitals finds the file
        { "mauvaise.tmc", "CASSE.TMC", { "Z" }, false }, // refused: the previous name stays
        { "absente.tmc", "CASSE.TMC", { "Z" }, false }, // not in the list: nothing chosen
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        // Cleared before each choice, so that the mark seen afterwards comes from this choice: set
        // when the header gets a new bank, not set when nothing is chosen or the file is refused.
        ws.cards.fileModified = false;
        offererDialogs.bankFileAnswers = { c.typed };
        chooseOffererBank(ws);
        EXPECT_EQ(fixedText(ws.cards.header->offererBankName), c.header);
        EXPECT_EQ(names(), c.bank);
        EXPECT_EQ(ws.cards.fileModified, c.modified);
    }
}

} // namespace
} // namespace tav
