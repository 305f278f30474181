// The main window as a user meets it: start-up state, menus and accelerators, the entry
// view, and a card typed, saved, and found again after a restart.
#include "app/card_display_view.h"
#include "app/card_entry_view.h"
#include "app/client_area.h"
#include "app/main_window.h"
#include "app/selection_indicator.h"
#include "common/owner_lock.h"
#include "session/workspace.h"
#include "support/fake_platform.h"
#include "support/fixtures.h"
#include "support/temp_dir.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <set>
#include <unistd.h>

namespace tav {
namespace {

using test::FakePlatform;

std::string title(const MainWindow &w)
{
    return w.windowTitle().toStdString();
}

// The views name their fields by decimal id, so 503 is looked up as "503". The result is null if
// the view has no such line edit.
QLineEdit *lineEdit(QWidget *view, int id)
{
    return view->findChild<QLineEdit *>(QString::number(id));
}

TEST(MainWindowStartUp, ShowsOneEmptyCardWithTheInitialMenuStates)
{
    FakePlatform platform;
    MainWindow w(&platform);
    w.show();

    EXPECT_EQ(title(w), "Tavornex  [Nouveau.tvg]");
    ASSERT_NE(w.displayView(), nullptr);
    EXPECT_EQ(w.entryView(), nullptr);
    EXPECT_EQ(lineEdit(w.displayView(), 501)->text(), QString("     1"));
    EXPECT_EQ(lineEdit(w.displayView(), 506)->text(), QString("disponible"));
    EXPECT_EQ(lineEdit(w.displayView(), 504)->text(), QString("1"));
    EXPECT_EQ(lineEdit(w.displayView(), 513)->text(), QString::number(platform.date.year));
    EXPECT_EQ(lineEdit(w.displayView(), 503)->text(), QString());
    EXPECT_TRUE(lineEdit(w.displayView(), 503)->isReadOnly());

    // The complete list of items expected to be disabled at start-up. The loop below requires the
    // others to be enabled, so a new menu item has to be considered here.
    const std::set<int> grayed = { cmd::Save, cmd::NewCard, cmd::DeleteCard, cmd::DuplicateCard,
        cmd::RestoreCard, cmd::CardOfferers, cmd::LinkOfferers, cmd::LinkedOfferers, cmd::Classification,
        cmd::SearchHistory, cmd::CancelSelections, cmd::ModifyLevel, cmd::Scan, cmd::GroupConfiguration,
        cmd::Student, cmd::StudentHistory, cmd::ChartSelection, cmd::ChartStudent, cmd::ChartClass,
        cmd::OfferersBank, cmd::ClassificationBank };
    int items = 0;
    for (QAction *a : w.findChildren<QAction *>()) {
        bool ok = false;
        // Command actions carry their numeric id as object name. Actions whose name is not a
        // number are not commands and are left out of the count.
        int id = a->objectName().toInt(&ok);
        if (!ok)
            continue;
        ++items;
        EXPECT_EQ(a->isEnabled(), !grayed.count(id)) << id;
        EXPECT_EQ(a->isChecked(), id == cmd::AutoNumbering || id == cmd::LevelField) << id;
    }
    EXPECT_EQ(items, 56); // every item of the menu ("Fichiers récents" and the spreadsheet exchange among
                          // them), none twice
    EXPECT_EQ(w.action(cmd::DataEntryMode)->text(), QString::fromUtf8("&Mode Saisie\tF9"));
    EXPECT_EQ(w.action(cmd::PrintLabels)->text(), QString::fromUtf8("Impression des &étiquettes"));

    for (int id : { cmd::First, cmd::Previous, cmd::Next, cmd::Last })
        EXPECT_TRUE(w.button(id)->isEnabled()) << id;
    for (int id : { cmd::Complement, cmd::Prepared, cmd::Validate })
        EXPECT_FALSE(w.button(id)->isEnabled()) << id;
    EXPECT_EQ(w.button(cmd::First)->geometry(), QRect(0, 0, 87, 28));
    EXPECT_EQ(w.button(cmd::Validate)->geometry(), QRect(550, 0, 87, 28));
    // The strip is laid out without gaps: four buttons of 87 end at 348, the indicator takes 28 up
    // to 376, and two more buttons bring Validate to 550.
    EXPECT_EQ(w.selectionIndicator()->geometry(), QRect(348, 0, 28, 28));
    EXPECT_FALSE(w.selectionIndicator()->showsSelection());

    // Start-up makes one call to the outside library, without a path. Opening a file later makes
    // one that carries the file's path.
    ASSERT_EQ(platform.outsideLibraryCalls.size(), 1u);
    EXPECT_FALSE(platform.outsideLibraryCalls[0].has_value());
}

TEST(MainWindowStartUp, StatusBoxesShowTheirTexts)
{
    FakePlatform platform;
    MainWindow w(&platform);
    w.resize(800, 600);
    w.show();
    ClientArea *area = w.clientArea();
    // The rank is padded to five characters here, whereas field 501 of the card view pads the same
    // number to six.
    EXPECT_EQ(area->shownText(StatusBox::Rank), QString("    1"));
    EXPECT_EQ(area->shownText(StatusBox::Total), QString("Total :     1"));
    EXPECT_EQ(area->shownText(StatusBox::Selection), QString::fromUtf8("Sélection :     0"));
    EXPECT_EQ(area->shownText(StatusBox::Class), QString("Classe :   "));
    EXPECT_EQ(area->shownText(StatusBox::Student), QString::fromUtf8("Elève : "));
    // The view lies between the strips.
    QApplication::processEvents();
    // The view starts below the top strip of 28 pixels and is 48 shorter than the area, which
    // leaves 20 for the status boxes at the bottom.
    EXPECT_EQ(w.displayView()->geometry(), QRect(0, 28, area->width(), area->height() - 48));
}

TEST(MainWindowKeys, AGrayedItemsAcceleratorDoesNothing)
{
    FakePlatform platform;
    MainWindow w(&platform);
    w.show();
    w.activateWindow();
    // Keyboard shortcuts need an active window. Without this wait the F2 below could be lost for
    // the wrong reason and the test would pass without proving anything.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    QTest::keyClick(&w, Qt::Key_F2); // Nouvelle fiche is grayed in display mode
    EXPECT_EQ(w.workspace().cards.cardCount, 1u);

    QTest::keyClick(&w, Qt::Key_F9); // data-entry mode
    ASSERT_NE(w.entryView(), nullptr);
    EXPECT_TRUE(w.action(cmd::DataEntryMode)->isChecked());
    EXPECT_TRUE(w.action(cmd::NewCard)->isEnabled());
    // From here the keys go to the entry view. The same F2 that was ignored above now adds a card,
    // so it was the disabled item that held it back.
    QTest::keyClick(w.entryView(), Qt::Key_F2);
    EXPECT_EQ(w.workspace().cards.cardCount, 2u);

    QTest::keyClick(w.entryView(), Qt::Key_F9);
    EXPECT_EQ(w.entryView(), nullptr);
    EXPECT_FALSE(w.action(cmd::NewCard)->isEnabled());
}

TEST(MainWindowEntryView, TypingAndCommittingMovesTheListedFlag)
{
    FakePlatform platform;
    MainWindow w(&platform);
    w.show();
    w.dispatch(cmd::DataEntryMode);
    CardEntryView *view = w.entryView();
    ASSERT_NE(view, nullptr);

    // Obtenu par and Disponibilité cannot be typed into.
    QTest::keyClicks(view->edit(5), "ELEVEA");
    QTest::keyClicks(view->edit(6), "x");
    EXPECT_EQ(view->edit(5)->text(), QString());
    EXPECT_EQ(view->edit(6)->text(), QString("disponible"));

    Workspace &ws = w.workspace();
    // Kept so that the first record can still be examined after the window has moved on to another
    // card.
    CardRecord *first = ws.cards.currentCard;
    QTest::keyClicks(view->combo(1)->lineEdit(), "Lecture");
    // The two trailing blanks are deliberate: the committed title is expected without them.
    QTest::keyClicks(view->edit(3), "Lire un album  ");
    w.dispatch(cmd::NewCard); // a new card commits the first one
    EXPECT_EQ(fieldView(*first, FieldIndex1), "Lecture");
    EXPECT_EQ(fieldView(*first, FieldTitle), "Lire un album");
    // The flag marks the card whose value brought the entry into the list.
    EXPECT_EQ(first->listedFlag[FieldIndex1], 1);
    ASSERT_NE(w.entryView(), nullptr);
    EXPECT_EQ(w.entryView()->combo(1)->findText("Lecture"), 0);

    // The second card takes the same value: one entry in the list, the flag stays with the first.
    CardRecord *second = ws.cards.currentCard;
    ASSERT_NE(second, first);
    QTest::keyClicks(w.entryView()->combo(1)->lineEdit(), "Lecture");
    // Moving to another card commits the second one, just as creating a card committed the first.
    w.dispatch(cmd::First);
    EXPECT_EQ(second->listedFlag[FieldIndex1], 0);
    EXPECT_EQ(first->listedFlag[FieldIndex1], 1);
    EXPECT_EQ(w.entryView()->combo(1)->count(), 1);
}

TEST(MainWindowEndToEnd, ACardTypedAndSavedIsThereAfterARestart)
{
    test::TempDir dir;
    std::string path = dir.file("brevets.tvg");
    {
        FakePlatform platform;
        MainWindow w(&platform);
        w.show();
        w.dispatch(cmd::New); // New: data-entry mode
        ASSERT_NE(w.entryView(), nullptr);
        QTest::keyClicks(w.entryView()->edit(3), "Nager 25 m");
        QTest::keyClicks(w.entryView()->combo(5)->lineEdit(), "Dupont");
        // Queued before SaveAs, since the fake platform answers the request for a file name from
        // this list.
        platform.savePaths.push_back(path);
        w.dispatch(cmd::SaveAs);
        EXPECT_EQ(title(w), "Tavornex  [" + path + "]");
        w.dispatch(cmd::Quit);
        EXPECT_TRUE(platform.messages.empty()); // nothing left to save: no prompt
        EXPECT_FALSE(w.isVisible());
    }
    // The first window and its platform were destroyed at the end of the block above, so what
    // appears below can come from nowhere but the file.
    FakePlatform platform;
    MainWindow w(&platform);
    w.show();
    platform.openPaths.push_back(path);
    w.dispatch(cmd::Open);
    EXPECT_EQ(title(w), "Tavornex  [" + path + "]");
    EXPECT_EQ(lineEdit(w.displayView(), 503)->text(), QString("Nager 25 m"));
    EXPECT_EQ(lineEdit(w.displayView(), 511)->text(), QString("Dupont"));
    // Save and Validate are disabled at start-up, when the card file has no name yet; opening a
    // saved file enables them.
    EXPECT_TRUE(w.action(cmd::Save)->isEnabled());
    EXPECT_TRUE(w.button(cmd::Validate)->isEnabled());
    ASSERT_FALSE(platform.outsideLibraryCalls.empty());
    EXPECT_EQ(platform.outsideLibraryCalls.back(), std::optional<std::string>(path));
}

TEST(MainWindowQuit, CancelInTheSavePromptKeepsTheProgramRunning)
{
    FakePlatform platform;
    MainWindow w(&platform);
    w.show();
    w.dispatch(cmd::DataEntryMode);
    QTest::keyClicks(w.entryView()->edit(3), "Courir");
    // The answer is queued before Quit because the prompt is answered within that call.
    platform.answers.push_back(MessageAnswer::Cancel);
    w.dispatch(cmd::Quit);
    ASSERT_EQ(platform.messages.size(), 1u);
    EXPECT_EQ(platform.messages.at(0),
        (test::RecordedMessage { MessageOwner::MainWindow, "Enregistrer les modifications avant de quitter ?",
            "Nouveau.tvg", MessageIcon::Question, MessageButtons::YesNoCancel }));
    // Cancel must leave both things alone: the window stays, and the typed title still counts as
    // an unsaved change.
    EXPECT_TRUE(w.isVisible());
    EXPECT_TRUE(w.workspace().cards.fileModified);
}

// A card file another running program has open, opened read-only from the menu: the
// commands that write it refuse with a message, the other program's lock stays, and this
// window takes the lock of the next file it opens.
TEST(MainWindowCardFileLock, AFileOpenElsewhereIsReadOnly)
{
    test::TempDir dir;
    const std::string path = dir.file("ecole.tvg");
    test::CardFileLayout fileLayout;
    fileLayout.cards.push_back(test::simpleCard(1, "Nager"));
    fileLayout.write(path);
    // Starts from this process's own lock data and changes just the user and the process id. The
    // parent process serves as the other owner because it is a different process that is normally
    // still running.
    LockOwner other = thisProcessOwner();
    other.user = "bob";
    other.pid = static_cast<long>(::getppid());
    const std::string lock = formatLock(other);
    // The lock lies beside the card file, under its name with a leading dot and ".lock" added:
    // ecole.tvg gives .ecole.tvg.lock.
    const std::string lockPath = dir.file(".ecole.tvg.lock");
    test::writeBytes(lockPath, test::Bytes(lock.begin(), lock.end()));

    FakePlatform platform;
    MainWindow w(&platform);
    w.show();
    platform.openPaths.push_back(path);
    // Agrees to the message that the file is already open; the open then goes on in read-only
    // mode.
    platform.answers.push_back(MessageAnswer::Yes);
    w.dispatch(cmd::Open);
    ASSERT_EQ(title(w), "Tavornex  [" + path + "]");
    ASSERT_EQ(platform.messages.size(), 1u);
    // rfind with position 0 tests for a prefix. The rest of the message is left out of the
    // comparison because it follows "sur" and depends on the machine.
    EXPECT_EQ(platform.messages[0].text.rfind("Fichier d\xC3\xA9j\xC3\xA0 ouvert\r\npar bob sur ", 0), 0u);
    // Taken after the opening and compared after both refused commands, so a write that slipped
    // past its message would show.
    const test::Bytes before = test::readBytes(path);
    for (int id : { cmd::Save, cmd::Validate }) {
        SCOPED_TRACE(id);
        platform.messages.clear();
        w.dispatch(id);
        ASSERT_EQ(platform.messages.size(), 1u);
        EXPECT_EQ(platform.messages[0].text.rfind("Fichier ouvert en lecture seule\r\n", 0), 0u);
    }
    EXPECT_EQ(test::readBytes(path), before);

    platform.messages.clear();
    w.dispatch(cmd::New);
    EXPECT_FALSE(w.workspace().commands.readOnly);
    const test::Bytes after = test::readBytes(lockPath);
    // Leaving the read-only file must not remove or rewrite the lock, which belongs to the other
    // program.
    EXPECT_EQ(std::string(after.begin(), after.end()), lock);
}

} // namespace
} // namespace tav
