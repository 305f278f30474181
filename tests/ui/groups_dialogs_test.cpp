// The group dialogs driven as a user does: the scan criteria typed and chosen, the results
// selected and zoomed, the group history browsed; and the group commands of the main
// window's menu.
#include "app/main_window.h"
#include "core/card_fixture.h"
#include "groups/ui/group_dialog_widgets.h"
#include "session/command_states.h"
#include "session/group_commands.h"
#include "support/fixtures.h"
#include "support/recording_canvas.h"
#include "support/temp_dir.h"
#include "ui/accessible_names.h"
#include "ui/modal_helper.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

namespace tav::test {
namespace {

// Finds a descendant widget by its object name. A missing name records a failure with the id and
// still returns null, so callers that use the result at once need a name that exists.
template <typename T> T *child(QWidget *w, const char *id)
{
    T *c = w->findChild<T *>(QString::fromLatin1(id));
    EXPECT_NE(c, nullptr) << id;
    return c;
}
// QPushButton::click() runs the connected slots before it returns and does nothing on a disabled
// button. A click that opens a modal dialog therefore comes back when that dialog has closed.
void click(QWidget *w, const char *id)
{
    child<QPushButton>(w, id)->click();
}
QStringList lines(QListWidget *list)
{
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out << list->item(i)->text();
    return out;
}
// Builds the content of a group file: one zero-filled record of 86 bytes per path, with the text
// from offset 0. Three paths give 258 bytes, with no header or count around them.
Bytes groupBytes(const std::vector<std::string> &paths)
{
    Bytes out;
    for (const std::string &p : paths) {
        Bytes r(86, 0);
        putText(r, 0, p);
        out.insert(out.end(), r.begin(), r.end());
    }
    return out;
}

// Acts on the next modal dialog of the given name. The scan window "Dialog_31" is modal
// too while a scan runs: it is never taken for the dialog awaited.
void onNextDialog(const QString &name, std::function<void(QWidget *)> act)
{
    // A modal dialog blocks the code that opens it inside its own event loop, so a timer has to
    // act on it from there. Call this before the command that shows the dialog. The timer has no
    // parent and deletes itself on both ways out.
    auto *timer = new QTimer;
    // The five seconds run from the registration, not from the opening. A handler registered early
    // must also allow for the dialogs and the scan that come before its own.
    const QDeadlineTimer deadline(5000);
    // The captures are copies because this function returns before the first tick. Whatever act
    // itself holds by reference must still be alive when the dialog appears.
    QObject::connect(timer, &QTimer::timeout, [timer, deadline, name, act]() {
        QWidget *w = QApplication::activeModalWidget();
        if (!w || !w->isVisible() || w->objectName() != name) {
            if (deadline.hasExpired()) {
                timer->stop();
                timer->deleteLater();
                ADD_FAILURE() << "no dialog " << name.toStdString() << " was shown";
            }
            return;
        }
        // Stopped before act runs: act may open a further dialog, whose event loop would keep this
        // timer ticking, and a later tick could find the same dialog and run act twice.
        timer->stop();
        timer->deleteLater();
        // The dialog may be destroyed while act closes it. QPointer then turns null, so the check
        // below does not touch a dead widget.
        QPointer<QWidget> guard(w);
        act(w);
        if (guard && guard->isVisible()) {
            ADD_FAILURE() << name.toStdString() << " was left open";
            // Closing the forgotten dialog ends its event loop, so the test goes on with a
            // recorded failure instead of blocking.
            if (auto *d = qobject_cast<QDialog *>(guard.data()))
                d->reject();
        }
    });
    timer->start(10);
}

// Opens a group of three card files before each test. The titles are chosen so that "art" as a
// whole word is in A.tvg and C.tvg, while B.tvg has it just as the start of "Artisanat".
struct GroupDialogsTest : ::testing::Test
{
    TempDir dir;
    // The order of the members matters: f is built with dialogs, and printing and ws are
    // references into f, so they must follow it.
    QtGroupDialogs dialogs { nullptr };
    CardFixture f { dialogs };
    RecordingPrintingService &printing = f.printing;
    Workspace &ws = f.ws;
    std::string pa, pb, pc;

