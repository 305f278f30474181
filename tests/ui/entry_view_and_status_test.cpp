// What the user types in the entry view is what the card stores, and what the status boxes
// paint is what was true when they were asked: driven through the main window's own widgets.
#include "app/card_display_view.h"
#include "app/card_entry_view.h"
#include "app/client_area.h"
#include "app/main_window.h"
#include "app/selection_indicator.h"
#include "modal_helper.h"
#include "session/workspace.h"
#include "support/fake_platform.h"
#include "support/fixtures.h"
#include "support/temp_dir.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

// Failures show the texts, not their UTF-16 units.
static void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace tav {
namespace {

using namespace test;

// A card file of the given titles in file order, sorted by title when `sortByTitle`.
std::string writeTitles(const TempDir &dir, const std::vector<std::string> &titles, bool sortByTitle)
{
    // The cards are written in the order given, whatever the header says, so a caller asking for a
    // title sort passes titles that are already in order.
    HeaderLayout header;
    if (sortByTitle)
        header.sortKeys = { FieldTitle };
    Bytes file = headerBytes(header);
    for (std::size_t i = 0; i < titles.size(); ++i) {
        CardLayout card;
        // The sequence number counts from 0, while the rank in level 0 and the file record number
        // count from 1: the first title gets 0, 1 and 1.
        card.sequenceNo = static_cast<std::uint16_t>(i);
        card.levelRank[0] = static_cast<std::uint16_t>(i + 1);
        card.fileRecordNo = static_cast<std::uint16_t>(i + 1);
        // Five spaces and one digit right-align the number in six characters, which holds for up
        // to nine titles; a tenth would make it seven.
        card.fields = { { FieldNumber, "     " + std::to_string(i + 1) }, { FieldTitle, titles[i] },
            { FieldCount, "1" }, { FieldAvailability, "disponible" }, { FieldYear, "2026" } };
        // Only the first card flags its availability and year as listed, since the other cards
        // repeat the same two values.
        if (i == 0) {
            card.listedFlag[FieldAvailability] = 1;
            card.listedFlag[FieldYear] = 1;
        }
        Bytes b = cardBytes(card);
        file.insert(file.end(), b.begin(), b.end());
    }
    // The file lives in the caller's directory, so `dir` has to last as long as the path is used.
    const std::string path = dir.file("fonds.tvg");
    writeBytes(path, file);
    return path;
}

// A shown and active main window on a fake platform, with shortcuts to what the tests read. The
// member order matters: the platform must exist before the window that takes its address, and the
// window before the reference to its workspace. Destruction runs the other way, so the window goes
// while the platform is still there.
struct Window
{
    FakePlatform platform;
    MainWindow w { &platform };
    Workspace &ws = w.workspace();

    Window()
    {
        w.resize(800, 600);
        w.show();
        w.activateWindow();
        // Focus and key events depend on an active window, so the tests start only once it is
        // active or the wait has failed.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&w));
    }
    ~Window() { ws.cards.fileModified = false; } // no save prompt at the end of a test
    void open(const std::string &path)
    {
        // The answer is queued before the command runs, because the fake platform has to have it
        // ready when the window asks which file to open.
        platform.openPaths.push_back(path);
        w.dispatch(cmd::Open);
    }
    CardEntryView *entry()
    {
        // The command is sent only when no entry view exists, so a test can call this repeatedly
        // without leaving the mode again. The pointer is fetched anew on each call.
        if (!w.entryView())
            w.dispatch(cmd::DataEntryMode);
        return w.entryView();
    }
    // The text a status box drew at a paint done now.
    QString painted(StatusBox box)
    {
        // repaint() draws at once, unlike update(), so the text read on the next line belongs to
        // this paint and not to an earlier one.
        w.clientArea()->repaint();
        return w.clientArea()->paintedText(box);
    }
    // Reads the stored card, not the controls, so typed text shows here only after a commit. A
    // current card must exist, as the pointer is dereferenced unchecked.
    std::string field(int f) const { return std::string(fieldView(*ws.cards.currentCard, f)); }
};

QString accessibleText(QObject *o, QAccessible::Text t)
{
    QAccessibleInterface *a = QAccessible::queryAccessibleInterface(o);
    return a ? a->text(t) : QStringLiteral("<none>");
}

// ---------------------------------------------------------------- the entry view

TEST(EntryViewClipboard, ReadOnlyFieldsOnlyCopy)
{
    // No file is opened here: the window's own new card already holds "disponible" as its
    // availability and nothing in the obtained-by field.
    Window win;
    CardEntryView *view = win.entry();
    QLineEdit *availability = view->edit(6);
    QLineEdit *obtainedBy = view->edit(5);

    availability->setFocus();
    availability->selectAll();
    win.w.dispatch(cmd::Cut); // Couper
    EXPECT_EQ(availability->text(), QString("disponible"));
    // Selecting again gives each command a full selection to act on, so an unchanged text cannot
    // be due to an empty selection.
    availability->selectAll();
    win.w.dispatch(cmd::Clear); // Effacer
    EXPECT_EQ(availability->text(), QString("disponible"));
    // Emptied first, so that the text found after Copy can only come from Copy and not from the
    // Cut tried above.
    QApplication::clipboard()->clear();
    availability->selectAll();
    win.w.dispatch(cmd::Copy); // Copier works
    EXPECT_EQ(QApplication::clipboard()->text(), QString("disponible"));

    QApplication::clipboard()->setText("ELEVEZ.CM2");
    obtainedBy->setFocus();
    win.w.dispatch(cmd::Paste); // Coller
    EXPECT_EQ(obtainedBy->text(), QString());

    // Moving to the first card writes the controls back to the card even when it is the current
    // one. The checks below then look at the stored fields, and at the modified flag, which a
    // commit without changes must leave unset.
    win.w.dispatch(cmd::First); // a commit
    EXPECT_EQ(win.field(FieldAvailability), "disponible");
    EXPECT_EQ(win.field(FieldObtainedBy), "");
    EXPECT_FALSE(win.ws.cards.fileModified);
}

TEST(EntryViewClipboard, TheViewsTextOfReadOnlyFieldsNeverReachesTheCard)
{
    Window win;
    CardEntryView *view = win.entry();
    // However the text of the controls changes, a commit keeps the card's own.
    view->edit(5)->setText("ELEVEZ.CM2");
    // setText() works on a read-only line edit, since read-only stops only the user's editing. The
    // control and the card therefore really differ before the commit, which has to skip these two
    // fields.
    view->edit(6)->setText("");
    win.w.dispatch(cmd::First);
    EXPECT_EQ(win.field(FieldObtainedBy), "");
    EXPECT_EQ(win.field(FieldAvailability), "disponible");
    // The view is asked for again after the command, and its controls must show the card's values,
    // not the texts set above.
    EXPECT_EQ(win.w.entryView()->edit(5)->text(), QString());
    EXPECT_EQ(win.w.entryView()->edit(6)->text(), QString("disponible"));
}

TEST(EntryViewClipboard, EffacerDeletesTheSelectionOnly)
{
    Window win;
    QLineEdit *title = win.entry()->edit(3);
    title->setFocus();
    QTest::keyClicks(title, "Nager");
    // With the cursor before the "N" and nothing selected, a Clear that acted like the Delete key
    // would leave "ager".
    title->setCursorPosition(0);
    win.w.dispatch(cmd::Clear); // nothing selected: nothing deleted
    EXPECT_EQ(title->text(), QString("Nager"));
    // Two characters from position 0 are "Na", so "ger" remains, and the commit below has to store
    // just that.
    title->setSelection(0, 2);
    win.w.dispatch(cmd::Clear);
    EXPECT_EQ(title->text(), QString("ger"));
    win.w.dispatch(cmd::First);
    EXPECT_EQ(win.field(FieldTitle), "ger");
}

TEST(EntryViewCombos, TheEditPartKeepsWhatWasTyped)
{
    Window win;
    QTest::keyClicks(win.entry()->combo(1)->lineEdit(), "Artisanat");
    // Creating a card first commits the one being typed, which is what puts "Artisanat" in the
    // list that the cases below type against.
    win.w.dispatch(cmd::NewCard); // a new card; "Artisanat" is listed now
    ASSERT_EQ(win.w.entryView()->combo(1)->findText("Artisanat"), 0);

    struct Case
    {
        const char *typed;
        bool enter;
        const char *stored;
    };
    // Each text could be replaced by the listed "Artisanat": the first two by completing a prefix,
    // the last by matching without regard to case. Return is pressed in two cases because a combo
    // box may also settle on an entry at that moment.
    const Case cases[]
        = { { "Art", false, "Art" }, { "art", true, "art" }, { "artisanat", true, "artisanat" } };
    for (const Case &c : cases) {
        QComboBox *combo = win.w.entryView()->combo(1);
        combo->lineEdit()->setFocus();
        combo->lineEdit()->clear();
        QTest::keyClicks(combo->lineEdit(), c.typed);
        if (c.enter)
            QTest::keyClick(combo->lineEdit(), Qt::Key_Return);
        EXPECT_EQ(combo->currentText(), QString(c.typed)) << c.typed;
        // First commits and moves to the other card, and Last returns, so the field read below is
        // the stored value of the card that was typed in.
        win.w.dispatch(cmd::First); // First: a commit
        win.w.dispatch(cmd::Last); // back to the new card
        EXPECT_EQ(win.field(FieldIndex1), c.stored) << c.typed;
    }
}

TEST(EntryViewClose, ClosingByTheFrameAsksToSaveWhatWasTyped)
{
    Window win;
    QTest::keyClicks(win.entry()->edit(3), "Courir");
    // The answer must be queued before close(), which asks its question before it returns.
    win.platform.answers.push_back(MessageAnswer::Cancel);
    win.w.close(); // what the frame's close button does
    ASSERT_EQ(win.platform.messages.size(), 1u);
    EXPECT_EQ(win.platform.messages.at(0),
        (test::RecordedMessage { MessageOwner::MainWindow, "Enregistrer les modifications avant de quitter ?",
            "Nouveau.tvg", MessageIcon::Question, MessageButtons::YesNoCancel }));
    EXPECT_TRUE(win.w.isVisible());
    // The text was committed before the question was asked, so cancelling keeps it in the card and
    // the window stays open.
    EXPECT_EQ(win.field(FieldTitle), "Courir");

    // The card is still modified, so the second close asks again; No lets the window close without
    // saving.
    win.platform.answers.push_back(MessageAnswer::No);
    win.w.close();
    EXPECT_FALSE(win.w.isVisible());
}

// ---------------------------------------------------------------- the status boxes

TEST(StatusBoxes, LeavingDataEntryShowsTheRankOfAMovedCard)
{
    TempDir dir;
    Window win;
    // The titles are already in sorted order, so the last card, "Zinc", has rank 7 of 7.
    win.open(writeTitles(dir, { "Bol", "Cage", "Dune", "Eau", "Fil", "Gare", "Zinc" }, true));
    win.w.dispatch(cmd::Last); // Dernière
    ASSERT_EQ(win.painted(StatusBox::Rank), QString("    7"));
    QLineEdit *title = win.entry()->edit(3);
    title->setFocus();
    title->selectAll();
    // "Caa" sorts after "Bol" and before "Cage", so the commit made on leaving the mode moves the
    // card from rank 7 to rank 2.
    QTest::keyClicks(title, "Caa");
    QTest::keyClick(win.w.entryView(), Qt::Key_F9);
    ASSERT_EQ(win.w.entryView(), nullptr);
    EXPECT_EQ(win.painted(StatusBox::Rank), QString("    2"));
    // The box's accessible name must follow the move as well, not only the painted text.
    EXPECT_EQ(accessibleText(win.w.clientArea()->findChild<QWidget *>("StatusBox1"), QAccessible::Name),
        QString("    2"));
}

// Levels 1 to 3 of 5, 3 and 2 cards, by words of the title; the current card is the first
// of level 3, at rank 3 in level 1 and rank 2 in level 2.
void searchWord(MainWindow &w, const char *word)
{
    // The handler is registered before the command, because the dialog is modal and dispatch()
    // does not return until it is closed.
    onNextModal([word](QWidget *d) {
        QTest::mouseClick(d->findChild<QWidget *>("104"), Qt::LeftButton);
        QTest::keyClicks(d->findChild<QLineEdit *>("101"), word);
        QTest::mouseClick(d->findChild<QPushButton *>("1"), Qt::LeftButton);
    });
    w.dispatch(cmd::SearchTitle);
}

// A window with three nested searches already made. "lire" finds records 1 to 5, "nager" records 2
// to 4 and "chanter" records 3 and 4; "autre" matches none of them. Record 3 is current, hence its
// ranks 3 and 2. The rank in level n is levelRank[n], level 0 being the whole file.
struct ThreeLevels : Window
{
    TempDir dir;
    ThreeLevels()
    {
        open(writeTitles(dir,
            { "lire", "lire nager", "lire nager chanter", "lire nager chanter", "lire", "autre" }, false));
        searchWord(w, "lire");
        searchWord(w, "nager");
        searchWord(w, "chanter");
        EXPECT_EQ(ws.cards.currentLevel, 3);
        EXPECT_EQ(ws.cards.currentCard->levelRank[1], 3);
        EXPECT_EQ(ws.cards.currentCard->levelRank[2], 2);
    }
};

TEST(StatusBoxes, ARerunOfALevelShowsThatLevelWhileItsDialogIsOpen)
{
    for (bool pressOk : { false, true }) {
        // Each way of closing the dialog gets its own window, since re-running level 2 gives up
        // level 3.
        ThreeLevels win;
        QString rankInDialog, selectionInDialog;
        onNextModal([](QWidget *d) {
            auto *list = d->findChild<QListWidget *>("103");
            list->setCurrentRow(1); // "Niveau 2"
            QTest::mouseClick(d->findChild<QPushButton *>("1"), Qt::LeftButton);
        });
        // The re-run's title dialog: the boxes paint while it is open.
        QTimer::singleShot(0, [&] {
            // Registered from a zero timer, which fires only when an event loop runs, here the one
            // of the level list's dialog. This handler is thus set after the first one and meets
            // the title dialog that follows.
            onNextModal([&](QWidget *d) {
                rankInDialog = win.painted(StatusBox::Rank);
                selectionInDialog = win.painted(StatusBox::Selection);
                if (pressOk)
                    QTest::mouseClick(d->findChild<QPushButton *>("1"), Qt::LeftButton);
                else
                    QTest::mouseClick(d->findChild<QPushButton *>("2"), Qt::LeftButton);
            });
        });
        win.w.dispatch(cmd::ModifyLevel);
        // Level 3 was current before the command, with rank 1 and 2 cards. Rank 2 and 3 cards are
        // the values of level 2, so the boxes must have changed before the dialog opened.
        EXPECT_EQ(rankInDialog, QString("    2")) << pressOk;
        EXPECT_EQ(selectionInDialog, QString::fromUtf8("Sélection :     3")) << pressOk;
        if (!pressOk) {
            // Level 2 comes back as it was.
            EXPECT_EQ(win.ws.cards.currentLevel, 2);
            EXPECT_EQ(win.painted(StatusBox::Rank), QString("    2"));
            EXPECT_EQ(win.painted(StatusBox::Selection), QString::fromUtf8("Sélection :     3"));
        }
    }
}

// The pixels of the status strip along a row through the boxes' middle and along one
// box's column.
TEST(StatusBoxes, WhiteFramesTwoPixelsWideInsideEachBox)
{
    Window win;
    ClientArea *area = win.w.clientArea();
    const QImage image = area->grab().toImage();
    // Equal heights mean that one image pixel stands for one widget unit, so the coordinates below
    // can be used as they are. On a scaled display the test stops here.
    ASSERT_EQ(image.height(), area->height());
    const int h = area->height();
    const QRgb white = qRgb(255, 255, 255), gray = qRgb(192, 192, 192);
    // The mask drops the alpha byte, so only the colour is compared; the expected values are
    // masked in the same way.
    const auto at = [&](int x, int y) { return image.pixel(x, y) & 0xFFFFFF; };
    struct Box
    {
        int left, right;
    };
    // `left` is the first column of a box and `right` the one just after it. The first box covers
    // 0 to 55: white at 0, 1, 54 and 55, gray at 2 and 53, then a gap at 56 and 57 before the next
    // box at 58.
    const Box boxes[] = { { 0, 56 }, { 58, 154 }, { 156, 276 }, { 278, 398 }, { 400, 580 } };
    // The boxes take the lowest 20 rows, h - 20 to h - 1, so this row is clear of the top and
    // bottom frames.
    const int middle = h - 10;
    for (const Box &b : boxes) {
        for (int x : { b.left, b.left + 1, b.right - 2, b.right - 1 })
            EXPECT_EQ(at(x, middle), white & 0xFFFFFF) << b.left << " x " << x;
        // Inside the frame, just by its edges: the box's gray.
        for (int x : { b.left + 2, b.right - 3 })
            EXPECT_EQ(at(x, middle), gray & 0xFFFFFF) << b.left << " x " << x;
        // The gap of 2 pixels after the box is the strip's gray.
        if (b.right < 580) {
            for (int x : { b.right, b.right + 1 })
                EXPECT_EQ(at(x, middle), gray & 0xFFFFFF) << b.left << " gap " << x;
        }
        // Three columns in is past the white left side, so white on this column can only be the
        // top or the bottom of the frame.
        const int x = b.left + 3;
        for (int y : { h - 20, h - 19, h - 2, h - 1 })
            EXPECT_EQ(at(x, y), white & 0xFFFFFF) << b.left << " y " << y;
        for (int y : { h - 18, h - 3 })
            EXPECT_EQ(at(x, y), gray & 0xFFFFFF) << b.left << " y " << y;
    }
}

// ---------------------------------------------------------------- what a screen reader reads

TEST(Accessibility, StatusBoxesAndTheClassMarkReadWhatIsPainted)
{
    TempDir dir;
    Window win;
    win.open(writeTitles(dir, { "Bol", "Cage", "Dune" }, false));
    win.w.dispatch(cmd::Next); // Suivante
    const char *names[] = { "Rang de la fiche courante", "Nombre total de fiches", "Taille de la sélection",
        "Classe ouverte", "Elève courant" };
    const StatusBox boxes[]
        = { StatusBox::Rank, StatusBox::Total, StatusBox::Selection, StatusBox::Class, StatusBox::Student };
    // Readers are found by object name, numbered from 1, so `boxes` and `names` must both keep the
    // order of those numbers.
    for (int b = 0; b < 5; ++b) {
        QWidget *reader = win.w.clientArea()->findChild<QWidget *>(QStringLiteral("StatusBox%1").arg(b + 1));
        ASSERT_NE(reader, nullptr) << b;
        EXPECT_EQ(accessibleText(reader, QAccessible::Name), win.painted(boxes[b])) << b;
        EXPECT_EQ(accessibleText(reader, QAccessible::Description), QString::fromUtf8(names[b])) << b;
        EXPECT_EQ(QAccessible::queryAccessibleInterface(reader)->role(), QAccessible::StaticText) << b;
    }
    // Fixed texts for two boxes, since the comparisons in the loop would also pass if both sides
    // were wrong in the same way.
    EXPECT_EQ(win.painted(StatusBox::Rank), QString("    2"));
    EXPECT_EQ(win.painted(StatusBox::Total), QString("Total :     3"));

    // The display view comes first because entry() switches the window to data entry and nothing
    // here switches back.
    for (bool entryMode : { false, true }) {
        QWidget *view = entryMode ? static_cast<QWidget *>(win.entry()) : win.w.displayView();
        view->repaint();
        QWidget *mark = view->findChild<QWidget *>("ClassMark");
        ASSERT_NE(mark, nullptr);
        EXPECT_EQ(accessibleText(mark, QAccessible::Name), QString("Marque de classe"));
        EXPECT_EQ(accessibleText(mark, QAccessible::Description), QString("aucune"));
    }
}

TEST(Accessibility, EveryControlOfBothViewsIsNamedAfterItsLabel)
{
    Window win;
    const std::map<int, const char *> displayNames
        = { { 501, "Numéro :" }, { 503, "Intitulé :" }, { 507, "Index1 :" }, { 513, "Année :" } };
    for (const auto &[id, name] : displayNames) {
        auto *edit = win.w.displayView()->findChild<QLineEdit *>(QString::number(id));
        ASSERT_NE(edit, nullptr) << id;
        EXPECT_EQ(accessibleText(edit, QAccessible::Name), QString::fromUtf8(name)) << id;
    }
    CardEntryView *view = win.entry();
    for (int j = 1; j <= 7; ++j) {
        QComboBox *combo = view->combo(j);
        const QString name = accessibleText(combo, QAccessible::Name);
        EXPECT_FALSE(name.isEmpty()) << j;
        EXPECT_TRUE(name.endsWith(QStringLiteral(" :"))) << name.toStdString();
        // The line edit inside a combo is an accessible object of its own, so it needs the same
        // name as the combo around it.
        EXPECT_EQ(accessibleText(combo->lineEdit(), QAccessible::Name), name) << j;
    }
    // The year combo holds "2026" but reads as its label.
    EXPECT_EQ(view->combo(7)->currentText(), QString::number(win.platform.date.year));
    EXPECT_EQ(accessibleText(view->combo(7), QAccessible::Name), QString::fromUtf8("Année :"));
    // The year is given as the value, which keeps the name free for the label. It is taken from
    // the fake platform's date, so the test does not depend on the real one.
    EXPECT_EQ(accessibleText(view->combo(7), QAccessible::Value), QString::number(win.platform.date.year));
    for (int i = 1; i <= 6; ++i)
        EXPECT_TRUE(accessibleText(view->edit(i), QAccessible::Name).endsWith(QStringLiteral(" :"))) << i;
}

TEST(Accessibility, TheSelectionIndicatorsPressActionCancelsTheSelections)
{
    ThreeLevels win;
    SelectionIndicator *indicator = win.w.selectionIndicator();
    QAccessibleInterface *a = QAccessible::queryAccessibleInterface(indicator);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->role(), QAccessible::Button);
    EXPECT_EQ(a->text(QAccessible::Name), QString::fromUtf8("Indicateur de sélection"));
    QAccessibleActionInterface *action = a->actionInterface();
    ASSERT_NE(action, nullptr);
    // Checked before the call, because doAction() reports nothing when it does not know an action.
    ASSERT_TRUE(action->actionNames().contains(QAccessibleActionInterface::pressAction()));
    action->doAction(QAccessibleActionInterface::pressAction());
    // One press goes from level 3 straight to level 0, not back by one level, and leaves nothing
    // for the cancel command to do.
    EXPECT_EQ(win.ws.cards.currentLevel, 0);
    EXPECT_EQ(win.painted(StatusBox::Selection), QString::fromUtf8("Sélection :     0"));
    EXPECT_FALSE(win.w.action(cmd::CancelSelections)->isEnabled());
}

} // namespace
} // namespace tav
