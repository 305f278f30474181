// A card file opened with its offerers bank beside it: a new offerer given to a card from
// the menu, a search by offerers with the links of the bank, then quitting with the bank
// saved on the user's Yes.
#include "app/main_window.h"
#include "banks/offerer_bank.h"
#include "core/offerer_fixture.h"
#include "modal_helper.h"
#include "session/card_views.h"
#include "session/offerer_bank_commands.h"
#include "session/workspace.h"
#include "support/fake_platform.h"
#include "support/temp_dir.h"

#include <QAbstractButton>
#include <QAction>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

namespace tav {
namespace {

using namespace test;

TEST(OfferersEndToEnd, OfferersOfACardSearchWithLinksAndTheBankSavedAtTheEnd)
{
    TempDir dir;
    CardFileLayout fileLayout;
    fileLayout.header.offererBankName = "ecole.tmc";
    for (std::uint16_t i = 0; i < 4; ++i)
        fileLayout.cards.push_back(simpleCard(i, std::string("Brevet ") + static_cast<char>('A' + i)));
    fileLayout.offerers = { { "Mairie", 1 }, { "Club", 2 } };
    fileLayout.links = { { 1, 1, 1 }, { 2, 2, 2 } }; // A: Mairie, B: Club
    fileLayout.cards[0].offererLinks = fileLayout.cards[1].offererLinks = 1;
    fileLayout.write(dir.file("ecole.tvg"));
    writeBytes(dir.file("ecole.tmc"), bankBytes({ "Mairie", "Club", "Ecole" }));
    writeBytes(dir.file("ecole.tm0"), indexBytes({ { 1, 3 } })); // Mairie -> Ecole

    FakePlatform platform;
    auto *w = new MainWindow(&platform);
    w->show();
    Workspace &ws = w->workspace();
    platform.openPaths.push_back(dir.file("ecole.tvg"));
    w->dispatch(cmd::Open);
    ASSERT_EQ(ws.cards.cardCount, 4u);
    ASSERT_EQ(bankOfferers(ws).size(), 3u);
    EXPECT_FALSE(w->action(cmd::CardOfferers)->isEnabled()); // data-entry mode only

    // Card C gets "Ecole" from the reference list.
    w->dispatch(cmd::DataEntryMode);
    ws.cards.currentCard = CardList::nextSorted(CardList::nextSorted(ws.cards.firstSorted()));
    refreshEntryView(ws);
    ASSERT_TRUE(w->action(cmd::CardOfferers)->isEnabled());
    onNextModal([](QWidget *d) {
        auto *reference = d->findChild<QListWidget *>("102");
        ASSERT_NE(reference, nullptr);
        reference->setCurrentItem(reference->findItems("Ecole", Qt::MatchExactly).value(0));
        d->findChild<QAbstractButton *>("110")->click();
        d->findChild<QLineEdit *>("101")->setText(QStringLiteral("Piscine"));
        d->findChild<QAbstractButton *>("110")->click();
        d->findChild<QAbstractButton *>("1")->click();
    });
    w->action(cmd::CardOfferers)->trigger();
    EXPECT_EQ(offererNames(*ws.cards.currentCard), (std::vector<std::string> { "Ecole", "Piscine" }));
    EXPECT_TRUE(ws.cards.fileModified);
    EXPECT_TRUE(offererBankModified(ws));

    // Mairie with its links: the card of Mairie and the card of Ecole.
    onNextModal([](QWidget *d) {
        d->findChild<QLineEdit *>("101")->setText(QStringLiteral("Mairie"));
        d->findChild<QAbstractButton *>("110")->click();
        d->findChild<QAbstractButton *>("105")->click();
        d->findChild<QAbstractButton *>("1")->click();
    });
    w->action(cmd::SearchOfferers)->trigger();
    ASSERT_EQ(ws.cards.currentLevel, 1);
    EXPECT_EQ(ws.cards.levelCount[1], 2u);

    // Quitting: No for the card file, Yes for the bank.
    platform.answers = { MessageAnswer::No, MessageAnswer::Yes };
    EXPECT_TRUE(w->close());
    ASSERT_EQ(platform.messages.size(), 2u);
    EXPECT_EQ(platform.messages.at(1),
        (test::RecordedMessage { MessageOwner::MainWindow, "Enregistrer les modifications avant de quitter ?",
            "Offreurs", MessageIcon::Question, MessageButtons::YesNo }));
    EXPECT_EQ(bankFileNames(readBytes(dir.file("ecole.tmc"))),
        (std::vector<std::string> { "Mairie", "Club", "Ecole", "Piscine" }));
    EXPECT_EQ(
        indexFileLinks(readBytes(dir.file("ecole.tm0"))), (std::vector<std::pair<int, int>> { { 1, 3 } }));
    delete w;
}

// An offerer added from the menu while the bank's index cannot be written (a folder stands
// where it goes): Quitter and the window's frame both show the write error and leave the
// program running with the bank modified; once the index can be written, the frame closes.
TEST(OfferersEndToEnd, AFailedBankSaveKeepsTheProgramRunning)
{
    TempDir dir;
    CardFileLayout fileLayout;
    fileLayout.header.offererBankName = "ecole.tmc";
    fileLayout.cards.push_back(simpleCard(0, "Brevet A"));
    fileLayout.write(dir.file("ecole.tvg"));
    writeBytes(dir.file("ecole.tmc"), bankBytes({ "Mairie" }));

    FakePlatform platform;
    auto *w = new MainWindow(&platform);
    w->show();
    Workspace &ws = w->workspace();
    platform.openPaths.push_back(dir.file("ecole.tvg"));
    w->dispatch(cmd::Open);
    w->dispatch(cmd::DataEntryMode);
    onNextModal([](QWidget *d) {
        d->findChild<QLineEdit *>("101")->setText(QStringLiteral("Piscine"));
        d->findChild<QAbstractButton *>("110")->click();
        d->findChild<QAbstractButton *>("1")->click();
    });
    w->action(cmd::CardOfferers)->trigger();
    ASSERT_TRUE(offererBankModified(ws));
    std::filesystem::create_directory(dir.file("ecole.tm0"));

    const std::vector<std::pair<const char *, std::function<void()>>> closings = {
        { "Quitter", [&] { w->dispatch(cmd::Quit); } },
        { "cadre de la fenêtre", [&] { EXPECT_FALSE(w->close()); } },
    };
    for (const auto &[name, closeIt] : closings) {
        SCOPED_TRACE(name);
        platform.messages.clear();
        platform.answers = { MessageAnswer::No, MessageAnswer::Yes };
        closeIt();
        EXPECT_TRUE(platform.answers.empty());
        ASSERT_EQ(platform.messages.size(), 3u);
        EXPECT_EQ(platform.messages.at(2).caption, "Offreurs");
        EXPECT_EQ(platform.messages.at(2).icon, MessageIcon::Error);
        EXPECT_EQ(platform.messages.at(2).text.rfind("Enregistrement impossible\r\n", 0), 0u);
        EXPECT_TRUE(w->isVisible());
        EXPECT_TRUE(offererBankModified(ws));
        EXPECT_TRUE(ws.cards.fileModified); // its No dropped nothing
        EXPECT_EQ(bankFileNames(readBytes(dir.file("ecole.tmc"))), (std::vector<std::string> { "Mairie" }));
    }

    std::filesystem::remove(dir.file("ecole.tm0"));
    platform.answers = { MessageAnswer::No, MessageAnswer::Yes };
    EXPECT_TRUE(w->close());
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(
        bankFileNames(readBytes(dir.file("ecole.tmc"))), (std::vector<std::string> { "Mairie", "Piscine" }));
    delete w;
}

} // namespace
} // namespace tav
