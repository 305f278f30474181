// A teacher's morning: a card file and the class CM2 opened, brevets prepared for two
// students, one validated, then the selection narrowed by class and by a word of the title.
#include "app/client_area.h"
#include "app/main_window.h"
#include "app/selection_indicator.h"
#include "modal_helper.h"
#include "session/brevet_history_commands.h"
#include "session/workspace.h"
#include "students/brevet_history.h"
#include "support/fake_platform.h"
#include "support/fixtures.h"
#include "support/temp_dir.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

namespace tav {
namespace {

using namespace test;

// Writes the three files the test opens: four cards, a history file with one blank record per card
// in the same order, and a class of two students.
void writeCardFile(const TempDir &dir)
{
    const char *titles[] = { "Lire un album", "Nager 25 m", "Lire \xE0 haute voix", "Calcul mental" };
    HeaderLayout header;
    header.historyFileName = "ecole.tv0";
    Bytes file = headerBytes(header);
    Bytes history;
    for (int i = 0; i < 4; ++i) {
        CardLayout card;
        // The sequence number counts from 0, but ranks and history record numbers count from 1:
        // the third card, i = 2, gets 2, 3 and 3.
        card.sequenceNo = static_cast<std::uint16_t>(i);
        card.levelRank[0] = static_cast<std::uint16_t>(i + 1);
        card.fileRecordNo = static_cast<std::uint16_t>(i + 1);
        card.fields = { { FieldNumber, "     " + std::to_string(i + 1) }, { FieldTitle, titles[i] },
            { FieldCount, "1" }, { FieldAvailability, "disponible" }, { FieldYear, "2026" } };
        // The listed flags are set on the first card only.
        if (i == 0) {
            card.listedFlag[FieldAvailability] = 1;
            card.listedFlag[FieldYear] = 1;
        }
        Bytes b = cardBytes(card);
        file.insert(file.end(), b.begin(), b.end());
        Bytes h = historyRecordBytes();
        history.insert(history.end(), h.begin(), h.end());
    }
    writeBytes(dir.file("ecole.tvg"), file);
    writeBytes(dir.file("ecole.tv0"), history);
    // Two names of 13 bytes each, at offsets 0 and 13. The buffer starts filled with zeros, which
    // end and pad the six-letter names.
    Bytes cls(26, 0);
    putText(cls, 0, "ELEVEA");
    putText(cls, 13, "ELEVEB");
    writeBytes(dir.file("CM2.TCL"), cls);
}

// Copies the field out of the current card, so the result stays valid when another card becomes
// current. A card must be current.
std::string title(const Workspace &ws)
{
    return std::string(fieldView(*ws.cards.currentCard, FieldTitle));
}

// One long scenario in which each step relies on the state left by the one before: the current
// card, the current student and the files on disk. The order cannot be changed freely.
TEST(StudentsAndSearchEndToEnd, PrepareValidateThenSearchByClassAndTitleWord)
{
    TempDir dir;
    writeCardFile(dir);
    // Declared before the window, which keeps working with it until it is destroyed.
    FakePlatform platform;
    MainWindow w(&platform);
    w.show();
    Workspace &ws = w.workspace();

    // The fake platform answers the file dialog from this queue, so the path goes in before the
    // command that asks for it.
    platform.openPaths.push_back(dir.file("ecole.tvg"));
    w.dispatch(cmd::Open);
    ASSERT_EQ(ws.cards.cardCount, 4u);
    EXPECT_FALSE(w.button(cmd::Prepared)->isEnabled()); // no class yet
    platform.openPaths.push_back(dir.file("CM2.TCL"));
    w.dispatch(cmd::OpenClass);
    // The class name comes from the file name CM2.TCL, and the first student of the file becomes
    // current.
    EXPECT_EQ(w.clientArea()->shownText(StatusBox::Class), QString("Classe : CM2  "));
    EXPECT_EQ(w.clientArea()->shownText(StatusBox::Student), QString::fromUtf8("Elève : ELEVEA"));
    ASSERT_TRUE(w.button(cmd::Prepared)->isEnabled());
    EXPECT_TRUE(w.action(cmd::Student)->isEnabled());

    // ELEVEA prepares the first and the third brevet.
    platform.answers = { MessageAnswer::Yes, MessageAnswer::Yes };
    w.dispatch(cmd::Prepared);
    w.dispatch(cmd::Next);
    w.dispatch(cmd::Next);
    ASSERT_EQ(title(ws), "Lire \xE0 haute voix");
    w.dispatch(cmd::Prepared);
    // One question for each Prepared command, which uses up the two answers queued above.
    ASSERT_EQ(platform.messages.size(), 2u);
    // The title is stored with the single byte \xE0, while the message holds the same à in UTF-8
    // as \xC3\xA0.
    EXPECT_EQ(platform.messages.at(1),
        (test::RecordedMessage { MessageOwner::MainWindow,
            "Brevet\r\nLire \xC3\xA0 haute voix\r\npar\r\nELEVEA.CM2", "Confirmation Brevet",
            MessageIcon::Question, MessageButtons::YesNo }));

    // ELEVEB, chosen in "Elève courant", prepares the second.
    onNextModal([](QWidget *d) {
        d->findChild<QComboBox *>("101")->lineEdit()->setText("ELEVEB");
        QTest::mouseClick(d->findChild<QPushButton *>("1"), Qt::LeftButton);
    });
    w.dispatch(cmd::Student);
    EXPECT_EQ(w.clientArea()->shownText(StatusBox::Student), QString::fromUtf8("Elève : ELEVEB"));
    // The third card was current, so one step back reaches the second.
    w.dispatch(cmd::Previous);
    ASSERT_EQ(title(ws), "Nager 25 m");
    platform.answers = { MessageAnswer::Yes };
    w.dispatch(cmd::Prepared);

    // The third brevet is validated.
    w.dispatch(cmd::Next);
    platform.answers = { MessageAnswer::Yes };
    // ELEVEB is still the current student, yet the validation goes to ELEVEA's file, as the sizes
    // and dates below show: the student comes from the card, not from the current choice.
    w.dispatch(cmd::Validate);
    EXPECT_EQ(fieldView(*ws.cards.currentCard, FieldAvailability), "disponible");
    EXPECT_EQ(fieldView(*ws.cards.currentCard, FieldObtainedBy), "");

    // The files on disk.
    const std::string history = dir.file("ecole.tv0");
    // Indexed by record number. The third is empty because validation cleared it, the fourth
    // because that card was never prepared.
    const char *expected[] = { "ELEVEA.CM2", "ELEVEB.CM2", "", "" };
    for (std::uint32_t n = 0; n < 4; ++n) {
        BrevetHistoryRecord record;
        ASSERT_TRUE(readHistoryRecordAt(history, n, record));
        EXPECT_EQ(std::string(record.studentFile.data()), expected[n]) << n;
        EXPECT_EQ(record.studentEntry, 0) << n; // each student's first entry
    }
    Bytes a = readBytes(dir.file("ELEVEA.CM2"));
    // An entry takes 142 bytes, so the second one starts at 142. The number at offset 130 within
    // an entry is a year that stays 0 until validation, hence 0 for the first and today's year for
    // the second.
    ASSERT_EQ(a.size(), 2u * 142);
    EXPECT_EQ(getText(a, 0, 61), "Lire un album");
    EXPECT_EQ(getU16(a, 130), 0); // not validated
    EXPECT_EQ(getText(a, 142, 61), "Lire \xE0 haute voix");
    EXPECT_EQ(getU16(a, 142 + 130), platform.date.year); // validated today
    EXPECT_EQ(getU16(a, 142 + 122), platform.date.year);
    EXPECT_EQ(readBytes(dir.file("ELEVEB.CM2")).size(), 142u);

    // Search by class CM2: the two brevets being prepared.
    onNextModal([](QWidget *d) {
        QTest::mouseClick(d->findChild<QRadioButton *>("104"), Qt::LeftButton);
        QTest::keyClicks(d->findChild<QComboBox *>("103")->lineEdit(), "CM2");
        QTest::mouseClick(d->findChild<QPushButton *>("1"), Qt::LeftButton);
    });
    w.dispatch(cmd::SearchStudent);
    ASSERT_EQ(ws.cards.currentLevel, 1);
    // Cards 1 and 2, prepared by ELEVEA and ELEVEB. Card 3 no longer counts, since validation
    // freed it.
    EXPECT_EQ(ws.cards.levelCount[1], 2u);
    EXPECT_EQ(w.clientArea()->shownText(StatusBox::Selection), QString::fromUtf8("Sélection :     2"));
    EXPECT_TRUE(w.selectionIndicator()->showsSelection());
    EXPECT_FALSE(w.action(cmd::NewCard)->isEnabled());
    EXPECT_TRUE(w.action(cmd::CancelSelections)->isEnabled());

    // Then by the whole word "lire" of the title.
    onNextModal([](QWidget *d) {
        QTest::mouseClick(d->findChild<QRadioButton *>("104"), Qt::LeftButton); // "Mot dans un titre"
        // Typed in lower case, yet it finds "Lire un album": the word search ignores case.
        QTest::keyClicks(d->findChild<QLineEdit *>("101"), "lire");
        QTest::mouseClick(d->findChild<QPushButton *>("1"), Qt::LeftButton);
    });
    w.dispatch(cmd::SearchTitle);
    ASSERT_EQ(ws.cards.currentLevel, 2);
    // "Lire \xE0 haute voix" holds the word too, but it is not in level 1. A new level searches
    // only the cards of the level below, which leaves one.
    EXPECT_EQ(ws.cards.levelCount[2], 1u);
    EXPECT_EQ(title(ws), "Lire un album");
    EXPECT_EQ(w.clientArea()->shownText(StatusBox::Selection), QString::fromUtf8("Sélection :     1"));

    // F4 brings every card back.
    w.dispatch(cmd::CancelSelections);
    EXPECT_EQ(ws.cards.currentLevel, 0);
    EXPECT_FALSE(w.selectionIndicator()->showsSelection());
    // With the flag cleared, the card file counts as unmodified when w is destroyed at the end of
    // the test.
    ws.cards.fileModified = false;
}

} // namespace
} // namespace tav
