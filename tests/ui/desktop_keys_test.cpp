// The card index by keyboard alone: the keys added beside the function keys, the strip's
// buttons in the tab order, the keys shown in the menus and tooltips, and menu items read
// by screen readers without their key.
#include "app/card_display_view.h"
#include "app/card_entry_view.h"
#include "app/command_table.h"
#include "app/help_window.h"
#include "app/key_hint_menu.h"
#include "app/main_window.h"
#include "app/menu_item_accessible.h"
#include "modal_helper.h"
#include "session/command_states.h"
#include "session/command_table.h"
#include "session/workspace.h"
#include "support/fake_platform.h"
#include "support/fixtures.h"
#include "support/temp_dir.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <set>

namespace tav {
namespace {

using test::FakePlatform;

// Cards "Alpha" to "Delta", in this sorted order.
std::string writeFourCards(const test::TempDir &dir)
{
    // The cards are written already in title order and ranked to match, so moving through them
    // gives Alpha, Bravo, Charlie, Delta.
    test::CardFileLayout layout;
    layout.header.sortKeys = { 3 };
    const char *titles[] = { "Alpha", "Bravo", "Charlie", "Delta" };
    for (std::uint16_t i = 0; i < 4; ++i) {
        // Card indexes start at 0 while numbers and ranks start at 1: for i = 3 the card is
        // "Delta", its number is "     4", padded to six characters, and its rank is 4.
        layout.cards.push_back(test::simpleCard(i, titles[i], "     " + std::to_string(i + 1)));
        layout.cards.back().levelRank[0] = static_cast<std::uint16_t>(i + 1);
    }
    const std::string path = dir.file("quatre.tvg");
    layout.write(path);
    return path;
}

// Reads the title from the edit on the screen and not from the workspace, so a view that was not
// refreshed makes the test fail. The entry view is taken when there is one, else the display view.
QString shownTitle(MainWindow &w)
{
    QWidget *view
        = w.entryView() ? static_cast<QWidget *>(w.entryView()) : static_cast<QWidget *>(w.displayView());
    return view->findChild<QLineEdit *>("503")->text();
}

void openIn(MainWindow &w, FakePlatform &platform, const std::string &path)
{
    // Queued before the dispatch, because Open asks the fake platform for the path while it runs.
    platform.openPaths.push_back(path);
    w.dispatch(cmd::Open);
}

// First gathers the keys that are already taken, then checks each entry of the command key table
// against them and against the other entries. A key added to that table has to pass all of these
// checks.
TEST(CommandKeys, EachRunsACommandOfTheTableAndNoEditControlUsesIt)
{
    // The keys a line edit or a combo box of the card views acts on.
    const QKeySequence::StandardKey editKeys[] = { QKeySequence::Undo, QKeySequence::Redo, QKeySequence::Cut,
        QKeySequence::Copy, QKeySequence::Paste, QKeySequence::SelectAll, QKeySequence::Delete,
        QKeySequence::MoveToNextChar, QKeySequence::MoveToPreviousChar, QKeySequence::MoveToNextWord,
        QKeySequence::MoveToPreviousWord, QKeySequence::MoveToStartOfLine, QKeySequence::MoveToEndOfLine,
        QKeySequence::MoveToStartOfDocument, QKeySequence::MoveToEndOfDocument, QKeySequence::MoveToNextPage,
        QKeySequence::MoveToPreviousPage, QKeySequence::SelectNextChar, QKeySequence::SelectPreviousChar,
        QKeySequence::SelectNextWord, QKeySequence::SelectPreviousWord, QKeySequence::SelectStartOfLine,
        QKeySequence::SelectEndOfLine, QKeySequence::SelectStartOfDocument, QKeySequence::SelectEndOfDocument,
        QKeySequence::DeleteStartOfWord, QKeySequence::DeleteEndOfWord, QKeySequence::DeleteEndOfLine,
        QKeySequence::DeleteCompleteLine, QKeySequence::Backspace, QKeySequence::InsertLineSeparator };
    std::set<QKeySequence> used;
    // keyBindings gives the keys that the current platform binds to an editing action, sometimes
    // several for one action, so the set of taken keys can differ between desktops.
    for (QKeySequence::StandardKey k : editKeys)
        for (const QKeySequence &s : QKeySequence::keyBindings(k))
            used.insert(s);
    // The function keys come from the menu table itself, so a new accelerator there is taken into
    // account without a change here.
    for (const MenuDef &menu : menuTable())
        for (const Command &c : menu.items)
            if (c.functionKey)
                used.insert(shortcut(c));
    // These keys move the focus, press buttons or close dialogs; a command on one of them would
    // take it from the focused control.
    for (QKeySequence s : { QKeySequence(Qt::Key_Tab), QKeySequence(Qt::SHIFT | Qt::Key_Backtab),
             QKeySequence(Qt::Key_Space), QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Escape) })
        used.insert(s);

