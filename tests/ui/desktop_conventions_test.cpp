// What a user of a desktop program expects beside the card index: names that screen
// readers read whole, a card readable in a dark palette, the recent files kept in the
// user's settings, a help window to read and search, and --help and --version.
#include "app/card_display_view.h"
#include "app/card_entry_view.h"
#include "app/command_line.h"
#include "app/help_window.h"
#include "app/main_window.h"
#include "app/recent_files_menu.h"
#include "app/theme.h"
#include "banks/ui/bank_configuration_dialog.h"
#include "search/ui/criteria_search_dialog.h"
#include "session/command_states.h"
#include "session/workspace.h"
#include "support/fake_platform.h"
#include "support/fixtures.h"
#include "support/temp_dir.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QProcess>
#include <QScreen>
#include <QScrollBar>
#include <QSettings>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>
#include <QToolButton>

#include <gtest/gtest.h>

#include <filesystem>

namespace tav {
namespace {

using test::FakePlatform;

// Asks Qt's accessibility layer rather than the widget's own property, so a name that Qt derives
// from elsewhere counts too. An object without an interface gives an empty string, and the
// comparison then fails instead of dereferencing null.
QString accessibleName(QObject *o)
{
    QAccessibleInterface *i = QAccessible::queryAccessibleInterface(o);
    return i ? i->text(QAccessible::Name) : QString();
}

// Each sign is a combo box that shows just " =" or " #", so its name has to say which criterion it
// belongs to.
TEST(ScreenReaderNames, EachSignOfTheCriteriaIsNamedAfterItsCriterion)
{
    CriteriaSearchDialog dialog(
        nullptr, {}, {}, [](const CriteriaSearchForm &) { return AttemptOutcome::Incomplete; });
    // The order matters: entry i is paired with the combo box whose object name is 200 + i, so
    // "Créateur", entry 5, is looked up as "205" and "Niveau" as "206".
    const char *criteria[]
        = { "Disponibilité", "Index1", "Index2", "Index3", "Index4", "Créateur", "Niveau" };
    for (int i = 0; i < 7; ++i) {
        auto *sign = dialog.findChild<QComboBox *>(QString::number(200 + i));
        ASSERT_NE(sign, nullptr) << i;
        EXPECT_EQ(accessibleName(sign), QStringLiteral("Signe ") + QString::fromUtf8(criteria[i])) << i;
        QAccessibleInterface *a = QAccessible::queryAccessibleInterface(sign);
        EXPECT_EQ(a->role(), QAccessible::ComboBox);
        EXPECT_EQ(a->text(QAccessible::Value), QStringLiteral(" =")) << i;
        // The interface fetched before the change is asked again after it, so the value must
        // follow the current entry. The leading space belongs to the entry's text.
        sign->setCurrentIndex(1);
        EXPECT_EQ(a->text(QAccessible::Value), QStringLiteral(" #")) << i;
    }
}

// A label that shows a file name has to tell two things: its caption as the accessible name, and
// the file name itself as value, description and readable text.
TEST(ScreenReaderNames, TheBankConfigurationTellsTheNamesOfTheBanks)
{
    // The second name is passed with the single byte E9 and expected back as "é", so the dialog
    // has to decode the bytes from the one-byte character set and not as UTF-8, where a lone E9 is
    // invalid.
    BankConfigurationDialog dialog(nullptr, "stdmcle.tmc", "Ecole\xE9.tcs");
    struct Case
    {
        const char *id, *label;
        QString name;
    };
    const Case cases[] = { { "101", "Offreurs :", QStringLiteral("stdmcle.tmc") },
        { "102", "Classification :", QStringLiteral("Ecoleé.tcs") } };
    for (const Case &c : cases) {
        auto *label = dialog.findChild<QLabel *>(c.id);
        ASSERT_NE(label, nullptr) << c.id;
        EXPECT_EQ(label->text(), c.name);
        QAccessibleInterface *a = QAccessible::queryAccessibleInterface(label);
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->text(QAccessible::Name), QString::fromUtf8(c.label));
        EXPECT_EQ(a->text(QAccessible::Value), c.name);
        EXPECT_EQ(a->text(QAccessible::Description), c.name);
        QAccessibleTextInterface *text = a->textInterface();
        ASSERT_NE(text, nullptr) << c.id;
        // The length is compared in QString characters, after decoding: "Ecoleé.tcs" counts 10,
        // the "é" being one of them.
        EXPECT_EQ(text->characterCount(), c.name.size());
        EXPECT_EQ(text->text(0, text->characterCount()), c.name);
    }
}

// The same card is checked in the display view and then in the entry view, since each has an
// offerer list "900" of its own.
TEST(ScreenReaderNames, ACutOffererNameShowsWholeInItsTooltip)
{
    test::TempDir dir;
    test::CardFileLayout layout;
    layout.cards.push_back(test::simpleCard(0, "Chorale", "     1"));
    layout.cards[0].levelRank[0] = 1;
    layout.cards[0].offererLinks = 1;
    layout.cards[0].firstLinkNo = 1;
    const std::string longName = "Conservatoire de musique Val";
    // One name is meant to be wider than the list and the other short. The two links below tie
    // both offerers to the one card, which is why each view must list 2 rows.
    layout.offerers = { { longName, 1 }, { "MJC", 2 } };
    layout.links = { { 1, 1, 1 }, { 2, 1, 2 } };
    layout.write(dir.file("offreurs.tvg"));
    FakePlatform platform;
    MainWindow w(&platform);
    w.show();
    // The answer to the file dialog has to be queued before the command is dispatched, because the
    // fake platform hands it out while Open runs.
    platform.openPaths.push_back(dir.file("offreurs.tvg"));
    w.dispatch(cmd::Open);
    for (bool entry : { false, true }) {
        if (entry)
            w.dispatch(cmd::DataEntryMode);
        // The casts give both branches of the conditional one common type, as the two view classes
        // don't convert to each other.
        QWidget *view
            = entry ? static_cast<QWidget *>(w.entryView()) : static_cast<QWidget *>(w.displayView());
        auto *list = view->findChild<QListWidget *>("900");
        ASSERT_NE(list, nullptr);
        ASSERT_EQ(list->count(), 2) << entry;
        // The item is found by its text, so the test doesn't depend on the order of the rows. With
        // no match, value(0) gives null and the assertion below stops the test.
        QListWidgetItem *item = list->findItems(QString::fromStdString(longName), Qt::MatchExactly).value(0);
        ASSERT_NE(item, nullptr) << entry;
        // Wider than the list: cut on the screen, whole in its tooltip and to a screen reader.
        EXPECT_GT(list->fontMetrics().horizontalAdvance(item->text()), list->viewport()->width());
        EXPECT_EQ(item->toolTip(), item->text());
        QAccessibleInterface *a = QAccessible::queryAccessibleInterface(list);
        ASSERT_NE(a, nullptr);
        // The rows are searched through the accessible children of the list, because a screen
        // reader walks those and not the QListWidgetItem objects.
        bool read = false;
        for (int i = 0; i < a->childCount(); ++i)
            if (QAccessibleInterface *c = a->child(i); c && c->text(QAccessible::Name) == item->text())
                read = true;
        EXPECT_TRUE(read) << entry;
    }
}

// Relative luminance difference of two colours, 0 to 1.
double contrast(const QColor &a, const QColor &b)
{
    // The three weights add up to 1, so white against black gives 1, and the gray of 192 against
    // black gives 192 / 255, about 0.75. Taking the absolute value makes the order of the two
    // colours irrelevant.
    auto lum = [](const QColor &c) { return 0.2126 * c.redF() + 0.7152 * c.greenF() + 0.0722 * c.blueF(); };
    return std::abs(lum(a) - lum(b));
}

TEST(DarkPalette, TheCardAndItsControlsStayReadable)
{
    // The palette belongs to the whole application and would leak into the tests that run later in
    // this process, so it is kept here and set again at the end. The inner block destroys the
    // windows before that happens.
    const QPalette before = QApplication::palette();
    // Set before the window is built, so that its widgets are created under the dark palette, as
    // they are when the program starts with it.
    QApplication::setPalette(darkPalette());
    {
        FakePlatform platform;
        MainWindow w(&platform);
        w.resize(900, 600);
        w.show();
        CardDisplayView *view = w.displayView();
        ASSERT_NE(view, nullptr);
        // The card keeps its light background and black labels.
        EXPECT_EQ(view->palette().color(QPalette::Window), kCardBackground);
        const QImage shot = view->grab().toImage();
        // The point (4, 4) lies above and to the left of the label at (8, 16), so it shows bare
        // background.
        EXPECT_EQ(shot.pixelColor(4, 4), kCardBackground);
        // The loops cover 52 by 14 pixels, 728 in all. More than 10 of them must differ from the
        // background by over half the scale, which a label drawn in the palette's light text
        // colour on the light card would not reach.
        int dark = 0; // pixels of the label "Numéro" at (8, 16)
        for (int y = 16; y < 30; ++y)
            for (int x = 8; x < 60; ++x)
                if (contrast(shot.pixelColor(x, y), kCardBackground) > 0.5)
                    ++dark;
        EXPECT_GT(dark, 10);
        // The controls follow the dark palette, their text light on dark.
        for (QWidget *c : view->findChildren<QLineEdit *>())
            EXPECT_GT(contrast(c->palette().color(QPalette::Text), c->palette().color(QPalette::Base)), 0.5)
                << c->objectName().toStdString();
        // The status boxes keep their light gray and black text.
        const QImage area = w.centralWidget()->grab().toImage();
        // The sample is taken 10 pixels above the bottom edge, inside the strip of status boxes.
        // Lightness is compared rather than the exact colour.
        EXPECT_EQ(area.pixelColor(20, area.height() - 10).lightness(), QColor(192, 192, 192).lightness());
        // The help page keeps the light colours its style was written for.
        HelpWindow help;
        const QPalette page = help.browser()->palette();
        EXPECT_GT(contrast(page.color(QPalette::Text), page.color(QPalette::Base)), 0.8);
        EXPECT_GT(page.color(QPalette::Base).lightness(), 200);
    }
    QApplication::setPalette(before);
}

// Two main windows live one after the other: the first records the files it opens, the second has
// to find them again through the settings file alone.
TEST(RecentFilesMenu, TheFilesOpenedAreKeptInTheUsersSettings)
{
    test::TempDir dir;
    test::CardFileLayout layout;
    layout.cards.push_back(test::simpleCard(0, "Jardinier", "     1"));
    layout.cards[0].levelRank[0] = 1;
    // The ampersand in the second name is deliberate: in a menu text a single "&" marks a
    // mnemonic, so the menu has to double it to show it.
    const std::string first = dir.file("premier.tvg"), second = dir.file("second & fils.tvg");
    layout.write(first);
    layout.write(second);
    // The settings are the tests' own (XDG_CONFIG_HOME is a folder of theirs).
    const QString settings = RecentFilesMenu::settingsPath();
    // This has to be an ASSERT and come before the removal below: if the settings path lay outside
    // the tests' folder, the test would otherwise go on to delete a real user's settings.
    ASSERT_TRUE(settings.startsWith(qEnvironmentVariable("XDG_CONFIG_HOME") + "/tavorne/"));
    QFile::remove(settings);
    {
        FakePlatform platform;
        MainWindow w(&platform);
        w.show();
        EXPECT_FALSE(
            w.action(cmd::RecentFiles)->menu()->actions().value(0)->isEnabled()); // "(aucun fichier)"
        for (const std::string &p : { first, second }) {
            platform.openPaths.push_back(p);
            w.dispatch(cmd::Open);
        }
        // The latest file comes first: after opening first and then second, the list is second,
        // first.
        EXPECT_EQ(w.recentFiles()->files().paths(), (std::vector<std::string> { second, first }));
    }
    EXPECT_TRUE(QFile::exists(settings));
    {
        FakePlatform platform;
        MainWindow w(&platform);
        w.show();
        QMenu *menu = w.action(cmd::RecentFiles)->menu();
        // Objects given to deleteLater wait for an event loop, which this test doesn't run. The
        // pending deletions are delivered by hand before the entries are counted, so that actions
        // due to go are not counted with the new ones.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_EQ(menu->actions().size(), 2);
        // "&1" makes the digit the mnemonic of the entry, and "&&" is shown as one "&".
        EXPECT_EQ(menu->actions()[0]->text(), "&1 " + QString::fromStdString(dir.file("second && fils.tvg")));
        EXPECT_EQ(menu->actions()[1]->text(), "&2 " + QString::fromStdString(first));
        // Chosen: opened as "Ouvrir" opens it, and first in the list.
        menu->actions()[1]->trigger();
        EXPECT_EQ(w.workspace().currentPath, first);
        EXPECT_TRUE(platform.messages.empty());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_EQ(menu->actions().size(), 2);
        EXPECT_EQ(menu->actions()[0]->text(), "&1 " + QString::fromStdString(first));
        // A file that is gone: named, dropped, and the open file stays.
        std::filesystem::remove(second);
        // After the reopening above, first holds entry 0 and second entry 1, so this picks the
        // file just removed from the disk.
        menu->actions()[1]->trigger();
        ASSERT_EQ(platform.messages.size(), 1u);
        EXPECT_NE(platform.messages[0].text.find(second), std::string::npos);
        EXPECT_EQ(w.workspace().currentPath, first);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_EQ(menu->actions().size(), 1);
    }
    // Read from the file through a separate QSettings, after the window is destroyed. An INI file
    // keeps a list of one string as a plain string, and toStringList turns it back into a list of
    // one.
    QSettings read(settings, QSettings::IniFormat);
    EXPECT_EQ(read.value("fichiersRecents").toStringList(), QStringList { QString::fromStdString(first) });
    QFile::remove(settings);
}

TEST(HelpWindow, ShowsItsPicturesWholeWithBackForwardAndASearch)
{
    QWidget owner;
    HelpWindow *help = showHelp(&owner);
    ASSERT_NE(help, nullptr);
    QTextBrowser *browser = help->browser();
    // The widest picture (a dialog pictured at its own size) fits the page, as far as the
    // screen allows.
    const int widest = help->widestPicture();
    EXPECT_GE(widest, 700);
    // Two cases, depending on the screen. With a widest picture of 700, a screen wider than 760
    // must give a page of at least 700 plus both document margins; on a narrower one the window
    // need only come within 40 pixels of the available width.
    const int room = QGuiApplication::primaryScreen()->availableGeometry().width();
    if (widest + 60 < room)
        EXPECT_GE(browser->viewport()->width(), widest + 2 * browser->document()->documentMargin());
    else
        EXPECT_GE(help->width(), room - 40);
    EXPECT_GT(help->width(), 640);

    // Back and Forward follow the links followed.
    auto *back = help->findChild<QToolButton *>("HelpBack");
    auto *forward = help->findChild<QToolButton *>("HelpForward");
    ASSERT_TRUE(back && forward);
    EXPECT_FALSE(back->isEnabled());
    // Going to an anchor counts as a step in the browser's history, so Back becomes available.
    // Clicking Back then moves that step to Forward, and Forward brings the anchor back.
    browser->setSource(QUrl(QStringLiteral("#groupe")));
    EXPECT_TRUE(back->isEnabled());
    back->click();
    EXPECT_TRUE(forward->isEnabled());
    EXPECT_FALSE(back->isEnabled());
    forward->click();
    EXPECT_EQ(browser->source().fragment(), "groupe");

    // The search: found in the page, and the sections that hold the word listed.
    help->showIndex();
    QLineEdit *search = help->searchField();
    // Typed in capitals on purpose: the match below is compared in lower case, so the search must
    // ignore case. It is Return that starts it here.
    search->setText(QStringLiteral("BALAYAGE"));
    QTest::keyClick(search, Qt::Key_Return);
    EXPECT_EQ(browser->textCursor().selectedText().toLower(), "balayage");
    QListWidget *sections = help->sectionList();
    EXPECT_FALSE(sections->isHidden());
    QStringList listed;
    for (int i = 0; i < sections->count(); ++i)
        listed << sections->item(i)->text();
    EXPECT_TRUE(listed.contains("Menu Groupe : groupes de fichiers et balayage"))
        << listed.join('|').toStdString();
    EXPECT_EQ(listed, help->sectionsHolding("balayage"));
    EXPECT_FALSE(listed.contains("Menu Edition"));
    // A section chosen: the page goes to it, its first occurrence selected.
    const int at = static_cast<int>(listed.indexOf("Menu Groupe : groupes de fichiers et balayage"));
    sections->setCurrentRow(at);
    // Setting the current row doesn't activate it, so the signal that a double click or Enter
    // would send is emitted by hand.
    emit sections->itemActivated(sections->item(at));
    EXPECT_EQ(browser->textCursor().selectedText().toLower(), "balayage");
    EXPECT_EQ(browser->textCursor().block().text().contains("alayage", Qt::CaseInsensitive), true);

    // A word that the help doesn't hold has to hide the list left by the previous search, and not
    // leave its sections on show.
    search->setText(QStringLiteral("zzqxw"));
    QTest::keyClick(search, Qt::Key_Return);
    EXPECT_TRUE(sections->isHidden());
    EXPECT_EQ(help->findChild<QLabel *>("HelpFound")->text(), "Aucun résultat");
    // Deleted while owner still exists; a child widget leaves its parent when destroyed, so it is
    // not deleted a second time.
    delete help;
}

// Desktop shells match a window to its launcher by the desktop file name, given without the
// ".desktop" suffix. If it differs from the installed launcher, the window may appear without its
// icon.
TEST(CommandLineOptions, TheWindowsMatchTheLauncher)
{
    nameApplication();
    EXPECT_EQ(QGuiApplication::desktopFileName(), "org.tavorne.Tavorne");
    EXPECT_EQ(QCoreApplication::applicationName(), "Tavorne");
    EXPECT_EQ(QCoreApplication::applicationVersion(), TAVORNE_VERSION);
}

struct ProgramOutput
{
    // Stays at -1 for a program that timed out or crashed, so a check for 0 fails in both cases.
    int exitCode = -1;
    QString out;
};

// Runs a program to its end with no display to connect to and collects its exit code and standard
// output. Text written to standard error is not collected.
ProgramOutput runWithoutDisplay(const QString &program, const QStringList &arguments)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Just these three variables are dropped and the rest of the environment is kept.
    // QT_QPA_PLATFORM goes too, since it could name a platform that needs no display and hide an
    // attempt to open a window.
    for (const char *name : { "DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM" })
        env.remove(QString::fromLatin1(name));
    p.setProcessEnvironment(env);
    p.start(program, arguments);
    ProgramOutput run;
    if (!p.waitForFinished(30000)) {
        // The second wait lets the killed process end before the QProcess is destroyed. The caller
        // gets -1 and an empty output.
        p.kill();
        p.waitForFinished();
        return run;
    }
    run.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    run.out = QString::fromUtf8(p.readAllStandardOutput());
    return run;
}

