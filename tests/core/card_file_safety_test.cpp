// What a user keeps on disk is never lost by an Open or a Save: unreadable, damaged and
// special companions, read-only and linked card files, companions of another card file
// whose name differs by letter case, and a history file of another folder.
#include "cards/card_file.h"
#include "common/file_io.h"
#include "session/brevet_history_commands.h"
#include "session/card_commands.h"
#include "session/card_views.h"
#include "session/file_commands.h"
#include "students/brevet_history.h"
#include "support/fake_dialog_set.h"
#include "support/fake_dialogs.h"
#include "support/fake_platform.h"
#include "support/fake_screen.h"
#include "support/fixtures.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <map>

namespace tav {
namespace {

namespace fs = std::filesystem;
using test::Bytes;

// Three cards; the first has the offerers "Mairie" and "Club", the third "Club".
test::CardFileLayout threeCards(const std::string &prefix = "Carte")
{
    test::CardFileLayout layout;
    for (std::uint16_t i = 0; i < 3; ++i)
        layout.cards.push_back(test::simpleCard(i, prefix + " " + std::to_string(i)));
    layout.cards[0].offererLinks = 1;
    layout.cards[0].firstLinkNo = 1;
    layout.cards[2].offererLinks = 1;
    layout.cards[2].firstLinkNo = 3;
    layout.offerers = { { "Mairie", 1 }, { "Club", 2 } };
    layout.links = { { 1, 1, 1 }, { 2, 1, 2 }, { 3, 3, 2 } };
    return layout;
}

std::map<std::string, Bytes> folderContents(const fs::path &folder)
{
    std::map<std::string, Bytes> files;
    for (const auto &e : fs::directory_iterator(folder))
        if (e.is_regular_file() && !e.is_symlink())
            files[e.path().filename().string()] = test::readBytes(e.path().string());
    return files;
}

struct SafetyTest : ::testing::Test
{
    test::TempDir dir;
    test::FakePlatform platform;
    test::FakeScreen screen;
    test::FakeDialogs dialogs;
    test::FakeDialogSet fakes;
    Workspace ws { platform, screen, dialogs, fakes.all() };

    SafetyTest() { buildNewCardList(ws); }