    // Two sets, because there are two ways to repeat an entry: one command with two keys, or one
    // key with two commands. In each case insert reports false as its second value.
    std::set<int> ids;
    std::set<QKeySequence> keys;
    for (const CommandKey &k : commandKeys()) {
        const QKeySequence key = commandShortcut(k.id);
        EXPECT_NE(findCommand(k.id), nullptr) << k.key;
        // A single chord is required; a sequence of two chords, one typed after the other, would
        // count 2.
        EXPECT_EQ(key.count(), 1) << k.key;
        // Turning the key back into text must give the table's own spelling, so the table has to
        // write keys as Qt does, for example "Ctrl+PgDown". It also catches a text that Qt can't
        // parse.
        EXPECT_EQ(key.toString(QKeySequence::PortableText), QString::fromLatin1(k.key)) << k.key;
        EXPECT_TRUE(ids.insert(k.id).second) << "two keys for " << k.id;
        EXPECT_TRUE(keys.insert(key).second) << "twice: " << k.key;
        EXPECT_EQ(used.count(key), 0u) << k.key << " is an edit control's key or an accelerator";
        EXPECT_STREQ(commandKey(k.id), k.key);
    }
    // What the strip's four moves and the usual desktop keys are.
    const std::pair<int, const char *> expected[]
        = { { cmd::First, "Ctrl+Alt+Home" }, { cmd::Previous, "Ctrl+PgUp" }, { cmd::Next, "Ctrl+PgDown" },
              { cmd::Last, "Ctrl+Alt+End" }, { cmd::New, "Ctrl+N" }, { cmd::Open, "Ctrl+O" },
              { cmd::Save, "Ctrl+S" }, { cmd::SaveAs, "Ctrl+Shift+S" }, { cmd::PrintComplete, "Ctrl+P" },
              { cmd::Quit, "Ctrl+Q" }, { cmd::Help, "F1" }, { cmd::SearchTitle, "Ctrl+F" } };
    for (const auto &[id, key] : expected)
        EXPECT_STREQ(commandKey(id), key) << id;
    // For these commands the test asks that some key exists, without fixing which one.
    for (int id : { cmd::Complement, cmd::Prepared, cmd::Validate })
        EXPECT_STRNE(commandKey(id), "") << id;
    // A command without a key gives an empty string and not null, so callers can compare the
    // result directly.
    EXPECT_STREQ(commandKey(cmd::Goto), "");
}

// The walk is made once in each view with the focus in the title edit, where a key that the edit
// kept for itself would leave the card unchanged.
TEST(MainWindowKeys, TheCardIndexIsWalkedFromTheFirstCardToTheLastAndBack)
{
    test::TempDir dir;
    FakePlatform platform;
    MainWindow w(&platform);
    w.show();
    openIn(w, platform, writeFourCards(dir));
    w.activateWindow();
    // Shortcuts are handled in the active window, and activation can come later than the call that
    // requests it, hence the wait before the first key.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    ASSERT_EQ(shownTitle(w), "Alpha");

    struct Step
    {
        QKeyCombination key;
        const char *title;
    };
    // The repeated steps test both ends: the fourth Ctrl+PgDown stays on "Delta", and Ctrl+PgUp on
    // "Alpha" stays there. The walk ends on "Delta".
    const Step walk[]
        = { { Qt::CTRL | Qt::Key_PageDown, "Bravo" }, { Qt::CTRL | Qt::Key_PageDown, "Charlie" },
              { Qt::CTRL | Qt::Key_PageDown, "Delta" }, { Qt::CTRL | Qt::Key_PageDown, "Delta" },
              { Qt::CTRL | Qt::Key_PageUp, "Charlie" }, { Qt::CTRL | Qt::ALT | Qt::Key_Home, "Alpha" },
              { Qt::CTRL | Qt::Key_PageUp, "Alpha" }, { Qt::CTRL | Qt::ALT | Qt::Key_End, "Delta" } };
    // From a read-only edit of the display view, then from the title edit of the entry view.
    for (bool entry : { false, true }) {
        if (entry) {
            // The key goes to the focused widget, as a real one would, or to the window when
            // nothing has the focus.
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &w, Qt::Key_F9);
            ASSERT_NE(w.entryView(), nullptr);
            // The pass in the display view ended on "Delta", so the entry view is first taken back
            // to "Alpha", where the walk starts.
            QTest::keyClick(w.entryView(), Qt::Key_Home, Qt::ControlModifier | Qt::AltModifier);
        }
        QWidget *view
            = entry ? static_cast<QWidget *>(w.entryView()) : static_cast<QWidget *>(w.displayView());
        QLineEdit *title = view->findChild<QLineEdit *>("503");
        title->setFocus();
        ASSERT_EQ(shownTitle(w), "Alpha");
        for (const Step &s : walk) {
            // The focused widget is looked up again at each step, so the key goes to whatever
            // holds the focus after the previous move.
            QTest::keyClick(QApplication::focusWidget(), s.key.key(), s.key.keyboardModifiers());
            EXPECT_EQ(shownTitle(w), s.title) << (entry ? "entry view: " : "display view: ")
                                              << QKeySequence(s.key).toString().toStdString();
        }
    }
    // Pressing Next on the last card in the entry view must not have added a fifth one.
    EXPECT_EQ(w.workspace().cards.cardCount, 4u);
}

