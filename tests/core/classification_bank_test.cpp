/*
 * Checks how a classification bank, a file of 278-byte records, is found beside the card file,
 * read into the workspace and applied to the card header, the class pictures and the marks of the
 * cards. The tests write bank files in a temporary folder, load them directly or through the open,
 * new and choose commands, then look at the workspace and the recorded messages. A direct load
 * takes its folder from currentPath, so that is set first. Opening a card file applies the bank's
 * settings but leaves its sections unloaded; ensureClassificationBank brings them in afterwards.
 */
#include "classification_fixture.h"

#include "banks/classification_bank.h"
#include "session/classification_bank_commands.h"
#include "session/classification_commands.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include <sys/stat.h>

namespace tav {
namespace {

using test::BankLayout;
using test::CardFileLayout;
using test::ClassificationFixture;
using test::coteCard;

// The first line is shared with the read error expected for a folder in place of the bank; only
// the second line tells a wrong size from a failed read.
const std::string kBadStructure = "Chargement impossible\r\nStructure de fichier incompatible";

// A card file in the fixture's folder naming "stdclass.tcs": three cards, the first two
// with a mark (kinds 1 and 2), the last without; header colours and codes of an older bank.
CardFileLayout markedFile()
{
    CardFileLayout fileLayout;
    // Neither this colour nor the code Z occurs in the banks used with this card file, so finding
    // them after an open means the header was kept, and finding others means a bank replaced them.
    fileLayout.header.classColors[0] = 0x00111111;
    fileLayout.header.classCodes[0] = "Z";
    // Two different non-zero kinds show whether a bank's kind is put on both cards, and the zero
    // shows that a card without a mark is not given one.
    fileLayout.cards = { coteCard(0, "Chant", "   A1", 1), coteCard(1, "Herbier", "   S2", 2),
        coteCard(2, "Nage", "   A3", 0) };
    return fileLayout;
}

TEST(ClassificationBank, ClassCodesAreTheSmallestDistinctOneCharacterCodes)
{
    const struct
    {
        std::vector<std::string> sections;
        std::vector<std::string> classes;
    } cases[] = {
        { { "C Citoyennet\xE9", "A Arts", "AB Beaux-arts", "B Bricolage", "A Autre" }, { "A", "B", "C" } },
        // Codes compare as unsigned bytes: an accented capital comes after every ASCII letter.
        { { "\xC9 \xC9tudes", "b Petits", "Z Zoologie", "1 Un" }, { "1", "Z", "b", "\xC9" } },
        { {}, {} },
    };
    // In the first case AB has a two-character code and the second A repeats a code, so five
    // sections give three classes, while the entry count still covers all five. The last case is a
    // bank holding the settings record alone: it loads, with no class.
    for (const auto &c : cases) {
        ClassificationFixture f;
        f.ws.currentPath = f.dir.file("fiches.tvg");
        BankLayout { 1, {}, {}, c.sections }.write(f.dir.file("stdclass.tcs"));
        ASSERT_TRUE(loadClassificationBank(f.ws));
        EXPECT_EQ(f.classCodes(), c.classes);
        EXPECT_EQ(f.ws.banks.classification.entries.size(), c.sections.size());
    }
}

TEST(ClassificationBank, SixteenSlotsKeepTheSixteenSmallestCodes)
{
    HeaderRecord header;
    // B to Q is exactly sixteen letters, so the slots are full, with one smaller letter left to
    // try (A) and larger ones beyond Q.
    for (char c = 'B'; c <= 'Q'; ++c)
        addClassCode(header, c);
    ASSERT_EQ(std::string(fixedText(header.classCodes[15])), "Q");
    addClassCode(header, 'Z'); // greater than the sixteen stored: not a class
    EXPECT_EQ(std::string(fixedText(header.classCodes[15])), "Q");
    // A sorts before the whole table: every code moves up one slot and Q, the greatest, drops out.
    addClassCode(header, 'A');
    std::string all;
    for (const auto &slot : header.classCodes)
        all += std::string(fixedText(slot));
    EXPECT_EQ(all, "ABCDEFGHIJKLMNOP");
    // With the table full, storing H twice would push P out, so the unchanged string shows that a
    // duplicate is dropped before anything moves.
    addClassCode(header, 'H'); // already there
    all.clear();
    for (const auto &slot : header.classCodes)
        all += std::string(fixedText(slot));
    EXPECT_EQ(all, "ABCDEFGHIJKLMNOP");
}

TEST(ClassificationBank, LoadKeepsSettingsEntriesAndColours)
{
    ClassificationFixture f;
    f.ws.currentPath = f.dir.file("fiches.tvg");
    BankLayout bank { 2, { 0x000000FF, 0x0000FF00 }, {},
        { "A Arts", "AB Beaux-arts", "S Sciences", "SB Biologie" } };
    bank.write(f.dir.file("stdclass.tcs"));
    ASSERT_TRUE(loadClassificationBank(f.ws));
    EXPECT_TRUE(f.ws.banks.classificationLoaded);
    EXPECT_EQ(f.ws.banks.classification.entries.size(), 4u);
    EXPECT_EQ(f.ws.banks.classification.settings.markKind, 2);
    EXPECT_EQ(f.ws.banks.markKind, 2);
    // One settings record and four sections: 5 x 278 = 1390 bytes.
    EXPECT_EQ(f.ws.banks.classificationFileSize, 278u * 5);
    EXPECT_EQ(f.ws.cards.header->classColors[0], 0x000000FFu);
    EXPECT_EQ(f.ws.cards.header->classColors[1], 0x0000FF00u);
    // AB and SB are kept as entries but take no slot, their codes being two characters long.
    EXPECT_EQ(f.classCodes(), (std::vector<std::string> { "A", "S" }));
    EXPECT_TRUE(f.platform.messages.empty());
}

TEST(ClassificationBank, ABankOfAWrongSizeIsRefusedAndTheLoadedOneStays)
{
    ClassificationFixture f;
    f.ws.currentPath = f.dir.file("fiches.tvg");
    BankLayout { 1, {}, {}, { "A Arts" } }.write(f.dir.file("stdclass.tcs"));
    ASSERT_TRUE(loadClassificationBank(f.ws));

    // Kind, section count and codes all differ from the loaded bank, so even a partial replacement
    // would show in the checks below.
    test::Bytes bytes = BankLayout { 2, {}, {}, { "B B", "C C", "D D", "E E" } }.bytes();
    // 1391 bytes is not a whole number of 278-byte records, and that alone makes the file
    // unacceptable.
    bytes.push_back(0);
    ASSERT_EQ(bytes.size(), 278u * 5 + 1);
    test::writeBytes(f.dir.file("stdclass.tcs"), bytes);
    EXPECT_FALSE(loadClassificationBank(f.ws));
    ASSERT_EQ(f.platform.messages.size(), 1u);
    EXPECT_EQ(f.platform.messages.at(0),
        (test::RecordedMessage { MessageOwner::MainWindow, kBadStructure, f.dir.file("stdclass.tcs"),
            MessageIcon::Error, MessageButtons::Ok }));
    EXPECT_EQ(f.ws.banks.classification.entries.size(), 1u);
    EXPECT_EQ(f.classCodes(), (std::vector<std::string> { "A" }));
}

TEST(ClassificationBank, AMissingBankIsSilentAndANewFileLooksInTheCurrentFolder)
{
    ClassificationFixture f;
    ASSERT_EQ(f.ws.currentPath, kNewFileName);
    // A new file has no folder of its own, so the path is relative and depends on the current
    // folder of the process. The failed load below therefore needs a working folder without a
    // stdclass.tcs.
    EXPECT_EQ(classificationBankPath(f.ws), "stdclass.tcs");
    EXPECT_FALSE(loadClassificationBank(f.ws));
    EXPECT_FALSE(applyClassificationSettings(f.ws, false));
    EXPECT_TRUE(f.platform.messages.empty());
    EXPECT_FALSE(f.ws.banks.classificationLoaded);

    // The same bank in the current folder is the one a new card file uses.
    const auto previous = std::filesystem::current_path();
    // The current folder belongs to the whole process: it is put back right after the load, before
    // the result is checked, so that later tests do not run from a temporary folder.
    std::filesystem::current_path(f.dir.path());
    BankLayout { 1, {}, {}, { "A Arts" } }.write("stdclass.tcs");
    const bool loaded = loadClassificationBank(f.ws);
    std::filesystem::current_path(previous);
    EXPECT_TRUE(loaded);
    EXPECT_EQ(f.classCodes(), (std::vector<std::string> { "A" }));
}

TEST(ClassificationBank, BankAndPictureNamesMustBePlainFileNames)
{
    ClassificationFixture f;
    std::filesystem::create_directory(f.dir.file("autre"));
    // The card file sits one level down, so that the bank written in the parent folder really
    // exists and "../stdclass.tcs" would reach it if the name were followed.
    f.ws.currentPath = f.dir.file("autre/fiches.tvg");
    BankLayout { 1, {}, {}, { "A Arts" } }.write(f.dir.file("stdclass.tcs"));
    BankLayout { 1, {}, {}, { "A Arts" } }.write(f.dir.file("autre/sub.tcs"));
    // The backslash name is refused as well, although sub.tcs lies in the card file's own folder:
    // a separator of either style makes the path empty, and an empty path makes both the load and
    // the settings fail.
    for (const char *name : { "../stdclass.tcs", "..", "x/../../stdclass.tcs", "\\sub.tcs" }) {
        setFixedText(f.ws.cards.header->classificationBankName, name);
        EXPECT_EQ(classificationBankPath(f.ws), "") << name;
        EXPECT_FALSE(loadClassificationBank(f.ws)) << name;
        EXPECT_FALSE(applyClassificationSettings(f.ws, false)) << name;
    }
    EXPECT_FALSE(f.ws.banks.classificationLoaded);

    // Pictures: a plain name is read from the bank's folder, a name with a folder is none.
    test::writeBytes(f.dir.file("autre/arts.bmp"), test::tinyPicture());
    // This is a valid picture in the parent folder, so slot 1 can stay empty only because its name
    // holds a folder.
    test::writeBytes(f.dir.file("sci.bmp"), test::tinyPicture());
    std::filesystem::create_directory(f.dir.file("autre/dossier.bmp"));
    // Slots 0 to 3 hold a plain name, a name with a folder, a directory and a missing file. The
    // last three leave their slot empty without making the load of the bank fail.
    BankLayout { 2, {}, { "arts.bmp", "../sci.bmp", "dossier.bmp", "absent.bmp" }, { "A Arts" } }.write(
        f.dir.file("autre/sub.tcs"));
    setFixedText(f.ws.cards.header->classificationBankName, "sub.tcs");
    ASSERT_TRUE(loadClassificationBank(f.ws));
    EXPECT_TRUE(f.ws.banks.classPictures[0].has_value());
    EXPECT_EQ(f.ws.banks.classPictures[0]->width, 2);
    EXPECT_FALSE(f.ws.banks.classPictures[1].has_value());
    EXPECT_FALSE(f.ws.banks.classPictures[2].has_value());
    EXPECT_FALSE(f.ws.banks.classPictures[3].has_value());
}

TEST(ClassificationBank, OpenAppliesTheBankSettingsWithoutKeepingTheSections)
{
    ClassificationFixture f;
    // The sections are out of order on purpose: the codes come out as A, S, while the colours keep
    // their slot numbers, so the first colour goes with A and not with S, the first section of the
    // file.
    BankLayout {
        2, { 0x000000C0, 0x0000C000 }, { "arts.bmp" }, { "S Sciences", "A Arts", "AB Beaux-arts" }
    }.write(f.dir.file("stdclass.tcs"));
    test::writeBytes(f.dir.file("arts.bmp"), test::tinyPicture());
    // A bank loaded for the file open before goes with it.
    f.ws.currentPath = f.dir.file("ancien.tvg");
    // No card file of that name is written; the load uses only the folder part of the path.
    ASSERT_TRUE(loadClassificationBank(f.ws));

    f.open(markedFile());
    ASSERT_EQ(f.ws.currentPath, f.dir.file("fiches.tvg"));
    EXPECT_FALSE(f.ws.banks.classificationLoaded);
    EXPECT_TRUE(f.ws.banks.classification.entries.empty());
    EXPECT_EQ(f.classCodes(), (std::vector<std::string> { "A", "S" }));
    EXPECT_EQ(f.ws.cards.header->classColors[0], 0x000000C0u);
    EXPECT_EQ(f.ws.cards.header->classColors[1], 0x0000C000u);
    EXPECT_TRUE(f.ws.banks.classPictures[0].has_value());
    EXPECT_TRUE(f.ws.banks.markAreaStale);
    std::vector<int> kinds;
    for (const CardRecord *c : f.ws.cards.cards())
        kinds.push_back(c->markKind);
    // The saved kinds 1, 2, 0 become 2, 2, 0: the bank's kind replaces each non-zero mark and zero
    // stays.
    EXPECT_EQ(kinds, (std::vector<int> { 2, 2, 0 }));

    // The sections come when a command needs them.
    ensureClassificationBank(f.ws);
    EXPECT_EQ(f.ws.banks.classification.entries.size(), 3u);
}

TEST(ClassificationBank, OpenWithoutItsBankKeepsTheSavedColoursAndCodes)
{
    ClassificationFixture f;
    f.open(markedFile());
    ASSERT_EQ(f.ws.currentPath, f.dir.file("fiches.tvg"));
    EXPECT_EQ(f.classCodes(), (std::vector<std::string> { "Z" }));
    EXPECT_EQ(f.ws.cards.header->classColors[0], 0x00111111u);
    // Without a bank read, the marks stay as saved (the card shown first is recomputed from
    // the saved codes, the others are untouched).
    EXPECT_EQ(CardList::nextInFile(f.ws.cards.firstCard())->markKind, 2);
    EXPECT_TRUE(f.platform.messages.empty());
}

TEST(ClassificationBank, TheClassPicturesGoWithTheCardListAndTheBankStaysAfterNew)
{
    ClassificationFixture f;
    BankLayout { 2, {}, { "arts.bmp" }, { "A Arts" } }.write(f.dir.file("stdclass.tcs"));
    test::writeBytes(f.dir.file("arts.bmp"), test::tinyPicture());
    f.open(markedFile());
    ASSERT_TRUE(f.ws.banks.classPictures[0].has_value());
    // The open has applied the settings only, so the sections must be loaded here for the test to
    // show that they outlive the new file.
    ensureClassificationBank(f.ws);
    ASSERT_TRUE(f.ws.banks.classificationLoaded);

    newCardFile(f.ws);
    EXPECT_EQ(f.ws.currentPath, kNewFileName);
    EXPECT_FALSE(f.ws.banks.classPictures[0].has_value());
    EXPECT_TRUE(f.ws.banks.classificationLoaded);
    EXPECT_EQ(f.ws.banks.classification.entries.size(), 1u);
    EXPECT_EQ(std::string(fixedText(f.ws.cards.header->classificationBankName)), "stdclass.tcs");
}

TEST(ClassificationBank, ChoosingABankLoadsItAndMarksTheCardsThatHaveAMark)
{
    ClassificationFixture f;
    BankLayout { 1, {}, {}, { "A Arts" } }.write(f.dir.file("stdclass.tcs"));
    BankLayout { 2, { 0x00FF0000 }, {}, { "A Arts", "S Sciences" } }.write(f.dir.file("Images.tcs"));
    // A file with another extension, which the list offered to the user must leave out.
    test::writeBytes(f.dir.file("notes.txt"), { 1 });
    f.open(markedFile());
    // Cleared after the open so that the flag checked at the end can come only from the choice.
    f.ws.cards.fileModified = false;

    // A name typed in another letter case than the file on disk is accepted.
    f.classificationDialogs.bankFileAnswers = { std::string("IMAGES.TCS") };
    chooseClassificationBank(f.ws);
    EXPECT_EQ(f.classificationDialogs.chooserFolder, f.dir.path().string());
    std::vector<std::string> names = f.classificationDialogs.chooserNames;
    // A folder is listed in no guaranteed order, so the names are sorted before they are compared.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string> { "Images.tcs", "stdclass.tcs" }));
    // The header keeps the name as typed, not as spelled on disk, so a later load from it must
    // also match names without regard to letter case.
    EXPECT_EQ(std::string(fixedText(f.ws.cards.header->classificationBankName)), "IMAGES.TCS");
    EXPECT_TRUE(f.ws.banks.classificationLoaded);
    EXPECT_EQ(f.ws.banks.classification.entries.size(), 2u);
    EXPECT_EQ(f.ws.cards.header->classColors[0], 0x00FF0000u);
    std::vector<int> kinds;
    for (const CardRecord *c : f.ws.cards.cards())
        kinds.push_back(c->markKind);
    // The open put kind 1 of stdclass.tcs on the marked cards, giving 1, 1, 0; the chosen bank
    // turns that into 2, 2, 0.
    EXPECT_EQ(kinds, (std::vector<int> { 2, 2, 0 }));
    EXPECT_TRUE(f.ws.cards.fileModified);
}

TEST(ClassificationBank, ChoosingNothingOrANameOutsideTheListChangesNothing)
{
    // In turn: a cancelled dialog, a bank that does not exist, an existing bank named through a
    // folder, and an existing file that is not a bank. Each answer gets a fresh fixture, so no
    // state carries over.
    for (const auto &answer : { std::optional<std::string>(), std::optional<std::string>("autre.tcs"),
             std::optional<std::string>("../stdclass.tcs"), std::optional<std::string>("notes.txt") }) {
        ClassificationFixture f;
        BankLayout { 1, {}, {}, { "A Arts" } }.write(f.dir.file("stdclass.tcs"));
        test::writeBytes(f.dir.file("notes.txt"), { 1 });
        f.open(markedFile());
        f.ws.cards.fileModified = false;
        f.classificationDialogs.bankFileAnswers = { answer };
        chooseClassificationBank(f.ws);
        EXPECT_EQ(std::string(fixedText(f.ws.cards.header->classificationBankName)), "stdclass.tcs");
        EXPECT_FALSE(f.ws.banks.classificationLoaded);
        EXPECT_FALSE(f.ws.cards.fileModified);
    }
}

TEST(ClassificationBank, ChoosingADamagedBankKeepsItsNameAndReportsItOnce)
{
    ClassificationFixture f;
    BankLayout { 1, {}, {}, { "A Arts" } }.write(f.dir.file("stdclass.tcs"));
    test::Bytes damaged = BankLayout { 2, {}, {}, { "A Arts" } }.bytes();
    // One byte short of two records: 555 bytes instead of 556.
    damaged.pop_back();
    test::writeBytes(f.dir.file("abime.tcs"), damaged);
    f.open(markedFile());
    f.classificationDialogs.bankFileAnswers = { std::string("abime.tcs") };
    chooseClassificationBank(f.ws);
    EXPECT_EQ(std::string(fixedText(f.ws.cards.header->classificationBankName)), "abime.tcs");
    ASSERT_EQ(f.platform.messages.size(), 1u);
    EXPECT_EQ(f.platform.messages.at(0),
        (test::RecordedMessage { MessageOwner::MainWindow, kBadStructure, f.dir.file("abime.tcs"),
            MessageIcon::Error, MessageButtons::Ok }));
    // This card was saved with kind 2 and got 1 from stdclass.tcs at the open. The damaged bank
    // carries 2, so a 1 here shows that none of its settings were applied.
    EXPECT_EQ(CardList::nextInFile(f.ws.cards.firstCard())->markKind, 1); // the marks of the bank before stay
    EXPECT_TRUE(f.ws.cards.fileModified);
}

TEST(ClassificationBank, ConfigurationOfANewFileNamesTheDefaultBanks)
{
    ClassificationFixture f;
    // No bank exists on disk here: the names shown come from the new card list built by the
    // fixture, and showing them does not mark the file as modified.
    showBankConfiguration(f.ws);
    ASSERT_EQ(f.classificationDialogs.runs, (std::vector<std::string> { "configuration" }));
    EXPECT_EQ(f.classificationDialogs.configurationOfferers, "stdmcle.tmc");
    EXPECT_EQ(f.classificationDialogs.configurationClassification, "stdclass.tcs");
    EXPECT_FALSE(f.ws.cards.fileModified);
}

TEST(ClassificationBank, AFolderOrAPipeInPlaceOfTheBankIsAnErrorNotAWait)
{
    ClassificationFixture f;
    f.ws.currentPath = f.dir.file("fiches.tvg");
    // A directory can be found under the bank's name but not read as a file, hence a read error
    // instead of the silence kept for a missing bank.
    std::filesystem::create_directory(f.dir.file("stdclass.tcs"));
    EXPECT_FALSE(loadClassificationBank(f.ws));
    EXPECT_FALSE(f.ws.banks.classificationLoaded);
    ASSERT_EQ(f.platform.messages.size(), 1u);
    EXPECT_EQ(f.platform.messages.at(0),
        (test::RecordedMessage { MessageOwner::MainWindow, "Chargement impossible\r\nErreur de lecture",
            f.dir.file("stdclass.tcs"), MessageIcon::Error, MessageButtons::Ok }));

    setFixedText(f.ws.cards.header->classificationBankName, "tube.tcs");
    // Opening a pipe for reading normally blocks until a writer appears, and none ever does here,
    // so a plain open would hang the test. Mode 0600 gives the owner access, which rules out
    // permissions as the cause of the refusal.
    ASSERT_EQ(::mkfifo(f.dir.file("tube.tcs").c_str(), 0600), 0);
    EXPECT_FALSE(loadClassificationBank(f.ws));
    EXPECT_FALSE(applyClassificationSettings(f.ws, false));
    EXPECT_FALSE(f.ws.banks.classificationLoaded);
}

} // namespace
} // namespace tav