    void open(const std::string &path)
    {
        platform.openPaths.push_back(path);
        openCardFile(ws);
    }
    std::vector<std::string> offerersOf(const CardRecord &c) { return offererNames(c); }
};

// A companion that exists but cannot be read refuses the Open with a French message: the
// open file stays, and no later Save can make the loss of its offerers permanent.
TEST_F(SafetyTest, AnUnreadableCompanionRefusesTheOpen)
{
    struct Case
    {
        const char *file;
        bool onOpen; // else every read fails
    };
    for (const Case c : { Case { "ecole.tv1", true }, Case { "ecole.tv2", true }, Case { "ecole.tv1", false },
             Case { "ecole.TV0", true } }) {
        const std::string path = dir.file("ecole.tvg");
        threeCards().write(path);
        test::writeBytes(dir.file("ecole.TV0"), Bytes(3 * 2017, 0));
        platform.messages.clear();
        ReadFaults faults;
        faults.onlyFor = c.file;
        faults.failOnOpen = c.onOpen;
        faults.failOnRead = !c.onOpen;
        {
            ScopedReadFaults scoped(faults);
            open(path);
        }
        EXPECT_EQ(ws.currentPath, kNewFileName) << c.file;
        EXPECT_EQ(ws.cards.cardCount, 1u) << c.file << ": the open file stays";
        ASSERT_EQ(platform.messages.size(), 1u) << c.file;
        const test::RecordedMessage &m = platform.messages[0];
        EXPECT_EQ(m.icon, MessageIcon::Error);
        EXPECT_EQ(m.text.rfind("Chargement impossible\r\n" + dir.file(c.file) + "\r\n", 0), 0u) << m.text;
    }
}

// A companion cut in the middle of a record (or a pipe in its place) loads what it holds
// whole, and the Open names it in a French warning saying what was read.
TEST_F(SafetyTest, ADamagedCompanionIsNamedInAWarning)
{
    struct Case
    {
        const char *file;
        std::size_t cut; // bytes taken off its end; 0: a named pipe replaces it
        const char *said;
    };
    const Case cases[] = {
        { "ecole.tv1", 3, "1 offreur lu, 34 octets en fin de fichier ignor\xC3\xA9s" },
        { "ecole.tv2", 1, "2 liens lus, 17 octets en fin de fichier ignor\xC3\xA9s" },
        { "ecole.tv1", 0, "Ce n'est pas un fichier : aucun offreur lu" },
        { "ecole.tv0", 2000, "aucun enregistrement lu, 17 octets en fin de fichier ignor\xC3\xA9s" },
        { "ecole.tv0", 0, "Ce n'est pas un fichier : aucun enregistrement lu" },
    };
    for (const Case &c : cases) {
        const std::string path = dir.file("ecole.tvg");
        threeCards().write(path);
        test::writeBytes(dir.file("ecole.tv0"), Bytes(2017, 0));
        const std::string damaged = dir.file(c.file);
        if (c.cut == 0) {
            fs::remove(damaged);
            ASSERT_EQ(::mkfifo(damaged.c_str(), 0644), 0);
        } else
            fs::resize_file(damaged, fs::file_size(damaged) - c.cut);
        platform.messages.clear();
        open(path);
        EXPECT_EQ(ws.currentPath, path) << c.file;
        EXPECT_EQ(ws.cards.cardCount, 3u);
        ASSERT_EQ(platform.messages.size(), 1u) << c.file << " " << c.cut;
        EXPECT_EQ(platform.messages.at(0),
            (test::RecordedMessage { MessageOwner::MainWindow,
                "Fichier endommag\xC3\xA9\r\n" + damaged + "\r\n" + c.said, path, MessageIcon::Warning,
                MessageButtons::Ok }));
        fs::remove(damaged);
    }
}

// A named pipe, a folder or a device in the card file's place never blocks the Open nor
// fills the memory: it gets the message of a damaged file and the open file stays.
TEST_F(SafetyTest, ASpecialFileAsCardFileIsRefusedAtOnce)
{
    const std::string fifo = dir.file("tube.tvg");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    const std::string folder = dir.file("dossier.tvg");
    fs::create_directory(folder);
    const std::string device = dir.file("zero.tvg");
    fs::create_symlink("/dev/zero", device);
    for (const std::string &path : { fifo, folder, device }) {
        platform.messages.clear();
        open(path);
        EXPECT_EQ(ws.currentPath, kNewFileName) << path;
        ASSERT_EQ(platform.messages.size(), 1u) << path;
        EXPECT_EQ(platform.messages.at(0),
            (test::RecordedMessage { MessageOwner::MainWindow,
                "Chargement impossible\r\nStructure de fichier incompatible", path, MessageIcon::Error,
                MessageButtons::Ok }))
            << path;
    }
    // The same for a companion standing as a device: read as a damaged, empty companion.
    const std::string path = dir.file("ecole.tvg");
    threeCards().write(path);
    fs::remove(dir.file("ecole.tv1"));
    fs::create_symlink("/dev/zero", dir.file("ecole.tv1"));
    platform.messages.clear();
    open(path);
    EXPECT_EQ(ws.currentPath, path);
    EXPECT_TRUE(offerersOf(*ws.cards.firstCard()).empty());
}

// A read-only card file is not replaced by Save, whoever runs the program: the save says
// why in French and every file stays as it was.
TEST_F(SafetyTest, AReadOnlyCardFileIsNotReplaced)
{
    const std::string path = dir.file("ecole.tvg");
    threeCards().write(path);
    open(path);
    ASSERT_EQ(ws.currentPath, path);
    const auto before = folderContents(dir.path());
    ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
    setFieldText(*ws.cards.firstCard(), FieldTitle, "Titre modifi\xE9");
    ws.cards.fileModified = true;
    EXPECT_FALSE(saveCardFile(ws));
    ::chmod(path.c_str(), 0644);
    ASSERT_EQ(platform.messages.size(), 1u);
    EXPECT_EQ(platform.messages[0].text.rfind("Enregistrement impossible\r\n", 0), 0u);
    EXPECT_NE(platform.messages[0].text.find("Acc\xC3\xA8s refus\xC3\xA9"), std::string::npos);
    EXPECT_TRUE(ws.cards.fileModified);
    EXPECT_EQ(folderContents(dir.path()), before);
}

// A card file reached through a symbolic link: Save replaces the file the link points to,
// in that file's folder, and the link stays a link.
TEST_F(SafetyTest, ASaveThroughALinkReplacesTheFileItPointsTo)
{
    fs::create_directory(dir.file("vrai"));
    const std::string real = dir.file("vrai/ecole.tvg");
    threeCards().write(real);
    const std::string link = dir.file("ecole.tvg");
    fs::create_symlink("vrai/ecole.tvg", link);
    fs::copy_file(dir.file("vrai/ecole.tv1"), dir.file("ecole.tv1"));
    fs::copy_file(dir.file("vrai/ecole.tv2"), dir.file("ecole.tv2"));
    open(link);
    ASSERT_EQ(ws.currentPath, link);
    setFieldText(*ws.cards.firstCard(), FieldTitle, "Par le lien");
    ws.cards.fileModified = true;
    ASSERT_TRUE(saveCardFile(ws));
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(fs::read_symlink(link), "vrai/ecole.tvg");

    test::FakePlatform other;
    test::FakeScreen otherScreen;
    test::FakeDialogSet againFakes;
    Workspace again(other, otherScreen, dialogs, againFakes.all());
    buildNewCardList(again);
    other.openPaths.push_back(real);
    openCardFile(again);
    ASSERT_EQ(again.currentPath, real);
    EXPECT_EQ(fieldView(*again.cards.firstCard(), FieldTitle), "Par le lien");
}

// Beside ECOLE.TVG and its companions, another file saved as ecole.tvg gets companions of
// its own: ECOLE's are neither emptied nor replaced, and an ecole.tvg without companions
// does not show ECOLE's offerers.
TEST_F(SafetyTest, CompanionsOfAnotherLetterCaseBelongToTheirOwnCardFile)
{
    const std::string upper = dir.file("ECOLE.TVG");
    threeCards("Grande").write(upper);
    test::writeBytes(dir.file("ECOLE.TV0"), test::historyRecordBytes("texte de ECOLE"));
    const auto before = folderContents(dir.path());

    // A lone ecole.tvg without companions: no offerer of ECOLE's attached.
    const std::string lower = dir.file("ecole.tvg");
    threeCards("Petite").write(lower, false);
    open(lower);
    ASSERT_EQ(ws.currentPath, lower);
    for (CardRecord *c : ws.cards.cards())
        EXPECT_TRUE(offerersOf(*c).empty());
    fs::remove(lower);

    // A new file saved as ecole.tvg in the same folder.
    newCardFile(ws);
    platform.messages.clear();
    platform.savePaths.push_back(lower);
    ASSERT_TRUE(saveCardFileAs(ws));
    for (const auto &[name, bytes] : before)
        EXPECT_EQ(test::readBytes(dir.file(name)), bytes) << name << " is ECOLE's own";
    EXPECT_TRUE(test::fileExists(dir.file("ecole.tv1")));
    EXPECT_TRUE(test::fileExists(dir.file("ecole.tv0")));
}

// A card marked "indisponible" stays so after a save and a reopen: its history record no
// longer names the student, so the reconciliation at Open does not give it back.
TEST_F(SafetyTest, AnUnavailableCardStaysUnavailableAfterAReopen)
{
    const std::string path = dir.file("ecole.tvg");
    test::CardFileLayout layout = threeCards();
    layout.cards[1].fields[FieldObtainedBy] = "ELEVEA.CM2";
    layout.cards[1].fields[FieldAvailability] = "pr\xE9par\xE9 ";
    layout.write(path);
    Bytes history = Bytes(3 * 2017, 0);
    const Bytes named = test::historyRecordBytes("texte", "", "ELEVEA.CM2", 2);
    std::copy(named.begin(), named.end(), history.begin() + 2017);
    test::writeBytes(dir.file("ecole.tv0"), history);

    open(path);
    ws.cards.currentCard = CardList::nextInFile(ws.cards.firstCard());
    ASSERT_EQ(fieldView(*ws.cards.currentCard, FieldObtainedBy), "ELEVEA.CM2");
    ASSERT_TRUE(markUnavailable(ws));
    ASSERT_TRUE(saveCardFile(ws));

    open(path);
    const CardRecord &card = *CardList::nextInFile(ws.cards.firstCard());
    EXPECT_EQ(fieldView(card, FieldAvailability), "indisponible");
    EXPECT_EQ(fieldView(card, FieldObtainedBy), "");
    const Bytes after = test::readBytes(dir.file("ecole.tv0"));
    EXPECT_EQ(test::getText(after, 2017, 1001), "texte") << "the free texts stay";

    // A history file that refuses the write: the mark is refused, nothing changes.
    test::writeBytes(dir.file("ecole.tv0"), history);
    open(path);
    ws.cards.currentCard = CardList::nextInFile(ws.cards.firstCard());
    setFieldText(*ws.cards.currentCard, FieldObtainedBy, "ELEVEB.CM2");
    setFieldText(*ws.cards.currentCard, FieldAvailability, "disponible");
    ReadFaults faults;
    faults.onlyFor = "ecole.tv0";
    faults.failOnUpdate = true;
    platform.messages.clear();
    {
        ScopedReadFaults scoped(faults);
        EXPECT_FALSE(markUnavailable(ws));
    }
    EXPECT_EQ(fieldView(*ws.cards.currentCard, FieldObtainedBy), "ELEVEB.CM2");
    EXPECT_EQ(fieldView(*ws.cards.currentCard, FieldAvailability), "disponible");
    ASSERT_EQ(platform.messages.size(), 1u);
    EXPECT_EQ(test::readBytes(dir.file("ecole.tv0")), history);
}

// A file in a folder whose name holds "Nouveau" has a name of its own: Save at the closing
// question saves it in place, without asking for a name.
TEST_F(SafetyTest, SaveAtTheClosingQuestionKeepsANameHoldingNouveau)
{
    fs::create_directory(dir.file("Nouveau dossier"));
    const std::string path = dir.file("Nouveau dossier/Nouveau.tvg");
    threeCards().write(path);
    open(path);
    ASSERT_EQ(ws.currentPath, path);
    setFieldText(*ws.cards.firstCard(), FieldTitle, "Sur place");
    ws.cards.fileModified = true;
    platform.answers = { MessageAnswer::Yes };
    EXPECT_TRUE(confirmClose(ws));
    EXPECT_EQ(ws.currentPath, path);
    open(path);
    EXPECT_EQ(fieldView(*ws.cards.firstCard(), FieldTitle), "Sur place");
}

// A file that never had a history file gets one of empty records at its first Save As:
// a "0.tv0" of the working folder (another file's history) is not copied into it.
TEST_F(SafetyTest, TheHistoryOfAnotherFolderIsNotCopied)
{
    fs::create_directory(dir.file("ailleurs"));
    fs::create_directory(dir.file("fiches"));
    test::writeBytes(dir.file("ailleurs/0.tv0"), test::historyRecordBytes("autre", "", "ELEVEA.CM2", 3));
    const fs::path cwd = fs::current_path();
    fs::current_path(dir.file("ailleurs"));
    platform.savePaths.push_back(dir.file("fiches/neuf.tvg"));
    const bool saved = saveCardFileAs(ws);
    fs::current_path(cwd);
    ASSERT_TRUE(saved);
    EXPECT_EQ(test::readBytes(dir.file("fiches/neuf.tv0")), Bytes(2017, 0));
}

// A card file of more cards than its 16-bit numbers hold is refused at Open.
TEST_F(SafetyTest, AFileOfMoreThan65535CardsIsRefusedAtOpen)
{
    const std::string path = dir.file("grand.tvg");
    test::CardFileLayout layout;
    layout.cards.push_back(test::simpleCard(0, "seule"));
    layout.write(path);
    // 65,536 cards: the header, the card above and 65,535 more records of zeros.
    fs::resize_file(path, std::uintmax_t { 65537 } * kRecordSize);
    open(path);
    EXPECT_EQ(ws.currentPath, kNewFileName);
    ASSERT_EQ(platform.messages.size(), 1u);
    EXPECT_EQ(platform.messages.at(0),
        (test::RecordedMessage { MessageOwner::MainWindow,
            "Chargement impossible\r\nLe fichier compte plus de 65535 fiches", path, MessageIcon::Error,
            MessageButtons::Ok }));
}

} // namespace
} // namespace tav
