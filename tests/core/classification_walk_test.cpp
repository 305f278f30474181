/*
 * Drives the two walks through a classification directly, then runs the commands that open them as
 * dialogs. A walk lists the sections one character deeper than the current code; choosing one
 * extends the code, and choosing a level shortens it and restores the earlier list. The command
 * tests replace the dialog with a script that works on the walk and returns true for OK or false
 * for cancel. What reaches the card and the header is checked after the command returns.
 */
#include "classification_fixture.h"

#include "banks/classification_bank.h"
#include "banks/classification_walk.h"
#include "cards/sort_order.h"
#include "session/card_views.h"
#include "session/classification_bank_commands.h"
#include "session/classification_commands.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace tav {
namespace {

using test::BankLayout;
using test::CardFileLayout;
using test::ClassificationFixture;
using test::coteCard;

// The first blank separates code from title, so "AB Beaux-arts" gives "AB" and "Beaux-arts". A
// text without a blank would become both code and title, because npos + 1 wraps to 0.
std::vector<ClassificationEntry> entries(const std::vector<std::string> &texts)
{
    std::vector<ClassificationEntry> out(texts.size());
    for (std::size_t i = 0; i < texts.size(); ++i) {
        const std::size_t blank = texts[i].find(' ');
        setSection(out[i], texts[i].substr(0, blank), texts[i].substr(blank + 1));
    }
    return out;
}

// The sections the list box shows, in its order (the tests' texts sort alike by bytes).
std::vector<std::string> shown(const SectionWalk &walk)
{
    // The views are copied into strings, so the result does not depend on the walk staying
    // unchanged.
    std::vector<std::string> out;
    for (std::string_view t : walk.listSections())
        out.emplace_back(t);
    std::sort(out.begin(), out.end());
    return out;
}

// Chooses the section whose text is `text` as the user would in the sorted list.
void choose(CotationWalk &walk, const std::string &text)
{
    // The index passed on is the position in the sorted list, not in the bank. An unknown text
    // fails the test here and returns before the walk is touched.
    const std::vector<std::string> list = shown(walk);
    const auto it = std::find(list.begin(), list.end(), text);
    ASSERT_NE(it, list.end()) << text;
    walk.chooseSection(static_cast<int>(it - list.begin()), *it);
}

// The edit text is a fixed 30 characters. A longer argument would make the unsigned subtraction
// wrap, so keep it within 30.
std::string padded(const std::string &text)
{
    return text + std::string(30 - text.size(), ' ');
}

TEST(CotationWalk, PlacesTheCodeAtTheRangAndGoesBackByLevel)
{
    const auto bank = entries(test::artsAndSciences());
    // Rang 5 is index 4, which leaves index 3 blank between "796" and the code.
    CotationWalk walk(bank, "796", 5);
    EXPECT_EQ(walk.coteText(), padded("796"));
    EXPECT_EQ(shown(walk), (std::vector<std::string> { "A Arts", "S Sciences" }));

    choose(walk, "A Arts");
    choose(walk, "AB Beaux-arts");
    EXPECT_EQ(walk.coteText(), padded("796 AB"));
    EXPECT_EQ(walk.levels(), (std::vector<std::string> { "Niveau 1", "Niveau 2" }));
    EXPECT_EQ(shown(walk), (std::vector<std::string> { "ABP Peinture" }));
    EXPECT_EQ(walk.cote(), "796 AB");
    // The pick counts the classes from 1: A is 1 and S, chosen further down, is 2. Deeper choices
    // do not change it.
    EXPECT_EQ(walk.classPick(), 1);
    EXPECT_EQ(walk.rang(), 5);

    // Back to depth 2: the depth-2 character is blank again, the sections under A come back.
    walk.chooseLevel(1);
    EXPECT_EQ(walk.coteText(), padded("796 A"));
    EXPECT_EQ(walk.levels(), (std::vector<std::string> { "Niveau 1" }));
    EXPECT_EQ(shown(walk), (std::vector<std::string> { "AB Beaux-arts", "AM Musique" }));
    EXPECT_EQ(walk.cote(), "796 A");

    // Back to depth 1: the whole code is blank, the classes are listed again.
    walk.chooseLevel(0);
    EXPECT_EQ(walk.coteText(), padded("796"));
    EXPECT_TRUE(walk.levels().empty());
    EXPECT_EQ(shown(walk), (std::vector<std::string> { "A Arts", "S Sciences" }));
    choose(walk, "S Sciences");
    EXPECT_EQ(walk.classPick(), 2);
    EXPECT_EQ(walk.cote(), "796 S");
}

TEST(CotationWalk, TheRangStaysWithinOneAndTwentyAndAppliesToTheNextSection)
{
    const auto bank = entries(test::artsAndSciences());
    // Rang down raises the number and rang up lowers it, so 20 and 1 are the ends where each
    // stops.
    CotationWalk top(bank, "", 20);
    top.rangDown();
    EXPECT_EQ(top.rang(), 20);
    CotationWalk bottom(bank, "", 1);
    bottom.rangUp();
    EXPECT_EQ(bottom.rang(), 1);

    // At Rang 1 the "A" overwrites the X and leaves the Y. Two steps down give Rang 3, where the
    // next choice writes its whole code "AB" after the "AY" already there.
    CotationWalk walk(bank, "XY", 1);
    choose(walk, "A Arts");
    EXPECT_EQ(walk.cote(), "AY");
    walk.rangDown();
    walk.rangDown();
    EXPECT_EQ(walk.cote(), "AY"); // what is written does not move
    choose(walk, "AB Beaux-arts");
    EXPECT_EQ(walk.cote(), "AYAB");
}

TEST(CotationWalk, ACoteReachingPastTwentyCharactersIsCutToTwenty)
{
    const auto bank = entries({ "A Arts", "AB Beaux-arts", "ABP Peinture" });
    // From Rang 19 the code "ABP" covers characters 19 to 21. The edit text holds all three, but
    // the cote keeps 20 characters and loses the P.
    CotationWalk walk(bank, "", 19);
    choose(walk, "A Arts");
    choose(walk, "AB Beaux-arts");
    choose(walk, "ABP Peinture");
    EXPECT_EQ(walk.coteText().substr(18, 3), "ABP");
    EXPECT_EQ(walk.cote(), std::string(18, ' ') + "AB");
    EXPECT_EQ(walk.cote().size(), 20u);
}

TEST(CodeWalk, BuildsACodeAndGoesBackByLevel)
{
    const auto bank = entries(test::artsAndSciences());
    // This walk has no surrounding cote and no Rang: its text is the bare code, empty again at
    // level 0.
    CodeWalk walk(bank);
    walk.chooseSection("A Arts");
    walk.chooseSection("AB Beaux-arts");
    EXPECT_EQ(walk.codeText(), "AB");
    EXPECT_EQ(shown(walk), (std::vector<std::string> { "ABP Peinture" }));
    walk.chooseLevel(1);
    EXPECT_EQ(walk.result(), "A");
    EXPECT_EQ(walk.levels(), (std::vector<std::string> { "Niveau 1" }));
    EXPECT_EQ(shown(walk), (std::vector<std::string> { "AB Beaux-arts", "AM Musique" }));
    walk.chooseLevel(0);
    EXPECT_EQ(walk.result(), "");
    EXPECT_EQ(shown(walk), (std::vector<std::string> { "A Arts", "S Sciences" }));
}

// A file whose current card has the Cote 796, a Rang of 5, the bank beside it.
struct ClassifyFixture : ClassificationFixture
{
    // The bank is written before the card file is opened. Both flags are cleared last, so that a
    // flag found set later comes from the command under test.
    explicit ClassifyFixture(std::vector<std::uint8_t> sortKeys = {})
    {
        BankLayout { 1, { 0x000000FF, 0x00FF0000 }, {}, test::artsAndSciences() }.write(
            dir.file("stdclass.tcs"));
        CardFileLayout fileLayout;
        fileLayout.header.markCharPos = 5;
        fileLayout.header.sortKeys = std::move(sortKeys);
        fileLayout.cards = { coteCard(0, "Chant", "796"), coteCard(1, "Herbier", "ZZZ") };
        open(fileLayout);
        ws.cards.fileModified = false;
        ws.cards.orderDirty = false;
    }
    // Follows the current card at each call, so it must not be used when there is none.
    CardRecord &card() { return *ws.cards.currentCard; }
};

TEST(ClassifyCard, OkStoresTheCoteTheClassAndTheRang)
{
    ClassifyFixture f;
    ASSERT_EQ(fieldView(f.card(), FieldClassCode), "796");
    // The walk starts from the Rang of the header. One step down and one up bring it back to 5,
    // the value expected in the header afterwards.
    f.classificationDialogs.cotationScript = [](CotationWalk &walk) {
        EXPECT_EQ(walk.rang(), 5);
        walk.rangDown();
        walk.rangUp();
        choose(walk, "A Arts");
        choose(walk, "AB Beaux-arts");
        return true;
    };
    classifyCard(f.ws);
    EXPECT_EQ(fieldView(f.card(), FieldClassCode), "796 AB");
    // The card counts classes from 0, so the first class, pick 1 in the walk, is stored as 0.
    EXPECT_EQ(f.card().classIndex, 0);
    EXPECT_EQ(f.card().markKind, 1);
    EXPECT_EQ(f.ws.cards.header->markCharPos, 5);
    EXPECT_TRUE(f.ws.cards.fileModified);
    EXPECT_FALSE(f.ws.cards.orderDirty); // the Cote is not a sort key
    // The bank's sections were loaded for the dialog.
    EXPECT_TRUE(f.ws.banks.classificationLoaded);
}

TEST(ClassifyCard, AnEmptyCoteStaysEmptyButTheRangIsStored)
{
    ClassifyFixture f;
    setFieldText(f.card(), FieldClassCode, "");
    f.classificationDialogs.cotationScript = [](CotationWalk &walk) {
        walk.rangUp();
        walk.rangUp();
        return true;
    };
    classifyCard(f.ws);
    EXPECT_EQ(fieldView(f.card(), FieldClassCode), "");
    EXPECT_EQ(f.card().markKind, 0);
    // Two steps up from 5. The Rang belongs to the header and is stored even though no section was
    // chosen.
    EXPECT_EQ(f.ws.cards.header->markCharPos, 3);
}

TEST(ClassifyCard, AnnulerChangesNothingNotEvenTheRang)
{
    ClassifyFixture f;
    // The script changes both the Rang and the cote before it cancels, so each would show if it
    // leaked out of the walk.
    f.classificationDialogs.cotationScript = [](CotationWalk &walk) {
        walk.rangDown();
        choose(walk, "S Sciences");
        return false;
    };
    classifyCard(f.ws);
    EXPECT_EQ(fieldView(f.card(), FieldClassCode), "796");
    EXPECT_EQ(f.ws.cards.header->markCharPos, 5);
    EXPECT_FALSE(f.ws.cards.fileModified);
}

TEST(ClassifyCard, WithTheCoteAsSortKeyTheCardIsReplacedAtTheNextCommit)
{
    // Sort key 2 is the Cote here, so a changed cote also marks the order as dirty.
    ClassifyFixture f({ 2 });
    enterDataEntryMode(f.ws);
    ASSERT_EQ(fieldView(*f.ws.cards.firstSorted(), FieldClassCode), "796");
    f.classificationDialogs.cotationScript = [](CotationWalk &walk) {
        walk.rangUp();
        walk.rangUp();
        walk.rangUp();
        walk.rangUp(); // Rang 1: the code replaces the first character
        choose(walk, "S Sciences");
        return true;
    };
    classifyCard(f.ws);
    EXPECT_EQ(fieldView(f.card(), FieldClassCode), "S96");
    EXPECT_TRUE(f.ws.cards.orderDirty);
    // The sorted list is put right by the commit, not by the classification itself. "S96" sorts
    // before "ZZZ", so the card is still first.
    commitEdits(f.ws);
    EXPECT_EQ(fieldView(*f.ws.cards.firstSorted(), FieldClassCode), "S96");
    EXPECT_EQ(fieldView(*CardList::nextSorted(f.ws.cards.firstSorted()), FieldClassCode), "ZZZ");
}

TEST(ClassifyCard, WithoutABankTheCoteShownIsStoredAndTheMarkKindStays)
{
    ClassificationFixture f;
    CardFileLayout fileLayout;
    fileLayout.cards = { coteCard(0, "Chant", "796", 2), coteCard(1, "Nage", "ZZZ") };
    f.open(fileLayout);
    f.classificationDialogs.cotationScript = [](CotationWalk &walk) {
        // With no bank file the dialog still runs, but there is nothing to choose. Only the Rang
        // can change, and that alone marks the file as modified.
        EXPECT_TRUE(walk.listSections().empty());
        walk.rangDown();
        return true;
    };
    classifyCard(f.ws);
    EXPECT_EQ(fieldView(*f.ws.cards.currentCard, FieldClassCode), "796");
    EXPECT_EQ(f.ws.cards.header->markCharPos, 5);
    EXPECT_TRUE(f.ws.cards.fileModified);
}

TEST(PickClassificationCode, AnswersTheCodeBuiltOrNothing)
{
    ClassifyFixture f;
    // Loads the bank first so that the scripted walks find their sections.
    ensureClassificationBank(f.ws);
    f.classificationDialogs.pickCodeScript = [](CodeWalk &walk) {
        walk.chooseSection("A Arts");
        walk.chooseSection("AB Beaux-arts");
        walk.chooseLevel(1);
        return true;
    };
    EXPECT_EQ(pickClassificationCode(f.ws), std::optional<std::string>("A"));
    // OK without a section leaves the code empty, and that gives the same answer as a cancel.
    f.classificationDialogs.pickCodeScript = [](CodeWalk &) { return true; };
    EXPECT_EQ(pickClassificationCode(f.ws), std::nullopt);
    f.classificationDialogs.pickCodeScript = [](CodeWalk &walk) {
        walk.chooseSection("S Sciences");
        return false;
    };
    EXPECT_EQ(pickClassificationCode(f.ws), std::nullopt);
}

} // namespace
} // namespace tav
