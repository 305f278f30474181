/*
 * Builds a dialog in which offerers move between a sorted reference list and a sorted chosen list,
 * then hands the result to a search callback. Adding appends the sign from the combo to the name,
 * and removing cuts it off again, so a chosen line is plain text that holds both name and sign.
 * The number of chosen lines decides whether the links check box is enabled. On OK, form() reads
 * the controls back into Windows-1252 and settleDialog acts on the callback's outcome.
 */
#include "search/ui/offerer_search_dialog.h"

#include "banks/ui/offerer_widgets.h"
#include "ui/dialog_widgets.h"
#include "ui/french_sort.h"
#include "ui/text_convert.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace tav {

OffererSearchDialog::OffererSearchDialog(QWidget *parent, const std::vector<std::string> &reference,
    const OffererSearchForm &initial, Search search, ShowLinks showLinks)
    : QDialog(parent)
    , search_(std::move(search))
    , showLinks_(std::move(showLinks))
{
    setWindowTitle(QStringLiteral("Sélection par offreurs"));
    withLinks_ = new QCheckBox(QStringLiteral("Sélection avec liens"), this);
    withLinks_->setObjectName(QStringLiteral("105"));
    edit_ = new QLineEdit(this);
    edit_->setObjectName(QStringLiteral("101"));
    edit_->setAccessibleName(QStringLiteral("Offreur"));
    edit_->setMaxLength(40);
    sign_ = new QComboBox(this);
    sign_->setObjectName(QStringLiteral("104"));
    sign_->setAccessibleName(QStringLiteral("Signe"));
    // Both signs are two characters long, blank included; remove() relies on that length to get
    // the name back.
    sign_->addItems({ QStringLiteral(" ="), QStringLiteral(" #") });
    sign_->setCurrentIndex(0);
    reference_ = makeOffererList(102, QStringLiteral("Liste de référence :"), this);
    for (const std::string &name : reference)
        insertSortedFrench(reference_, ansiToQString(name));
    chosen_ = makeOffererList(103, QStringLiteral("Offreurs choisis :"), this);
    // Several lines can be selected here, which remove() handles in one go.
    chosen_->setSelectionMode(QAbstractItemView::ExtendedSelection);

    QPushButton *addButton = makeButton(QStringLiteral("Ajouter"), 110, this);
    QPushButton *removeButton = makeButton(QStringLiteral("Enlever"), 111, this);
    QPushButton *linksButton = makeButton(QStringLiteral("Voir liens"), 112, this);
    QPushButton *ok = nullptr;
    QDialogButtonBox *buttons = makeOkCancel(this, &ok);

    auto *top = new QHBoxLayout;
    top->addWidget(edit_, 1);
    top->addWidget(sign_);
    auto *grid = new QGridLayout;
    grid->addWidget(makeLabel(QStringLiteral("Liste de référence :"), reference_, this), 0, 0);
    grid->addWidget(makeLabel(QStringLiteral("Offreurs choisis :"), chosen_, this), 0, 1);
    grid->addWidget(reference_, 1, 0);
    grid->addWidget(chosen_, 1, 1);
    auto *row = new QHBoxLayout;
    for (QPushButton *b : { addButton, removeButton, linksButton })
        row->addWidget(b);
    row->addStretch();
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(withLinks_);
    layout->addLayout(top);
    layout->addLayout(grid);
    layout->addLayout(row);
    layout->addWidget(buttons);

    // Filled with the criteria of a level being run again.
    withLinks_->setChecked(initial.withLinks);
    // These lines already carry their sign, so they go in as they are, unlike the names that add()
    // moves.
    for (const std::string &line : initial.chosen)
        insertSortedFrench(chosen_, ansiToQString(line));
    updateLinksOption();

    connect(edit_, &QLineEdit::textChanged, this,
        [this](const QString &text) { scrollToPrefix(reference_, text); });
    // Writing the selected name into the edit also fires textChanged, so the scrolling handler
    // above runs for selections as well as for typing.
    connect(reference_, &QListWidget::itemSelectionChanged, this, [this] {
        if (QListWidgetItem *item = reference_->currentItem(); item && item->isSelected())
            edit_->setText(item->text());
    });
    connect(addButton, &QPushButton::clicked, this, &OffererSearchDialog::add);
    connect(removeButton, &QPushButton::clicked, this, &OffererSearchDialog::remove);
    connect(linksButton, &QPushButton::clicked, this, [this] {
        // The edit accepts 40 characters, but the links callback gets at most the first 30; an
        // empty edit calls nothing.
        const QString name = edit_->text().left(30);
        if (!name.isEmpty())
            showLinks_(qStringToAnsi(name));
    });
    connect(ok, &QPushButton::clicked, this, &OffererSearchDialog::pressOk);
    edit_->setFocus();
}

void OffererSearchDialog::updateLinksOption()
{
    // This changes only whether the box can be clicked: its tick stays, and form() reads the tick
    // whether the box is enabled or not.
    withLinks_->setEnabled(chosen_->count() < 2);
}

void OffererSearchDialog::add()
{
    const QString text = edit_->text().left(40);
    // A text that is not in the reference list adds nothing, yet the edit is still cleared below.
    // The chosen line takes the text of the edit plus the sign: "ABC" with " #" becomes "ABC #".
    if (const int row = findEntryIgnoringCase(reference_, text); row >= 0 && !text.isEmpty()) {
        insertSortedFrench(chosen_, text + sign_->currentText());
        // takeItem gives up the list's ownership of the item, so it has to be deleted here.
        delete reference_->takeItem(row);
    }
    edit_->clear();
    edit_->setFocus();
    if (chosen_->count() > 1)
        withLinks_->setEnabled(false);
}

void OffererSearchDialog::remove()
{
    QList<QListWidgetItem *> selected = chosen_->selectedItems();
    // The selected lines from the top, at most 20 of them.
    std::sort(selected.begin(), selected.end(),
        [this](QListWidgetItem *a, QListWidgetItem *b) { return chosen_->row(a) < chosen_->row(b); });
    // Cutting after the sort keeps the topmost lines: with 25 selected, the first 20 move back and
    // the last 5 stay chosen.
    if (selected.size() > 20)
        selected.resize(20);
    // The row is looked up again for each item, because every removal shifts the rows below it.
    for (QListWidgetItem *item : selected) {
        // Dropping the two sign characters turns "ABC #" back into "ABC". The text is read before
        // the item is deleted.
        insertSortedFrench(reference_, item->text().chopped(2));
        delete chosen_->takeItem(chosen_->row(item));
    }
    if (chosen_->count() < 2)
        withLinks_->setEnabled(true);
    edit_->setFocus();
}

OffererSearchForm OffererSearchDialog::form() const
{
    OffererSearchForm f;
    f.withLinks = withLinks_->isChecked();
    for (const QString &line : listTexts(chosen_))
        f.chosen.push_back(qStringToAnsi(line));
    return f;
}

void OffererSearchDialog::pressOk()
{
    // The focus returns to the edit only when settleDialog reports true.
    if (settleDialog(this, search_(form())))
        edit_->setFocus();
}

} // namespace tav
