/*
 * Lets the user build a classification code by choosing sections or levels in two lists. The
 * caller's CodeWalk holds the whole state: a choice changes the walk, then refresh() redraws the
 * code and both lists from it.
 */
#include "banks/ui/pick_code_dialog.h"

#include "banks/ui/section_lists.h"
#include "ui/dialog_widgets.h"
#include "ui/text_convert.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace tav {

// The walk is kept by reference and must outlive the dialog. Choices change it at once, and
// closing the dialog with Cancel does not undo them here.
PickCodeDialog::PickCodeDialog(QWidget *parent, CodeWalk &walk)
    : QDialog(parent)
    , walk_(walk)
{
    setWindowTitle(QStringLiteral("Classification"));

    auto *codeLabel = new QLabel(QStringLiteral("Cote :"), this);
    code_ = new QLineEdit(this);
    code_->setObjectName(QStringLiteral("101"));
    code_->setAccessibleName(codeLabel->text());
    code_->setReadOnly(true);
    codeLabel->setBuddy(code_);
    auto *levelLabel = new QLabel(QStringLiteral("Niveau :"), this);
    levels_ = makeLevelList(this);
    levelLabel->setBuddy(levels_);
    auto *sectionLabel = new QLabel(QStringLiteral("Sections :"), this);
    sections_ = makeSectionList(this);
    sectionLabel->setBuddy(sections_);

    QPushButton *ok = nullptr;
    QDialogButtonBox *buttons = makeOkCancel(this, &ok);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);

    auto *grid = new QGridLayout;
    grid->addWidget(codeLabel, 0, 0);
    grid->addWidget(code_, 0, 1, 1, 2);
    grid->addWidget(levelLabel, 1, 0, 1, 2);
    grid->addWidget(sectionLabel, 1, 2);
    grid->addWidget(levels_, 2, 0, 1, 2);
    grid->addWidget(sections_, 2, 2);
    grid->setColumnStretch(2, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(buttons);

    // onWalkChoices() delivers the choices through queued connections, so refresh() can clear the
    // lists without destroying items that are still handling the click.
    onWalkChoices(
        levels_, sections_, this,
        [this](int, std::string_view text) {
            // `text` views bytes that live only for the duration of this call.
            walk_.chooseSection(text);
            refresh();
        },
        [this](int row) {
            walk_.chooseLevel(row);
            refresh();
        });
    // Shows the starting state of the walk; showWalkLists() blocks the lists' signals, so this
    // fill is not taken for a choice.
    refresh();
    sections_->setFocus();
}

void PickCodeDialog::refresh()
{
    code_->setText(ansiToQString(walk_.codeText()));
    showWalkLists(walk_, levels_, sections_);
}

} // namespace tav