TEST(MainWindowKeys, TheStripButtonsTakeTheFocusAndTellTheirKey)
{
    test::TempDir dir;
    FakePlatform platform;
    MainWindow w(&platform);
    w.show();
    openIn(w, platform, writeFourCards(dir));
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    for (const Command &b : stripButtons()) {
        QPushButton *button = w.button(b.id);
        EXPECT_TRUE(button->focusPolicy() & Qt::TabFocus) << b.text;
        const QString key = keyText(commandShortcut(b.id));
        // Checked before the tooltip, since without a key the expected text would end in an empty
        // pair of parentheses.
        ASSERT_FALSE(key.isEmpty()) << b.text;
        EXPECT_EQ(button->toolTip(), QString::fromUtf8(b.text) + " (" + key + ")");
    }
    // Tab reaches "Suivante" from "Première"; Space presses it.
    w.button(cmd::First)->setFocus();
    QTest::keyClick(w.button(cmd::First), Qt::Key_Tab);
    // Two Tabs lead from the first button to "Suivante"; the second is sent to the widget that
    // took the focus after the first.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), w.button(cmd::Next));
    QTest::keyClick(w.button(cmd::Next), Qt::Key_Space);
    EXPECT_EQ(shownTitle(w), "Bravo");
    // A grayed button's key does nothing: Préparé needs an open class.
    EXPECT_FALSE(w.button(cmd::Prepared)->isEnabled());
    // The key is sent even though its button is disabled, and an empty message list shows that the
    // command did not report anything.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_P, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_TRUE(platform.messages.empty());
}

// Saves from inside the edit, then opens the file in a second window to see what reached the disk.
TEST(MainWindowKeys, CtrlSSavesTheEditStillBeingTyped)
{
    test::TempDir dir;
    const std::string path = writeFourCards(dir);
    {
        FakePlatform platform;
        MainWindow w(&platform);
        w.show();
        openIn(w, platform, path);
        w.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
        w.dispatch(cmd::DataEntryMode);
        QLineEdit *title = w.entryView()->edit(3);
        title->setFocus();
        title->selectAll();
        QTest::keyClicks(title, "Aviron");
        // The focus is still in the edit, so no loss of focus has handed the new title over. The
        // save has to take it in first, or the file would keep "Alpha".
        QTest::keyClick(title, Qt::Key_S, Qt::ControlModifier);
        EXPECT_FALSE(w.workspace().cards.fileModified);
        EXPECT_TRUE(platform.messages.empty());
    }
    // A new window reads the file afresh, so the title can't come from the memory of the first
    // one.
    FakePlatform platform;
    MainWindow w(&platform);
    w.show();
    openIn(w, platform, path);
    EXPECT_EQ(shownTitle(w), "Aviron");
}

