/*
 * Lets the user search by student or by class, with two radio buttons holding the mode and two
 * combos holding the texts. Mode and focus follow each other: clicking a radio moves the focus to
 * its combo, and focus entering a combo checks its radio. The focus is watched through an
 * application-wide signal, which the destructor has to disconnect. On OK, form() collects the mode
 * and both texts for the search callback.
 */
#include "search/ui/student_search_dialog.h"

#include "ui/dialog_widgets.h"
#include "ui/text_convert.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QRadioButton>
#include <QVBoxLayout>

namespace tav {

StudentSearchDialog::StudentSearchDialog(QWidget *parent, const std::vector<std::string_view> &students,
    const std::vector<std::string_view> &classes, const StudentSearchForm &initial, Search search)
    : QDialog(parent)
    , search_(std::move(search))
{
    setWindowTitle(QStringLiteral("Sélection par l'Elève"));

    studentRadio_ = new QRadioButton(QStringLiteral("Elève"), this);
    studentRadio_->setObjectName(QStringLiteral("102"));
    studentCombo_ = makeChoiceCombo(101, QStringLiteral("Elève"), students, 60, this);
    classRadio_ = new QRadioButton(QStringLiteral("Classe"), this);
    classRadio_->setObjectName(QStringLiteral("104"));
    classCombo_ = makeChoiceCombo(103, QStringLiteral("Classe"), classes, 60, this);

    QPushButton *ok = nullptr;
    QDialogButtonBox *buttons = makeOkCancel(this, &ok);

    auto *grid = new QGridLayout;
    grid->addWidget(studentRadio_, 0, 0);
    grid->addWidget(studentCombo_, 0, 1);
    grid->addWidget(classRadio_, 1, 0);
    grid->addWidget(classCombo_, 1, 1);
    grid->setColumnMinimumWidth(1, 220);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(buttons);

    // Set up, then filled with the criterion of a level being run again.
    studentRadio_->setChecked(initial.byStudent);
    classRadio_->setChecked(!initial.byStudent);
    // The criterion goes in as edit text, so it need not match an entry of the list; form() reads
    // that same text.
    studentCombo_->setEditText(ansiToQString(initial.student));
    classCombo_->setEditText(ansiToQString(initial.className));

    // clicked comes from the user and not from setChecked, so the radio changes made in
    // focusChanged() do not move the focus again.
    connect(studentRadio_, &QRadioButton::clicked, this, [this] { studentCombo_->setFocus(); });
    connect(classRadio_, &QRadioButton::clicked, this, [this] { classCombo_->setFocus(); });
    // This signal reports focus changes in the whole application, so focusChanged() also receives
    // widgets that are not in this dialog.
    focusWatch_ = connect(
        qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) { focusChanged(now); });
    connect(ok, &QPushButton::clicked, this, &StudentSearchDialog::pressOk);

    if (initial.byStudent)
        studentCombo_->setFocus();
    else
        classCombo_->setFocus();
}

// The controls go before the connection would: stop watching the focus first.
StudentSearchDialog::~StudentSearchDialog()
{
    // The child controls are deleted in the base destructor, while the connection would last until
    // the QObject part goes. A focus change in between would reach focusChanged() with dangling
    // combo pointers.
    disconnect(focusWatch_);
}

// Focus on anything else, such as the OK button, leaves the mode alone; otherwise pressing OK
// could change what is searched.
void StudentSearchDialog::focusChanged(QWidget *now)
{
    if (focusIsIn(classCombo_, now)) {
        // The new radio is checked first because Qt does not let the checked button of an
        // auto-exclusive group be unchecked directly.
        classRadio_->setChecked(true);
        studentRadio_->setChecked(false);
    } else if (focusIsIn(studentCombo_, now)) {
        studentRadio_->setChecked(true);
        classRadio_->setChecked(false);
    }
}

// Both texts are returned whatever the mode; byStudent tells which one applies.
StudentSearchForm StudentSearchDialog::form() const
{
    StudentSearchForm f;
    f.byStudent = studentRadio_->isChecked();
    f.student = qStringToAnsi(studentCombo_->currentText());
    f.className = qStringToAnsi(classCombo_->currentText());
    return f;
}

void StudentSearchDialog::pressOk()
{
    settleDialog(this, search_(form()));
}

} // namespace tav
