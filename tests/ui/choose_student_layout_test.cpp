// "Elève courant": the list that opens with the dialog leaves its OK and Annuler buttons
// uncovered, and they still work while it is open.
#include "modal_helper.h"
#include "students/ui/choose_student_dialog.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace tav {
namespace {

using namespace test;

// The open list is a window of its own, so its position and that of a button can be compared only
// in screen coordinates.
QRect globalRect(QWidget *w)
{
    return QRect(w->mapToGlobal(QPoint(0, 0)), w->size());
}

TEST(ChooseStudentLayout, TheOpenListLeavesTheButtonsUncovered)
{
    std::vector<std::string> names;
    for (const char *n : { "ANAIS", "BASILE", "CHLOE", "DORIAN", "ELISE", "FABIEN", "GASPARD", "HUGO", "INES",
             "JULES", "LUCIE", "MAXIME" })
        names.emplace_back(n);
    std::string chosen;
    // The dialog hands over the chosen text and closes as accepted when the answer is true; here
    // that is the case for HUGO alone.
    ChooseStudentDialog dialog(nullptr, names, [&](const std::string &text) {
        chosen = text;
        return text == "HUGO";
    });
    dialog.show();
    auto *combo = dialog.findChild<QComboBox *>("101");
    ASSERT_NE(combo, nullptr);
    ASSERT_TRUE(waitFor([&] { return combo->view()->isVisible(); })) << "the list opens with the dialog";
    // Takes the window around the view, not the view itself, so that the frame of the list counts
    // as covering too.
    const QRect list = globalRect(combo->view()->window());
    for (const char *id : { "1", "2" }) {
        auto *button = dialog.findChild<QPushButton *>(id);
        ASSERT_NE(button, nullptr);
        EXPECT_FALSE(list.intersects(globalRect(button)))
            << id << ": list " << list.x() << "," << list.y() << " " << list.width() << "x" << list.height()
            << ", button " << globalRect(button).x() << "," << globalRect(button).y();
        // Keeps the first condition honest: a button placed outside the dialog would not be
        // covered either, but could not be used.
        EXPECT_TRUE(dialog.rect().contains(QRect(button->pos(), button->size()))) << id;
    }
    // Rows count from 0, so row 7 is the eighth name, HUGO. Return in the list then takes it into
    // the combo box.
    combo->view()->setCurrentIndex(combo->model()->index(7, 0));
    QTest::keyClick(combo->view(), Qt::Key_Return);
    ASSERT_EQ(combo->currentText(), QString("HUGO"));
    QTest::mouseClick(dialog.findChild<QPushButton *>("1"), Qt::LeftButton);
    EXPECT_EQ(chosen, "HUGO");
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

} // namespace
} // namespace tav