    GroupDialogsTest()
    {
        CardFileLayout a, b, c;
        a.cards = { simpleCard(0, "L'art du feu"), simpleCard(1, "Cuisine"), simpleCard(2, "Art et feu") };
        a.cards[0].fields[FieldIndex1] = "flamme";
        a.cards[2].offererLinks = 1;
        a.cards[2].firstLinkNo = 1;
        // Stored in an order that is neither the expected one nor plain byte order, which would
        // put "atelier" last, after the capitals. The literal is split after \xE9 because the
        // following "e" would otherwise be read as another hex digit.
        a.offerers = { { "Zoo", 1 }, { "atelier", 2 },
            { "Mus\xE9"
              "e",
                3 } };
        a.links = { { 1, 3, 1 }, { 2, 3, 2 }, { 3, 3, 3 } };
        b.cards = { simpleCard(0, "Artisanat") };
        c.cards = { simpleCard(0, "Art") };
        pa = dir.file("A.tvg");
        pb = dir.file("B.tvg");
        pc = dir.file("C.tvg");
        a.write(pa);
        b.write(pb);
        c.write(pc);
        const std::string group = dir.file("G.TGR");
        writeBytes(group, groupBytes({ pa, pb, pc }));
        // The fake platform hands this path out when openGroup asks for a file, so it has to be
        // queued before the call.
        f.platform.openPaths.push_back(group);
        EXPECT_TRUE(openGroup(ws));
    }
};

// The handlers for the criteria and the results are registered before the scan starts and wait
// side by side, told apart by object name. The history handler is registered within the results
// handler, just before the zoom that opens it.
TEST_F(GroupDialogsTest, ScanZoomAndBrowseAsAUserDoes)
{
    // "dialog_30" (Recherche-Balayage): the six fields with their blanks, "Titre" and "Mot entier" at first.
    onNextDialog("dialog_30", [&](QWidget *d) {
        EXPECT_EQ(d->windowTitle(), "Recherche-Balayage");
        auto *combo = child<QComboBox>(d, "102");
        QStringList names;
        for (int i = 0; i < combo->count(); ++i)
            names << combo->itemText(i);
        EXPECT_EQ(
            names, (QStringList { "Titre", "Index1", "Index2      ", "Index3 ", "Index4    ", "Mot-clé" }));
        EXPECT_EQ(combo->currentIndex(), 0);
        EXPECT_TRUE(child<QCheckBox>(d, "103")->isChecked());
        EXPECT_EQ(child<QLineEdit>(d, "101")->accessibleName(), "Rechercher :");
        EXPECT_EQ(combo->accessibleName(), "Dans :");
        // OK without a text: the dialog stays open.
        click(d, "1");
        EXPECT_TRUE(d->isVisible());
        QTest::keyClicks(child<QLineEdit>(d, "101"), "art");
        click(d, "1");
    });
    // "dialog_32": the caption, both lists, zoom over the selected files.
    bool resultsSeen = false;
    onNextDialog("dialog_32", [&](QWidget *d) {
        resultsSeen = true;
        EXPECT_EQ(d->windowTitle(), "Balayage sur Titre : art");
        EXPECT_EQ(lines(child<QListWidget>(d, "101")),
            (QStringList {
                QString::fromStdString(pa), QString::fromStdString(pb), QString::fromStdString(pc) }));
        auto *found = child<QListWidget>(d, "102");
        // Whole words are compared without regard to case, and the apostrophe ends a word: "L'art
        // du feu" and "Art" match, "Artisanat" does not. A file with two matching cards is listed
        // once.
        EXPECT_EQ(lines(found), (QStringList { QString::fromStdString(pa), QString::fromStdString(pc) }));
        EXPECT_EQ(found->accessibleName(), "Résultat de la recherche :");
        EXPECT_FALSE(child<QPushButton>(d, "112")->isEnabled());
        EXPECT_FALSE(child<QPushButton>(d, "113")->isEnabled());
        // Zoom with nothing selected does nothing.
        click(d, "111");
        EXPECT_FALSE(child<QPushButton>(d, "112")->isEnabled());

        found->selectAll();
        // "dialog_33" opens at once on the first entry.
        onNextDialog("dialog_33", [&](QWidget *h) {
            EXPECT_EQ(h->windowTitle(), QString::fromStdString(pa));
            EXPECT_EQ(child<QLineEdit>(h, "101")->text(), "L'art du feu");
            EXPECT_EQ(child<QLineEdit>(h, "102")->text(), "flamme");
            // Rank and total are padded to five characters. The total is 3: cards 0 and 2 of A.tvg
            // and the single card of C.tvg.
            EXPECT_EQ(child<QLineEdit>(h, "107")->text(), "    1");
            EXPECT_EQ(child<QLineEdit>(h, "108")->text(), "    3");
            EXPECT_TRUE(child<QLineEdit>(h, "101")->isReadOnly());
            // The results' buttons are enabled by the zoom, before the history shows.
            EXPECT_TRUE(child<QPushButton>(d, "112")->isEnabled());
            auto *offerers = child<QListWidget>(h, "106");
            // The first card has no offerer links, so its list is empty. This gives the next step
            // a visible change to make.
            EXPECT_EQ(offerers->count(), 0);
            click(h, "110");
            // The card with three offerers: sorted in French order.
            EXPECT_EQ(child<QLineEdit>(h, "101")->text(), "Art et feu");
            EXPECT_EQ(lines(offerers), (QStringList { "atelier", "Musée", "Zoo" }));
            click(h, "110");
            EXPECT_EQ(h->windowTitle(), QString::fromStdString(pc));
            EXPECT_EQ(child<QLineEdit>(h, "107")->text(), "    3");
            // Stepping from the card with three offerers to one without must empty the list, or
            // the names of the previous entry would stay on show.
            EXPECT_EQ(offerers->count(), 0);
            click(h, "110"); // no further entry
            EXPECT_EQ(child<QLineEdit>(h, "107")->text(), "    3");
            // Button 111 of this dialog steps back, from rank 3 to rank 2; button 110 stepped
            // forward.
            click(h, "111");
            EXPECT_EQ(child<QLineEdit>(h, "107")->text(), "    2");
            click(h, "1");
        });
        // Returns once the history dialog is closed, so the two checks below see the state that
        // the zoom leaves behind.
        click(d, "111");
        EXPECT_TRUE(child<QPushButton>(d, "112")->isEnabled());
        EXPECT_TRUE(child<QPushButton>(d, "113")->isEnabled());

        // "Imp Hist" prints the three entries.
        click(d, "113");
        // Comparing the whole vector also shows that a single job was printed. Its three pages
        // correspond to one page for each history entry.
        EXPECT_EQ(printing.jobTitles, std::vector<std::string> { "Historique Groupe" });
        EXPECT_EQ(printing.pageCounts.at(0).pages, 3);

        // "Balayage" again with "Mot entier" off: both buttons disabled, the list refilled.
        onNextDialog("dialog_30", [&](QWidget *s) {
            EXPECT_EQ(child<QLineEdit>(s, "101")->text(), "art");
            // Without the whole-word condition "Artisanat" matches as well, so the list grows from
            // two files to three.
            child<QCheckBox>(s, "103")->setChecked(false);
            click(s, "1");
        });
        click(d, "110");
        EXPECT_EQ(lines(found).size(), 3);
        // The buttons work on the entries of a zoom. The new scan has none yet, so they go back to
        // disabled even though the previous zoom had enabled them.
        EXPECT_FALSE(child<QPushButton>(d, "112")->isEnabled());
        EXPECT_FALSE(child<QPushButton>(d, "113")->isEnabled());
        click(d, "1");
    });
    scanCommand(ws);
    // The flag is needed because scanCommand could return without showing results. The event loop
    // would then be over, and the handler's deadline might pass without a tick to report it.
    EXPECT_TRUE(resultsSeen);
    // The results dialog closed: the history is gone.
    EXPECT_TRUE(ws.groups.history.empty());
}

TEST_F(GroupDialogsTest, AZoomWithoutCardsLeavesHistoryAndPrintingDisabled)
{
    // Sets the criteria directly, without the dialog. The field name is passed as a Latin-1 byte
    // (\xE9), while the window title below is compared as Unicode text.
    acceptScanCriteria(ws.groups, { "atelier", kScanKeywordField, "Mot-cl\xE9", true });
    scanGroup(ws);
    GroupResults results(ws);
    ScanResultsDialog d(nullptr, results);
    // show() does not block as a modal run would, so the test can click in the dialog from its own
    // body without a timer.
    d.show();
    EXPECT_EQ(d.windowTitle(), "Balayage sur Mot-clé : atelier");
    auto *found = child<QListWidget>(&d, "102");
    // Fatal on purpose: item(0) below would be null on an empty list.
    ASSERT_EQ(found->count(), 1);
    // Only the card with offerers 1, 2, 3 uses "atelier": drop its links to leave none.
    writeBytes(dir.file("A.tv2"), cardOffererLinkBytes(1, 3, 1));
    // The link file was replaced after the scan, so the result still lists A.tvg while the zoom,
    // reading the links as they are now, finds no card in it.
    found->item(0)->setSelected(true);
    click(&d, "111");
    // The whole list is compared, so a second message would fail the test too. The message belongs
    // to the active dialog, not to the main window.
    EXPECT_EQ(f.platform.messages,
        (std::vector<test::RecordedMessage> { { MessageOwner::ActiveDialog, "Aucune fiche trouvée", "Zoom",
            MessageIcon::Exclamation, MessageButtons::Ok } }));
    EXPECT_FALSE(child<QPushButton>(&d, "112")->isEnabled());
    EXPECT_FALSE(child<QPushButton>(&d, "113")->isEnabled());
}

TEST_F(GroupDialogsTest, UnreadableMembersAreNamedInTheResults)
{
    // A directory named like a card file exists but cannot be read as one; "none.tvg" does not
    // exist at all. The readable file stands between them, so the scan has to carry on after a
    // failure.
    const std::string folder = dir.file("folder.tvg");
    std::filesystem::create_directory(folder);
    const std::string group = dir.file("H.TGR");
    writeBytes(group, groupBytes({ folder, pa, dir.file("none.tvg") }));
    f.platform.openPaths.push_back(group);
    ASSERT_TRUE(openGroup(ws));
    acceptScanCriteria(ws.groups, { "feu", 0, "Titre", true });
    scanGroup(ws);
    GroupResults results(ws);
    ScanResultsDialog d(nullptr, results);
    // The dialog is not shown here: its lists are already filled when the constructor returns.
    EXPECT_EQ(lines(child<QListWidget>(&d, "102")), QStringList { QString::fromStdString(pa) });
    EXPECT_EQ(lines(child<QListWidget>(&d, "104")),
        (QStringList { QString::fromStdString(folder), QString::fromStdString(dir.file("none.tvg")) }));
}

TEST_F(GroupDialogsTest, TheScanWindowShowsTheFileAndCanBeStopped)
{
    std::unique_ptr<ScanWindow> window = dialogs.openScanWindow();
    // ScanWindow is the interface the scan works with; the cast reaches the dialog that implements
    // it. The unique_ptr keeps the ownership, so w must not be used after the reset.
    auto *w = dynamic_cast<QDialog *>(window.get());
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->objectName(), "Dialog_31");
    EXPECT_EQ(w->windowTitle(), "Balayage du fichier");
    window->showFile(pb, 2, 3);
    EXPECT_EQ(accessibilityReport(w), "");
    EXPECT_EQ(child<QLabel>(w, "100")->text(), QString::fromStdString(pb));
    EXPECT_FALSE(window->stopRequested());
    QPushButton *stop = child<QPushButton>(w, "2");
    EXPECT_EQ(stop->text(), "Arrêter");
    stop->click();
    // The click records the request and nothing more. It is the code running the scan that reads
    // it and ends the window by releasing it.
    EXPECT_TRUE(window->stopRequested());
    window.reset();
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

// Escape and the window's close button ask to stop as "Arrêter" does, and the window stays
// on the screen (and modal) until the scan ends.
TEST_F(GroupDialogsTest, EscapeAndTheCloseButtonStopTheScanAndKeepTheWindow)
{
    const std::vector<std::pair<const char *, std::function<void(QDialog *)>>> ways = {
        { "Echap", [](QDialog *w) { QTest::keyClick(w, Qt::Key_Escape); } },
        { "fermeture", [](QDialog *w) { EXPECT_FALSE(w->close()); } },
    };
    for (const auto &[name, act] : ways) {
        SCOPED_TRACE(name);
        // A new window for each way, because a stop request made by the first would hide a second
        // way that does nothing.
        std::unique_ptr<ScanWindow> window = dialogs.openScanWindow();
        auto *w = dynamic_cast<QDialog *>(window.get());
        ASSERT_NE(w, nullptr);
        window->showFile(pa, 1, 3);
        EXPECT_FALSE(window->stopRequested());
        act(w);
        EXPECT_TRUE(window->stopRequested());
        EXPECT_TRUE(w->isVisible());
        EXPECT_EQ(QApplication::activeModalWidget(), w);
        window.reset();
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    }
}

TEST_F(GroupDialogsTest, EveryGroupDialogNamesItsControlsForScreenReaders)
{
    std::vector<QString> walked;
    auto walk = [&walked](QWidget *d) {
        walked.push_back(d->objectName());
        EXPECT_EQ(accessibilityReport(d), "") << d->objectName().toStdString();
    };
    onNextDialog("dialog_29", [&](QWidget *d) {
        walk(d);
        click(d, "1");
    });
    // Blocks until dialog_29 is closed, so the scan handlers are registered after it and their
    // deadlines start later.
    showGroupFiles(ws);
    onNextDialog("dialog_30", [&](QWidget *d) {
        walk(d);
        QTest::keyClicks(child<QLineEdit>(d, "101"), "art");
        click(d, "1");
    });
    onNextDialog("dialog_32", [&](QWidget *d) {
        walk(d);
        child<QListWidget>(d, "102")->selectAll();
        onNextDialog("dialog_33", [&](QWidget *h) {
            walk(h);
            click(h, "1");
        });
        click(d, "111");
        click(d, "1");
    });
    scanCommand(ws);
    // Checks order and completeness together: a dialog that did not open would otherwise leave its
    // controls unchecked without a failure.
    EXPECT_EQ(walked, (std::vector<QString> { "dialog_29", "dialog_30", "dialog_32", "dialog_33" }));
}

TEST(GroupMenu, OpeningAGroupEnablesBalayageAndConfiguration)
{
    TempDir dir;
    FakePlatform platform;
    MainWindow w(&platform);
    EXPECT_FALSE(w.action(cmd::Scan)->isEnabled());
    EXPECT_FALSE(w.action(cmd::GroupConfiguration)->isEnabled());
    const std::string group = dir.file("G.TGR");
    // The member does not exist. Opening the group enables the commands all the same, and the
    // configuration dialog lists the path as it was stored.
    writeBytes(group, groupBytes({ "/nulle/part.tvg" }));
    platform.openPaths.push_back(group);
    w.action(cmd::OpenGroup)->trigger();
    EXPECT_TRUE(w.action(cmd::Scan)->isEnabled());
    EXPECT_TRUE(w.action(cmd::GroupConfiguration)->isEnabled());
    onNextDialog("dialog_29", [&](QWidget *d) {
        EXPECT_EQ(d->windowTitle(), QString::fromStdString(group));
        EXPECT_EQ(lines(child<QListWidget>(d, "101")), QStringList { "/nulle/part.tvg" });
        click(d, "1");
    });
    w.action(cmd::GroupConfiguration)->trigger();

    // 502 through the menu: the scan dialog, then the results, over a real card file.
    CardFileLayout fileLayout;
    fileLayout.cards = { simpleCard(0, "Feu de camp") };
    const std::string cards = dir.file("F.tvg");
    fileLayout.write(cards);
    // Rewrites the same group file, which is then opened again to take in its new members: one
    // that cannot be read and one real card file.
    writeBytes(group, groupBytes({ "/nulle/part.tvg", cards }));
    platform.openPaths.push_back(group);
    w.action(cmd::OpenGroup)->trigger();
    bool results = false;
    onNextDialog("dialog_30", [&](QWidget *d) {
        QTest::keyClicks(child<QLineEdit>(d, "101"), "camp");
        click(d, "1");
    });
    onNextDialog("dialog_32", [&](QWidget *d) {
        results = true;
        EXPECT_EQ(lines(child<QListWidget>(d, "102")), QStringList { QString::fromStdString(cards) });
        EXPECT_EQ(lines(child<QListWidget>(d, "104")), QStringList { "/nulle/part.tvg" });
        click(d, "1");
    });
    w.action(cmd::Scan)->trigger();
    EXPECT_TRUE(results);
}

// While "Balayage" runs, the commands that would change the group, the card file or the
// class do not start, nor does closing the window; Escape stops the scan where it is.
TEST(GroupMenu, NothingChangesTheGroupWhileAScanRuns)
{
    TempDir dir;
    FakePlatform platform;
    MainWindow w(&platform);
    w.show();
    CardFileLayout fileLayout;
    fileLayout.cards = { simpleCard(0, "Feu de camp") };
    const std::string cards = dir.file("F.tvg");
    fileLayout.write(cards);
    const std::string group = dir.file("G.TGR");
    // Three hundred entries for the same file keep the scan going long enough to be caught
    // halfway. Duplicates are kept as separate members, as the count below confirms.
    writeBytes(group, groupBytes(std::vector<std::string>(300, cards)));
    platform.openPaths.push_back(group);
    w.action(cmd::OpenGroup)->trigger();
    ASSERT_EQ(w.workspace().groups.members.size(), 300u);
    const std::string other = dir.file("H.TGR");
    writeBytes(other, groupBytes({ cards }));

    bool during = false;
    // onNextDialog closes what it finds, whereas the scan window must stay open here, so this
    // timer watches for it separately.
    auto *watch = new QTimer;
    QObject::connect(watch, &QTimer::timeout, [&] {
        QWidget *scan = QApplication::activeModalWidget();
        if (during || !scan || scan->objectName() != "Dialog_31")
            return;
        during = true;
        watch->stop();
        ASSERT_TRUE(w.workspace().commands.scanRunning);
        // Replaces the queue with another group. A command that wrongly started and asked for a
        // file would take this path, which the size and groupPath checks below would reveal.
        platform.openPaths = { other };
        for (int id : { cmd::OpenGroup, cmd::New, cmd::Open, cmd::OpenClass, cmd::Scan, cmd::Quit })
            w.dispatch(id);
        EXPECT_FALSE(w.close());
        EXPECT_EQ(platform.openPaths.size(), 1u); // no file dialog ran
        EXPECT_EQ(w.workspace().groups.groupPath, group);
        EXPECT_EQ(w.workspace().groups.members.size(), 300u);
        EXPECT_TRUE(w.isVisible());
        QTest::keyClick(scan, Qt::Key_Escape);
        EXPECT_TRUE(scan->isVisible());
    });
    // A zero interval fires whenever the event loop has nothing else pending, so the scan window
    // is noticed as soon as the scan lets events through.
    watch->start(0);
    onNextDialog("dialog_30", [&](QWidget *d) {
        QTest::keyClicks(child<QLineEdit>(d, "101"), "camp");
        click(d, "1");
    });
    bool results = false;
    onNextDialog("dialog_32", [&](QWidget *d) {
        results = true;
        // Each of the 300 members contains "camp", so a complete scan would list 300. Fewer shows
        // that Escape cut it short.
        EXPECT_LT(child<QListWidget>(d, "102")->count(), 300);
        click(d, "1");
    });
    w.action(cmd::Scan)->trigger();
    // Its slot refers to local variables and would still be ticking if the scan window had not
    // been seen, so it is deleted before they go out of scope.
    delete watch;
    EXPECT_TRUE(during);
    EXPECT_TRUE(results);
    EXPECT_TRUE(w.workspace().groups.scanStopped);
    EXPECT_FALSE(w.workspace().commands.scanRunning);
    EXPECT_EQ(w.workspace().groups.groupPath, group);
    // Once the scan ended, the commands start again.
    w.action(cmd::OpenGroup)->trigger();
    // The path queued during the scan was left unused, so the reopened file command takes H.TGR
    // now.
    EXPECT_EQ(w.workspace().groups.groupPath, other);
}

} // namespace
} // namespace tav::test