TEST(CommandLineOptions, HelpAndVersionAnswerInFrenchWithoutAWindow)
{
    const QString version = QStringLiteral("tavorne " TAVORNE_VERSION "\n");
    struct Case
    {
        QStringList arguments;
        QString begins;
    };
    // Beside the plain forms, the cases put a file name before the option, and a Qt option with
    // its value, "-style Fusion", before --version. Neither may keep the answer from being given.
    const Case cases[] = {
        { { "--help" }, QStringLiteral("Usage : tavorne [OPTION] [FICHIER.tvg]\n") },
        { { "-h" }, QStringLiteral("Usage : tavorne [OPTION] [FICHIER.tvg]\n") },
        { { "demo.tvg", "--help" }, QStringLiteral("Usage : tavorne") },
        { { "--version" }, version },
        { { "-v" }, version },
        { { "-style", "Fusion", "--version" }, version },
    };
    for (const Case &c : cases) {
        const ProgramOutput run = runWithoutDisplay(QStringLiteral(TAVORNE_PATH), c.arguments);
        const std::string what = c.arguments.join(' ').toStdString();
        EXPECT_EQ(run.exitCode, 0) << what;
        // Compared by its beginning, because the help goes on after its first line.
        EXPECT_TRUE(run.out.startsWith(c.begins)) << what << ": " << run.out.toStdString();
    }
    const ProgramOutput help = runWithoutDisplay(QStringLiteral(TAVORNE_PATH), { "--help" });
    for (const char *named : { "--version", "--help", "TAVORNE_THEME=sombre", "XDG_CONFIG_HOME", "F1" })
        EXPECT_TRUE(help.out.contains(QString::fromLatin1(named))) << named;
#ifdef TAVORNE_TOOL_PATH
    // Compiled in when the build gives the path of the tool. Its version line is compared whole,
    // so nothing else may be printed with it.
    const ProgramOutput tool = runWithoutDisplay(QStringLiteral(TAVORNE_TOOL_PATH), { "--version" });
    EXPECT_EQ(tool.exitCode, 0);
    EXPECT_EQ(tool.out, QStringLiteral("tavorne-tool " TAVORNE_VERSION "\n"));
    const ProgramOutput toolHelp = runWithoutDisplay(QStringLiteral(TAVORNE_TOOL_PATH), { "--help" });
    EXPECT_EQ(toolHelp.exitCode, 0);
    EXPECT_TRUE(toolHelp.out.contains("--version"));
#endif
}

} // namespace
} // namespace tav
