/*
 * Lets the user search by a whole title or by a word within titles, the mode being held by two
 * radio buttons. Clicking a radio sends the focus to its field, and focus entering a field checks
 * its radio, so typing somewhere is enough to choose the mode. The dialog listens to the
 * application's focus signal for this and drops that connection in its destructor. OK passes a
 * snapshot of the controls to the search callback, and settleDialog acts on the outcome.
 */
#include "search/ui/title_search_dialog.h"

#include "ui/dialog_widgets.h"
#include "ui/text_convert.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

namespace tav {

TitleSearchDialog::TitleSearchDialog(QWidget *parent, const std::vector<std::string_view> &titles,
    const TitleSearchForm &initial, Search search)
    : QDialog(parent)
    , search_(std::move(search))
{
    setWindowTitle(QStringLiteral("Recherche sur le titre"));

    titleRadio_ = new QRadioButton(QStringLiteral("Titre"), this);
    titleRadio_->setObjectName(QStringLiteral("103"));
    titleCombo_ = makeChoiceCombo(105, QStringLiteral("Titre"), titles, 60, this);
    wordRadio_ = new QRadioButton(QStringLiteral("Mot dans un titre"), this);
    wordRadio_->setObjectName(QStringLiteral("104"));
    wordEdit_ = new QLineEdit(this);
    wordEdit_->setObjectName(QStringLiteral("101"));
    wordEdit_->setAccessibleName(QStringLiteral("Mot dans un titre"));
    // The limit also applies to setText below: an initial word longer than 20 characters is cut.
    wordEdit_->setMaxLength(20);
    wholeWord_ = new QCheckBox(QStringLiteral("Mot entier"), this);
    wholeWord_->setObjectName(QStringLiteral("102"));

    QPushButton *ok = nullptr;
    QDialogButtonBox *buttons = makeOkCancel(this, &ok);

    auto *grid = new QGridLayout;
    grid->addWidget(titleRadio_, 0, 0);
    grid->addWidget(titleCombo_, 0, 1);
    grid->addWidget(wordRadio_, 1, 0);
    grid->addWidget(wordEdit_, 1, 1);
    grid->addWidget(wholeWord_, 2, 1);
    grid->setColumnMinimumWidth(1, 320);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(buttons);

    // Set up, then filled with the criteria of a level being run again.
    titleRadio_->setChecked(initial.wholeTitle);
    wordRadio_->setChecked(!initial.wholeTitle);
    wholeWord_->setChecked(initial.wholeWord);
    wordEdit_->setText(ansiToQString(initial.word));
    titleCombo_->setEditText(ansiToQString(initial.title));

    // Only user clicks arrive here; setChecked does not emit clicked, so focusChanged() cannot
    // start a loop with these handlers.
    connect(titleRadio_, &QRadioButton::clicked, this, [this] { titleCombo_->setFocus(); });
    connect(wordRadio_, &QRadioButton::clicked, this, [this] { wordEdit_->setFocus(); });
    // Clicking the check box takes the focus out of the text field, so it is sent back to the
    // field of the current mode. The box itself never changes the mode.
    connect(wholeWord_, &QCheckBox::clicked, this, [this] {
        if (titleRadio_->isChecked())
            titleCombo_->setFocus();
        else
            wordEdit_->setFocus();
    });
    // Connected after the controls are filled and before the first setFocus, so the watcher finds
    // the radios already in their initial state.
    focusWatch_ = connect(
        qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) { focusChanged(now); });
    connect(ok, &QPushButton::clicked, this, &TitleSearchDialog::pressOk);

    if (initial.wholeTitle)
        titleCombo_->setFocus();
    else
        wordEdit_->setFocus();
}

// The controls go before the connection would: stop watching the focus first.
TitleSearchDialog::~TitleSearchDialog()
{
    // The dialog is still a live receiver while its base class deletes the child controls, so a
    // late focus signal would otherwise use deleted fields.
    disconnect(focusWatch_);
}

// Widgets other than the two fields, the check box among them, leave the mode as it is.
void TitleSearchDialog::focusChanged(QWidget *now)
{
    if (focusIsIn(titleCombo_, now)) {
        // Checking comes before unchecking, since Qt refuses to uncheck the only checked radio of
        // an auto-exclusive group.
        titleRadio_->setChecked(true);
        wordRadio_->setChecked(false);
    } else if (focusIsIn(wordEdit_, now)) {
        wordRadio_->setChecked(true);
        titleRadio_->setChecked(false);
    }
}

// The fields of the unused mode are filled in too; wholeTitle says which text counts.
TitleSearchForm TitleSearchDialog::form() const
{
    TitleSearchForm f;
    f.wholeTitle = titleRadio_->isChecked();
    f.wholeWord = wholeWord_->isChecked();
    f.word = qStringToAnsi(wordEdit_->text());
    f.title = qStringToAnsi(titleCombo_->currentText());
    return f;
}

void TitleSearchDialog::pressOk()
{
    // The snapshot serves both the search and the choice of field below, so the focus goes back to
    // the mode that was searched.
    const TitleSearchForm f = form();
    if (!settleDialog(this, search_(f)))
        return;
    if (f.wholeTitle)
        titleCombo_->setFocus();
    else
        wordEdit_->setFocus();
}

} // namespace tav