TEST(MainWindowKeys, TheUsualKeysRunTheirCommands)
{
    test::TempDir dir;
    const std::string path = writeFourCards(dir);
    FakePlatform platform;
    MainWindow w(&platform);
    w.show();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    // Sends a key as a user would, to the focused widget, or to the window while nothing has the
    // focus, as may be the case before a file is open.
    auto press = [&](Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &w, key, modifiers);
    };

    platform.openPaths.push_back(path);
    press(Qt::Key_O, Qt::ControlModifier);
    EXPECT_EQ(w.workspace().currentPath, path);

    platform.savePaths.push_back(dir.file("copie.tvg"));
    press(Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    // After saving under another name the workspace goes on with the copy, not with the file it
    // was opened from.
    EXPECT_EQ(w.workspace().currentPath, dir.file("copie.tvg"));
    EXPECT_TRUE(test::fileExists(dir.file("copie.tvg")));

    bool searched = false;
    // Has to be set up before the key is pressed: a modal dialog holds the test inside its own
    // event loop, so the code that closes it must already be waiting.
    test::onNextModal([&](QWidget *d) {
        searched = d->windowTitle() == "Recherche sur le titre";
        static_cast<QDialog *>(d)->reject();
    });
    press(Qt::Key_F, Qt::ControlModifier);
    EXPECT_TRUE(searched);
    // The dialog took the activation, and the next shortcut needs the main window active again.
    // The same is done after the help window is closed.
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));

    press(Qt::Key_F1);
    // Found among the children of the main window, which is therefore the help window's owner.
    auto *help = w.findChild<HelpWindow *>();
    ASSERT_NE(help, nullptr);
    EXPECT_TRUE(help->isVisible());
    help->close();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));

    press(Qt::Key_N, Qt::ControlModifier); // Nouveau ends in data-entry mode
    EXPECT_NE(w.entryView(), nullptr);
    EXPECT_EQ(w.workspace().currentPath, kNewFileName);

    press(Qt::Key_Q, Qt::ControlModifier); // nothing typed: no prompt
    EXPECT_FALSE(w.isVisible());
    EXPECT_TRUE(platform.messages.empty());
}

// The key is told in its own accessible field, so the name must hold neither the key nor the "&"
// of the mnemonic.
TEST(MenuKeys, TheMenusShowTheKeysAndScreenReadersReadTheTextAlone)
{
    FakePlatform platform;
    MainWindow w(&platform);
    w.show();
    struct Case
    {
        int id;
        const char *name;
        QString key;
    };
    // Keys built with keyText are compared in the form shown to the user, which can differ from
    // the portable spelling in the command table. The last case has no key and must give an empty
    // text.
    const Case cases[] = {
        { cmd::DataEntryMode, "Mode Saisie", QStringLiteral("F9") },
        { cmd::NewCard, "Nouvelle fiche", QStringLiteral("F2") },
        { cmd::SaveAs, "Enregistrer sous", keyText(QKeySequence(QStringLiteral("Ctrl+Shift+S"))) },
        { cmd::Help, "Aide", QStringLiteral("F1") },
        { cmd::SearchTitle, "Sélection par le Titre", keyText(QKeySequence(QStringLiteral("Ctrl+F"))) },
        { cmd::PrintLabels, "Impression des étiquettes", QString() },
    };
    for (const Case &c : cases) {
        QAction *a = w.action(c.id);
        ASSERT_NE(a, nullptr) << c.id;
        // The action is asked which object it belongs to, and the first must be its menu. With
        // none, the cast gives null and the assertion stops the test.
        auto *menu = qobject_cast<QMenu *>(a->associatedObjects().value(0));
        ASSERT_NE(menu, nullptr) << c.id;
        // Through the menu, as a screen reader walks it.
        QAccessibleInterface *m = QAccessible::queryAccessibleInterface(menu);
        ASSERT_NE(m, nullptr);
        // The accessible children of a menu follow the order of its actions, so the position of
        // the action serves as the child's index.
        QAccessibleInterface *item = m->child(static_cast<int>(menu->actions().indexOf(a)));
        ASSERT_NE(item, nullptr) << c.id;
        EXPECT_EQ(item->role(), QAccessible::MenuItem) << c.id;
        EXPECT_EQ(item->text(QAccessible::Name), QString::fromUtf8(c.name)) << c.id;
        EXPECT_EQ(item->text(QAccessible::Accelerator), c.key) << c.id;
        EXPECT_EQ(menuItemKey(*a), c.key) << c.id;
        // The key shown beside an item whose text has no hint of its own.
        if (!a->text().contains('\t')) {
            // A text with a tab already carries its hint after it, so the hint drawn by the menu
            // is checked just for the others.
            EXPECT_EQ(KeyHintMenu::keyHint(a), c.key) << c.id;
        }
        EXPECT_EQ(item->state().disabled, !a->isEnabled()) << c.id;
    }
    // A title of the menu bar reads without its mnemonic.
    QAccessibleInterface *bar = QAccessible::queryAccessibleInterface(w.menuBar());
    ASSERT_NE(bar, nullptr);
    ASSERT_GT(bar->childCount(), 0);
    EXPECT_EQ(bar->child(0)->text(QAccessible::Name), "Fichier");
    // "&&" is a shown "&".
    QAction plain(QStringLiteral("Noir && &blanc\tF5"));
    EXPECT_EQ(menuItemName(plain), "Noir & blanc");
}

} // namespace
} // namespace tav
