// Every reader asks the memory guard before it reads a file whole (the card file's
// companions, the offerers bank's index, the classification bank, a group file), and a
// file whose existence cannot be told (a loop of symbolic links: ELOOP) is an error, never
// a missing file: nothing is created or written over it.
#include "card_fixture.h"

#include "banks/offerers_bank_records.h"
#include "cards/card_file.h"
#include "session/brevet_commands.h"
#include "session/classification_bank_commands.h"
#include "session/complement_info.h"
#include "session/file_commands.h"
#include "session/group_commands.h"
#include "session/offerer_bank_commands.h"
#include "session/student_commands.h"
#include "support/fake_dialog_set.h"
#include "support/fake_dialogs.h"
#include "support/fake_platform.h"
#include "support/fake_screen.h"
#include "support/fixtures.h"
#include "support/session_fixture.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace tav {
namespace {

namespace fs = std::filesystem;
using test::Bytes;

using test::Session;

// A card file of two cards naming the bank "stdmcle.tmc" and the classification "stdclass.tcs".
void writeSmallCardFile(const std::string &path)
{
    // The header is made first because the two bank names are stored in it: these names are what
    // later leads an Open of the card file to the banks beside it.
    CardList list;
    list.header = std::make_unique<HeaderRecord>();
    setFixedText(list.header->offererBankName, "stdmcle.tmc");
    setFixedText(list.header->classificationBankName, "stdclass.tcs");
    for (std::uint16_t i = 0; i < 2; ++i) {
        CardRecord *c = list.append(std::make_unique<CardRecord>());
        c->sequenceNo = i;
        // Sequence numbers start at 0 and ranks at 1: the two cards get 0 and 1 as numbers, 1 and
        // 2 as first rank.
        c->levelRank[0] = static_cast<std::uint16_t>(i + 1);
        setFieldText(*c, FieldTitle, "Brevet " + std::to_string(i));
        // The count is a field of its own, raised by hand beside each append.
        ++list.cardCount;
    }
    list.sortAsFileOrder();
    // A failed ASSERT leaves only this helper, which must return void for it; the calling test
    // goes on.
    ASSERT_TRUE(writeCardFile(list, path).ok);
}

// Looks through all the messages recorded so far and compares the whole caption, never the text.
// The two escapes are the UTF-8 bytes of an accented e; the second ends at the "m", which is not a
// hexadecimal digit.
bool saysMemoryShort(const test::FakePlatform &p)
{
    for (const test::RecordedMessage &m : p.messages)
        if (m.caption == "Espace m\xC3\xA9moire insuffisant")
            return true;
    return false;
}

// A sparse file that looks 64 MB large: the memory guard, given 4 MB, refuses it unread.
struct LargeFile
{
    const char *name;
    std::uintmax_t size; // a multiple of the file's record size
    bool refusesTheOpen; // the card file's Open fails (otherwise only that file is not read)
};

class ALargeFile : public ::testing::TestWithParam<LargeFile>
{
};

// A complete small set is written first, then one file of it is swapped for the large one, so that
// the size of that file is the only reason for a refusal.
TEST_P(ALargeFile, IsRefusedByTheMemoryGuardBeforeItIsRead)
{
    test::TempDir dir;
    const std::string path = dir.file("ecole.tvg");
    writeSmallCardFile(path);
    OffererBank bank;
    bank.append("Mairie");
    ASSERT_TRUE(writeOffererBank(dir.file("stdmcle.tmc"), bank));
    // resize_file throws when no file stands at the path, so an empty one is put there first and
    // then stretched.
    test::writeBytes(dir.file(GetParam().name), Bytes {});
    fs::resize_file(dir.file(GetParam().name), GetParam().size);

    Session s;
    // Set before the Open, which is when the guard asks for it: 4,194,304 bytes, against
    // 64,000,000 for the smallest of the four large files.
    s.platform.memory = 4 * 1024 * 1024;
    s.platform.openPaths.push_back(path);
    openCardFile(s.ws);
    EXPECT_TRUE(saysMemoryShort(s.platform)) << GetParam().name;
    if (GetParam().refusesTheOpen)
        EXPECT_EQ(s.ws.currentPath, "Nouveau.tvg") << "the file open before stays";
    else
        EXPECT_EQ(s.ws.currentPath, path);
    // The bank file itself is small and holds "Mairie", yet no offerer may appear: a bank whose
    // index is refused is not loaded by halves.
    if (std::string(GetParam().name) == "stdmcle.tm0") {
        EXPECT_TRUE(s.ws.banks.offerers.offerers.empty()) << "the bank is not loaded";
    }
}

// Each size is a record size times a count, so that the length is a whole number of records and
// cannot be refused as a cut file: 37 x 2,000,000 gives 74,000,000 bytes.
INSTANTIATE_TEST_SUITE_P(Readers, ALargeFile,
    ::testing::Values(LargeFile { "ecole.tv1", 37u * 2000000u, true },
        LargeFile { "ecole.tv2", 18u * 4000000u, true }, LargeFile { "stdmcle.tm0", 16u * 4000000u, false },
        LargeFile { "stdclass.tcs", 278u * 300000u, false }),
    [](const ::testing::TestParamInfo<LargeFile> &info) {
        // GoogleTest accepts only letters, digits and underscores in a parameter's name, so
        // "ecole.tv1" becomes "ecole_tv1".
        std::string n = info.param.name;
        for (char &c : n)
            if (c == '.')
                c = '_';
        return n;
    });

// The same guard reached through the group command: 86,000,000 bytes against 4 MiB. The command
// must return false and leave no member behind, not even a part of the list.
TEST(ALargeGroupFile, IsRefusedByTheMemoryGuardBeforeItIsRead)
{
    test::TempDir dir;
    const std::string group = dir.file("ECOLE.TGR");
    test::writeBytes(group, Bytes {});
    fs::resize_file(group, 86u * 1000000u);
    Session s;
    s.platform.memory = 4 * 1024 * 1024;
    s.platform.openPaths.push_back(group);
    EXPECT_FALSE(openGroup(s.ws));
    EXPECT_TRUE(saysMemoryShort(s.platform));
    EXPECT_TRUE(s.ws.groups.members.empty());
}

// ---------------------------------------------------------------- ELOOP is not "missing"

// A link to itself: whether a file stands there cannot be told (ELOOP).
void makeLinkLoop(const std::string &path)
{
    // The target is the bare file name, which the system resolves from the link's own folder, so
    // "ecole.tvg" leads back to itself. Nothing may stand at the path yet: create_symlink throws
    // if something does.
    fs::create_symlink(fs::path(path).filename(), path);
}

TEST(ALinkLoop, AsTheCardFileIsAReadErrorNotAMissingFile)
{
    test::TempDir dir;
    const std::string path = dir.file("ecole.tvg");
    makeLinkLoop(path);
    Session s;
    s.platform.openPaths.push_back(path);
    openCardFile(s.ws);
    ASSERT_EQ(s.platform.messages.size(), 1u);
    // Both halves are needed: the text must not speak of a missing file, and it must begin with
    // the loading failure (rfind from position 0 matches only at the start).
    EXPECT_EQ(s.platform.messages[0].text.find("Fichier introuvable"), std::string::npos)
        << s.platform.messages[0].text;
    EXPECT_EQ(s.platform.messages[0].text.rfind("Chargement impossible", 0), 0u);
    EXPECT_EQ(s.ws.currentPath, "Nouveau.tvg");
    // is_symlink looks at the link itself without following it; fs::exists would throw here, as
    // the loop cannot be resolved.
    EXPECT_TRUE(fs::is_symlink(path));
}

TEST(ALinkLoop, AsTheOfferersBankIsAReadErrorAndNeverSavedOver)
{
    test::TempDir dir;
    const std::string path = dir.file("ecole.tvg");
    writeSmallCardFile(path);
    makeLinkLoop(dir.file("stdmcle.tmc"));
    Session s;
    s.platform.openPaths.push_back(path);
    // The card file itself is sound, so the single message expected below can only come from its
    // bank.
    openCardFile(s.ws);
    ASSERT_EQ(s.platform.messages.size(), 1u);
    EXPECT_NE(s.platform.messages[0].text.find("Erreur de lecture"), std::string::npos)
        << s.platform.messages[0].text;
    // An offerer and the modified flag give the save something to write, so that its refusal is
    // not for want of changes.
    s.ws.banks.offerers.append("Mairie");
    s.ws.banks.offerersModified = true;
    EXPECT_FALSE(saveOffererBank(s.ws)) << "a bank that could not be read is not written";
    EXPECT_TRUE(fs::is_symlink(dir.file("stdmcle.tmc")));
    // The index is checked too: a refused save must not leave a new index beside a bank it could
    // not write.
    EXPECT_FALSE(fs::exists(dir.file("stdmcle.tm0")));
}

TEST(ALinkLoop, AsTheHistoryFileOfTheComplementaryTextsIsNeitherCreatedNorWritten)
{
    test::TempDir dir;
    test::CardFixture f;
    f.ws.currentPath = dir.file("X.tvg");
    setFixedText(f.ws.cards.header->historyFileName, "X.TV0");
    f.add({ { FieldTitle, "A" } });
    makeLinkLoop(dir.file("X.TV0"));
    ComplementSession session(f.ws);
    session.load();
    // Whatever the load reported is dropped, so that the message checked below is the save's own.
    f.platform.messages.clear();
    EXPECT_FALSE(session.save(std::string("nouveau"), std::nullopt));
    EXPECT_FALSE(f.platform.messages.empty()) << "the failure is reported";
    EXPECT_TRUE(fs::is_symlink(dir.file("X.TV0")));
    // Where letter case counts, "X.tv0" is a different file from "X.TV0": the save must not get
    // round the loop by creating it.
    EXPECT_FALSE(fs::exists(dir.file("X.tv0")));
}

TEST(ALinkLoop, AsAStudentFileRefusesThePreparationAndIsNotReplaced)
{
    test::TempDir dir;
    Session s;
    Workspace &ws = s.ws;
    ws.currentPath = dir.file("X.tvg");
    ws.cards.header = std::make_unique<HeaderRecord>();
    setFixedText(ws.cards.header->historyFileName, "X.TV0");
    // The list takes ownership at the append; the plain pointer is kept to make the card current
    // and to read its fields after the command.
    auto *c = new CardRecord;
    setFieldText(*c, FieldTitle, "Lecture");
    setFieldText(*c, FieldAvailability, "disponible");
    c->listedFlag[FieldAvailability] = 1;
    ws.cards.append(std::unique_ptr<CardRecord>(c));
    ws.cards.cardCount = 1;
    ws.cards.currentCard = c;
    test::writeBytes(dir.file("X.TV0"), test::historyRecordBytes());
    fs::create_directory(dir.file("classe"));
    // The class "CM2" lists one student, whose own file is looked for beside it as the student's
    // name with the class name as extension: "ELEVEA.CM2".
    test::writeBytes(dir.file("classe/CM2.TCL"), test::classFileBytes({ "ELEVEA" }));
    s.platform.openPaths.push_back(dir.file("classe/CM2.TCL"));
    ASSERT_TRUE(openClass(ws));
    // The loop is made once the class is open, so that the preparation is the step that meets it.
    makeLinkLoop(dir.file("classe/ELEVEA.CM2"));
    // Taken just before the command and compared at the end: a refused preparation must add
    // nothing to the history.
    const Bytes history = test::readBytes(dir.file("X.TV0"));
    s.platform.answers.push_back(MessageAnswer::Yes);
    s.platform.messages.clear();
    prepareBrevet(ws);
    ASSERT_EQ(s.platform.messages.size(), 2u) << "the question, then the refusal";
    EXPECT_EQ(s.platform.messages[1].icon, MessageIcon::Error);
    // The card must still be available: its state may not change when the student's file could not
    // be written.
    EXPECT_EQ(fieldView(*c, FieldAvailability), "disponible");
    EXPECT_TRUE(fs::is_symlink(dir.file("classe/ELEVEA.CM2")));
    EXPECT_EQ(test::readBytes(dir.file("X.TV0")), history);
}

} // namespace
} // namespace tav
