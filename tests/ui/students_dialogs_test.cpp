/*
 * Drives the student dialogs with key presses and mouse clicks and checks the chosen student, the
 * screen calls and the history lists. The fixture writes a class file and opens it through the
 * workspace, with the real Qt student dialogs placed among fake ones. A test registers a handler
 * for the next modal dialog, then calls a command such as chooseStudent, which returns only when
 * the handler has closed that dialog. The last test builds the history dialog directly from
 * prepared lines, without a workspace.
 */
#include "session/brevet_commands.h"
#include "session/print_commands.h"
#include "session/student_commands.h"
#include "students/brevets.h"
#include "students/classes.h"
#include "students/ui/qt_student_dialogs.h"
#include "students/ui/student_history_dialog.h"

#include "support/fake_dialog_set.h"
#include "support/fake_dialogs.h"
#include "support/fake_platform.h"
#include "support/fake_screen.h"
#include "support/fixtures.h"
#include "support/temp_dir.h"
#include "ui/modal_helper.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>

namespace tav {
namespace {

void writeClassFile(const std::string &path, const std::vector<std::string> &names)
{
    test::writeBytes(path, test::classFileBytes(names));
}

QStringList items(const QComboBox *combo)
{
    QStringList out;
    for (int i = 0; i < combo->count(); ++i)
        out << combo->itemText(i);
    return out;
}

// The comparison is exact, trailing spaces included, as in "Préparés:      ". Returns null when no
// list has that name, so callers check before using it.
QListWidget *listNamed(QWidget *dialog, const QString &accessibleName)
{
    for (QListWidget *l : dialog->findChildren<QListWidget *>())
        if (l->accessibleName() == accessibleName)
            return l;
    return nullptr;
}

// Asks which item lies at a point just inside the top left corner of the viewport. This gives 0
// for an unscrolled list and -1 when no item is there.
int firstVisibleRow(QListWidget *list)
{
    return list->indexAt(QPoint(2, 2)).row();
}

// The class "CM2" of four students, with the Qt dialogs plugged into the workspace.
class StudentDialogsTest : public ::testing::Test
{
protected:
    // ws is built from the platform, the screen, the dialogs and the fakes, so it is declared
    // last: it is created after them and destroyed before them.
    StudentDialogsTest()
        : qtDialogs(nullptr)
        , ws(platform, screen, dialogs, fakes.all(qtDialogs))
    {
        // The lambda reaches ws through this when it is called, so it can be set before any class
        // is open.
        qtDialogs.printHistory = [this] { printStudentHistory(ws); };
        // The names are deliberately out of order: PAUL, first in the file, becomes the current
        // student, while the dialog lists him last.
        writeClassFile(dir.file("CM2.TCL"), { "PAUL", "ELEVEAB", "\xC9mile", "denis" });
        // Must be queued before openClass, which asks the platform for a path.
        platform.openPaths.push_back(dir.file("CM2.TCL"));
        EXPECT_TRUE(openClass(ws));
    }
    // Needs an open class, because currentStudent is dereferenced without a check.
    std::string current() const { return ws.students.currentStudent->name.data(); }

