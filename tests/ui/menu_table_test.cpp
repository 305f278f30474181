// The menu bar as the program starts: every menu and item in order, with its text, the
// separators, the accelerator keys and the first enabled and checked states.
#include "app/command_table.h"
#include "app/main_window.h"
#include "session/command_states.h"
#include "session/workspace.h"
#include "support/fake_platform.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace tav {
namespace {

// Two tests show a MainWindow on a fake platform and walk its menu bar by position. The first
// compares it with a table written out by hand here, the second with menuTable(), stripButtons()
// and a fresh CommandStates. The hand-written table takes nothing from the command table, so a row
// changed there still fails the first test even when the window follows it faithfully. Both walks
// index the actions by row number, which is why sizes are asserted before each loop.
enum State
{
    Enabled,
    Grayed,
    // Also means enabled: the test expects isEnabled() for each state but Grayed, so a checked
    // item that is grayed cannot be written in this table.
    Checked
};

struct Expected
{
    int id; // 0: a separator
    // UTF-8, with the & of the mnemonic and, where there is a key, a tab and its name, as
    // QAction::text() returns them.
    const char *text;
    State state;
    const char *key; // the accelerator, "" when none
};

struct ExpectedMenu
{
    const char *title;
    std::vector<Expected> items;
};

// Its id of 0 is what counts: the loop goes on to the next row before the text, state or key of a
// separator is read.
const Expected kSeparator { 0, "", Enabled, "" };

// Built at the first call and kept until the program ends, so the returned reference stays valid
// for the whole test.
const std::vector<ExpectedMenu> &expectedMenus()
{
    // The order of the rows is itself under test and does not follow the ids: 109 stands before
    // 108, and 205 opens its menu. A key is written twice, in the text after the tab and in the
    // last field, because the two are checked separately.
    static const std::vector<ExpectedMenu> menus = {
        { "&Fichier",
            { { 101, "&Nouveau", Enabled, "" }, { 102, "&Ouvrir", Enabled, "" },
                { 103, "&Enregistrer", Grayed, "" }, { 104, "Enregistrer &sous", Enabled, "" }, kSeparator,
                { 160, "I&mporter un fichier CSV…", Enabled, "" }, { 161, "E&xporter en CSV…", Enabled, "" },
                kSeparator, { 105, "&Impression complète", Enabled, "" },
                { 109, "Impression &partielle", Enabled, "" }, { 108, "Impression des &quarts", Enabled, "" },
                { 150, "Impression des &étiquettes", Enabled, "" },
                { 106, "&Configurer l'imprimante", Enabled, "" }, kSeparator,
                { 120, "Fichiers &récents", Enabled, "" }, { 107, "&Quitter", Enabled, "" } } },
        { "&Edition",
            { { 205, "&Mode Saisie\tF9", Enabled, "F9" }, kSeparator, { 201, "&Couper", Enabled, "" },
                { 202, "C&opier", Enabled, "" }, { 203, "Co&ller", Enabled, "" },
                { 204, "&Effacer", Enabled, "" }, kSeparator, { 206, "&Atteindre", Enabled, "" } } },
        { "&Saisie",
            { { 306, "&Nouvelle fiche\tF2", Grayed, "F2" }, { 307, "&Supprimer la fiche", Grayed, "" },
                { 308, "&Dupliquer la fiche\tF3", Grayed, "F3" }, { 311, "&Restaurer la fiche", Grayed, "" },
                kSeparator, { 301, "Sélection des &offreurs", Grayed, "" },
                { 302, "&Liaison des offreurs", Grayed, "" }, { 305, "Lis&te des offreurs liés", Grayed, "" },
                { 304, "&Classification\tF6", Grayed, "F6" }, kSeparator,
                { 309, "N&umérotation automatique", Checked, "" }, { 310, "N&iveau", Checked, "" },
                kSeparator, { 303, "Classement des &fiches", Enabled, "" } } },
        { "&Recherche",
            { { 403, "Sélection par le &Titre", Enabled, "" }, { 407, "Sélection par l'&Elève", Enabled, "" },
                { 410, "Sélection par nom&bre de brevets", Enabled, "" }, kSeparator,
                { 405, "Sélection par &Offreurs", Enabled, "" },
                { 409, "Sélection par la &Cotation", Enabled, "" }, { 401, "Autres c&ritères", Enabled, "" },
                { 402, "&Historique de la recherche", Grayed, "" }, kSeparator,
                { 404, "&Annulation des sélections\tF4", Grayed, "F4" },
                { 408, "Modification d'un &niveau", Grayed, "" } } },
        { "Gr&oupe",
            { { 501, "&Ouvrir un groupe", Enabled, "" }, { 502, "&Balayage", Grayed, "" },
                { 503, "&Configuration", Grayed, "" } } },
        { "&Noms",
            { { 704, "&Ouvrir une classe", Enabled, "" }, { 701, "&Elève", Grayed, "" },
                { 702, "&Historique élève", Grayed, "" }, kSeparator,
                { 703, "&Nombre de brevets", Enabled, "" } } },
        { "&Graphiques",
            { { 901, "&Composition du fonds", Enabled, "" },
                { 902, "Composition de la Sélection", Grayed, "" }, kSeparator,
                { 903, "Graphique &Elève", Grayed, "" }, { 904, "&Graphique Classe", Grayed, "" } } },
        { "&Banques",
            { { 801, "Fichier &Offreurs", Grayed, "" }, { 802, "Fichier &Classification", Grayed, "" },
                { 803, "C&onfiguration", Enabled, "" } } },
        { "&Doc",
            { { 601, "&A propos de", Enabled, "" }, { 602, "A&ide", Enabled, "" },
                { 603, "&Mémoire", Enabled, "" } } },
    };
    return menus;
}

TEST(MenuTable, EveryItemAsTheProgramStarts)
{
    // Declared before the window, which is given its address, so that it is destroyed after it.
    test::FakePlatform platform;
    MainWindow w(&platform);
    w.show();

    const QList<QAction *> bar = w.menuBar()->actions();
    const std::vector<ExpectedMenu> &menus = expectedMenus();
    // A wrong count ends the test here, since bar[m] would otherwise run past the end. The cast
    // avoids comparing Qt's signed size with an unsigned one.
    ASSERT_EQ(bar.size(), static_cast<qsizetype>(menus.size()));
    for (std::size_t m = 0; m < menus.size(); ++m) {
        const ExpectedMenu &menu = menus[m];
        EXPECT_EQ(bar[m]->text(), QString::fromUtf8(menu.title)) << m;
        ASSERT_NE(bar[m]->menu(), nullptr) << menu.title;
        // Separators are actions too and count in the size: "&Edition" has eight rows, six
        // commands and two separators.
        const QList<QAction *> actions = bar[m]->menu()->actions();
        ASSERT_EQ(actions.size(), static_cast<qsizetype>(menu.items.size())) << menu.title;
        for (std::size_t i = 0; i < menu.items.size(); ++i) {
            const Expected &e = menu.items[i];
            QAction *a = actions[i];
            // Names the row in a failure by its index, separators included: "&Edition #2" is
            // "&Couper", after "&Mode Saisie" and a separator.
            const std::string where = std::string(menu.title) + " #" + std::to_string(i);
            EXPECT_EQ(a->isSeparator(), e.id == 0) << where;
            if (e.id == 0)
                continue;
            EXPECT_EQ(a->objectName(), QString::number(e.id)) << where;
            // Compares pointers: the action looked up by id must be the very object in the menu,
            // or enabling it by id would leave the visible item unchanged.
            EXPECT_EQ(a, w.action(e.id)) << where;
            EXPECT_EQ(a->text(), QString::fromUtf8(e.text)) << where;
            EXPECT_EQ(a->isEnabled(), e.state != Grayed) << where;
            EXPECT_EQ(a->isChecked(), e.state == Checked) << where;
            EXPECT_EQ(a->shortcut(), QKeySequence(QString::fromLatin1(e.key))) << where;
        }
    }
}

// The window is built from the command table: every row of a menu is its item, with the
// row's text and key hint, its accelerator, its checkability, the state the commands start
// in and a function that runs it; every strip row is its button.
TEST(MenuTable, TheWindowFollowsTheCommandTable)
{
    test::FakePlatform platform;
    MainWindow w(&platform);
    w.show();
    // Never handed to the window, so it shows the states as constructed, before a command or a
    // file has changed them.
    const CommandStates first;

    // Shared by the menus and the button strip, so an id used once in each is caught as well as
    // one repeated inside a menu.
    std::set<int> ids;
    const QList<QAction *> bar = w.menuBar()->actions();
    ASSERT_EQ(bar.size(), static_cast<qsizetype>(menuTable().size()));
    for (std::size_t m = 0; m < menuTable().size(); ++m) {
        const MenuDef &menu = menuTable()[m];
        EXPECT_EQ(bar[m]->text(), QString::fromUtf8(menu.title));
        ASSERT_NE(bar[m]->menu(), nullptr) << menu.title;
        const QList<QAction *> actions = bar[m]->menu()->actions();
        ASSERT_EQ(actions.size(), static_cast<qsizetype>(menu.items.size())) << menu.title;
        for (std::size_t i = 0; i < menu.items.size(); ++i) {
            // Must stay a reference: the result of findCommand is compared with the address of
            // this row, and a copy would have another one.
            const Command &row = menu.items[i];
            QAction *a = actions[i];
            const std::string where = std::string(menu.title) + " #" + std::to_string(i);
            ASSERT_EQ(a->isSeparator(), row.isSeparator()) << where;
            if (row.isSeparator())
                continue;
            EXPECT_TRUE(ids.insert(row.id).second) << "twice: " << row.id;
            EXPECT_EQ(findCommand(row.id), &row) << where;
            EXPECT_NE(row.run, nullptr) << where;
            EXPECT_EQ(a, w.action(row.id)) << where;
            EXPECT_EQ(a->objectName(), QString::number(row.id)) << where;
            const QString text = QString::fromUtf8(row.text);
            // A functionKey of 0 means no key and leaves the text without a tab; 9 gives "F9", and
            // the expected text ends in a tab and "F9".
            const QString key = row.functionKey ? QStringLiteral("F%1").arg(row.functionKey) : QString();
            EXPECT_EQ(a->text(), key.isEmpty() ? text : text + "\t" + key) << where;
            EXPECT_EQ(a->shortcut(), QKeySequence(key)) << where;
            EXPECT_EQ(a->isCheckable(), row.checkable) << where;
            // The first state is the row's, and the command states start from it.
            EXPECT_EQ(a->isEnabled(), row.start != Start::Grayed) << where;
            EXPECT_EQ(a->isChecked(), row.start == Start::Checked) << where;
            EXPECT_EQ(first.enabled(row.id), row.start != Start::Grayed) << where;
            EXPECT_EQ(first.checked(row.id), row.start == Start::Checked) << where;
            // Reads as an implication: a row that starts checked must be checkable, while the
            // other rows pass whatever their flag.
            EXPECT_TRUE(row.start != Start::Checked || row.checkable) << where;
        }
    }
    for (const Command &row : stripButtons()) {
        EXPECT_TRUE(ids.insert(row.id).second) << "twice: " << row.id;
        EXPECT_EQ(findCommand(row.id), &row) << row.id;
        EXPECT_NE(row.run, nullptr) << row.id;
        QPushButton *b = w.button(row.id);
        ASSERT_NE(b, nullptr) << row.id;
        EXPECT_EQ(b->text(), QString::fromUtf8(row.text)) << row.id;
        // Just the x comes from the row; the buttons share the top edge, a width of 87 and a
        // height of 28.
        EXPECT_EQ(b->geometry(), QRect(row.stripX, 0, 87, 28)) << row.id;
        EXPECT_EQ(b->isEnabled(), row.start != Start::Grayed) << row.id;
        EXPECT_EQ(first.enabled(row.id), row.start != Start::Grayed) << row.id;
    }
    // The id that stands for a separator in the table above must not lead to a command.
    EXPECT_EQ(findCommand(0), nullptr);
}

} // namespace
} // namespace tav