    test::TempDir dir;
    test::FakePlatform platform;
    test::FakeScreen screen;
    test::FakeDialogs dialogs;
    test::FakeDialogSet fakes;
    QtStudentDialogs qtDialogs;
    Workspace ws;
};

// PAUL is already current, and choosing him again still returns true and refreshes the student on
// the screen.
TEST_F(StudentDialogsTest, TypingANameAndOkChoosesTheStudent)
{
    test::onNextModal([](QWidget *w) {
        EXPECT_EQ(w->windowTitle(), QStringLiteral("Elève courant"));
        auto *combo = w->findChild<QComboBox *>("101");
        ASSERT_NE(combo, nullptr);
        EXPECT_EQ(combo->accessibleName(), QStringLiteral("Elève :"));
        // Sorted without regard to case or accents. By byte value "denis" would come after "PAUL",
        // and the É of "Émile" after both.
        EXPECT_EQ(items(combo), (QStringList { "denis", "ELEVEAB", "Émile", "PAUL" }));
        // The list opens with the dialog; what the user types while it is open goes to the edit.
        ASSERT_TRUE(test::waitFor([combo] { return combo->view()->isVisible(); }));
        // The open list is a window of its own, so the keys are sent there, where the window
        // system would deliver them, and must be passed on to the edit field.
        QWindow *list = combo->view()->window()->windowHandle();
        ASSERT_NE(list, nullptr);
        for (Qt::Key k : { Qt::Key_P, Qt::Key_A, Qt::Key_U, Qt::Key_L })
            QTest::keyClick(list, k);
        // Keys sent without Shift give small letters. The text stays as typed, and OK still
        // matches it to "PAUL".
        EXPECT_EQ(combo->currentText(), QStringLiteral("paul"));
        EXPECT_FALSE(combo->view()->isVisible());
        QTest::mouseClick(w->findChild<QPushButton *>("1"), Qt::LeftButton);
    });
    EXPECT_TRUE(chooseStudent(ws));
    EXPECT_EQ(current(), "PAUL");
    EXPECT_EQ(screen.calls.back(), "student");
}

// OK with a name outside the class must neither close the dialog nor change the student.
TEST_F(StudentDialogsTest, AnUnknownNameKeepsTheDialogOpen)
{
    bool stayedOpen = false;
    test::onNextModal([&](QWidget *w) {
        auto *combo = w->findChild<QComboBox *>("101");
        // The list opens with the dialog; it is closed first so that the keys go straight to the
        // edit field.
        combo->hidePopup();
        QTest::keyClicks(combo->lineEdit(), "zoe");
        QTest::mouseClick(w->findChild<QPushButton *>("1"), Qt::LeftButton);
        // Read before the cancel click, which has to follow: without it the modal call would never
        // return.
        stayedOpen = w->isVisible();
        QTest::mouseClick(w->findChild<QPushButton *>("2"), Qt::LeftButton);
    });
    // Drops the calls recorded while the constructor opened the class, so the check below concerns
    // chooseStudent alone.
    screen.calls.clear();
    EXPECT_FALSE(chooseStudent(ws));
    EXPECT_TRUE(stayedOpen);
    EXPECT_EQ(current(), "PAUL");
    EXPECT_TRUE(screen.calls.empty());
}

TEST_F(StudentDialogsTest, TypingStopsAtFiveCharactersButTheListGivesLongerNames)
{
    bool shortNameRefused = false;
    test::onNextModal([&](QWidget *w) {
        auto *combo = w->findChild<QComboBox *>("101");
        combo->hidePopup();
        QLineEdit *edit = combo->lineEdit();
        // Seven letters are typed and five are kept. "ELEVE" is no student of the class, so the OK
        // below is refused.
        QTest::keyClicks(edit, "ELEVEAB");
        EXPECT_EQ(edit->text(), QStringLiteral("ELEVE"));
        QTest::mouseClick(w->findChild<QPushButton *>("1"), Qt::LeftButton);
        shortNameRefused = w->isVisible();

        // Choosing in the list: the whole name, which can be shortened but not lengthened.
        combo->setCurrentIndex(combo->findText("ELEVEAB"));
        EXPECT_EQ(edit->text(), QStringLiteral("ELEVEAB"));
        QTest::keyClick(edit, Qt::Key_End);
        QTest::keyClicks(edit, "X");
        EXPECT_EQ(edit->text(), QStringLiteral("ELEVEAB"));
        // Seven characters become six, still above the typing limit of five, so the "Z" that
        // follows is refused as the "X" was.
        QTest::keyClick(edit, Qt::Key_Backspace);
        EXPECT_EQ(edit->text(), QStringLiteral("ELEVEA"));
        QTest::keyClicks(edit, "Z");
        EXPECT_EQ(edit->text(), QStringLiteral("ELEVEA"));

        // Editing the text does not by itself change the combo's current index, and choosing the
        // same index again may leave the text alone. Passing through "PAUL" makes the second
        // choice a real change that restores the full name.
        combo->setCurrentIndex(combo->findText("PAUL"));
        combo->setCurrentIndex(combo->findText("ELEVEAB"));
        QTest::mouseClick(w->findChild<QPushButton *>("1"), Qt::LeftButton);
    });
    EXPECT_TRUE(chooseStudent(ws));
    EXPECT_TRUE(shortNameRefused);
    EXPECT_EQ(current(), "ELEVEAB");
}

TEST_F(StudentDialogsTest, AccentedNamesAreTypedAndFoundIgnoringCase)
{
    test::onNextModal([](QWidget *w) {
        auto *combo = w->findChild<QComboBox *>("101");
        combo->hidePopup();
        // keyClicks works from plain char values, so the é is sent as a key event carrying its own
        // text.
        QTest::sendKeyEvent(
            QTest::Click, combo->lineEdit(), Qt::Key_Eacute, QStringLiteral("é"), Qt::NoModifier);
        QTest::keyClicks(combo->lineEdit(), "MILE");
        EXPECT_EQ(combo->currentText(), QStringLiteral("éMILE"));
        QTest::mouseClick(w->findChild<QPushButton *>("1"), Qt::LeftButton);
    });
    EXPECT_TRUE(chooseStudent(ws));
    // "éMILE" matches "Émile", so case is ignored for the accented letter too. The stored name
    // keeps its single byte \xC9.
    EXPECT_EQ(current(), "\xC9mile");
}

TEST_F(StudentDialogsTest, HistoryShowsBothListsScrolledToTheirLastGroup)
{
    // PAUL's history: four validated entries and one in preparation.
    {
        // The stream lives in a block of its own, so the file is closed and complete before the
        // dialog reads it.
        std::ofstream out(dir.file("PAUL.CM2"), std::ios::binary);
        const char *titles[] = { "Un", "Deux", "En cours", "Trois", "Quatre" };
        for (const char *t : titles) {
            StudentHistoryEntry e;
            setFixedText(e.title, t);
            // Day 6 is shown as "Samedi" and day 5, used for the validation, as "Vendredi".
            e.preparedYear = 1996, e.preparedMonth = 3, e.preparedDay = 2, e.preparedDayOfWeek = 6;
            // "En cours" gets no validation date, and that alone puts it in the list of prepared
            // brevets.
            if (std::strcmp(t, "En cours") != 0)
                e.validatedYear = 1997, e.validatedMonth = 8, e.validatedDay = 15, e.validatedDayOfWeek = 5;
            auto b = encodeStudentHistoryEntry(e);
            out.write(reinterpret_cast<const char *>(b.data()), static_cast<std::streamsize>(b.size()));
        }
    }
    bool seen = false;
    test::onNextModal([&](QWidget *w) {
        seen = true;
        EXPECT_EQ(w->windowTitle(), QStringLiteral("Historique des élèves"));
        EXPECT_EQ(w->findChild<QLabel *>("102")->text(), QStringLiteral("PAUL.CM2"));
        QListWidget *validated = listNamed(w, QStringLiteral("Validés :"));
        QListWidget *prepared = listNamed(w, QStringLiteral("Préparés:      "));
        ASSERT_NE(validated, nullptr);
        ASSERT_NE(prepared, nullptr);
        EXPECT_EQ(validated->objectName(), QStringLiteral("101"));
        EXPECT_EQ(prepared->objectName(), QStringLiteral("103"));
        // Four validated entries of three lines each: title, preparation date, validation date.
        // The last group starts at 3 x 3 = 9, the row that must be on top once the list has
        // scrolled.
        ASSERT_EQ(validated->count(), 12);
        EXPECT_EQ(validated->item(9)->text(), QStringLiteral("Quatre"));
        EXPECT_EQ(validated->item(10)->text(), QStringLiteral("Samedi 2 Mars 1996"));
        EXPECT_EQ(validated->item(11)->text(), QStringLiteral("Vendredi 15 Août 1997"));
        ASSERT_EQ(prepared->count(), 3);
        EXPECT_EQ(prepared->item(0)->text(), QStringLiteral("En cours"));
        // The line for the validation date is kept but empty, so a group has three lines here as
        // well.
        EXPECT_EQ(prepared->item(2)->text(), QString());

        // The scrolling may take effect only after the list has been laid out, so the position is
        // polled.
        EXPECT_TRUE(test::waitFor([validated] { return firstVisibleRow(validated) == 9; }))
            << "first visible line " << firstVisibleRow(validated);
        EXPECT_EQ(firstVisibleRow(prepared), 0);

        auto *print = w->findChild<QPushButton *>("110");
        ASSERT_NE(print, nullptr);
        EXPECT_EQ(print->text(), QStringLiteral("Imprimer"));
        EXPECT_TRUE(print->isEnabled()); // prints the history, see the printing tests
        QTest::mouseClick(w->findChild<QPushButton *>("1"), Qt::LeftButton);
    });
    showStudentHistory(ws);
    EXPECT_TRUE(seen);
    EXPECT_TRUE(platform.messages.empty());
    // The entries loaded for the dialog are dropped from the workspace once it has closed.
    EXPECT_TRUE(ws.students.studentHistory.empty());
}

TEST(StudentHistoryDialog, ShortListsStartAtTheirFirstLine)
{
    StudentHistoryView view;
    view.studentFile = "ELEVEA.CM2";
    for (int i = 0; i < 9; ++i)
        view.validatedLines.push_back("ligne " + std::to_string(i));
    view.validatedTopLine = firstVisibleLine(view.validatedLines.size());
    StudentHistoryDialog dialog(nullptr, view);
    dialog.show();
    auto *validated = dialog.findChild<QListWidget *>("101");
    auto *prepared = dialog.findChild<QListWidget *>("103");
    // Lets the pending show and layout events run, since the row positions below depend on the
    // final size.
    QCoreApplication::processEvents();
    EXPECT_EQ(firstVisibleRow(validated), 0);
    EXPECT_EQ(prepared->count(), 0);
    // Nine lines fit without scrolling.
    EXPECT_TRUE(validated->visualItemRect(validated->item(8)).bottom() <= validated->viewport()->height());
    dialog.accept();
}

} // namespace
} // namespace tav
