/*
 * Lets the user build an ordered list of sort keys by moving label texts between an available and
 * a chosen list. The constructor splits the labels over the two lists, add(), insert() and
 * remove() move one entry at a time, and selectedKeys() translates the chosen texts back to
 * indexes after acceptance. The row order of the chosen list is the key order, and the text is the
 * only link between a row and its index, so labels must be distinct.
 */
#include "cards/ui/sort_keys_dialog.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace tav {

SortKeysDialog::SortKeysDialog(
    const std::vector<std::string> &labels, const std::vector<int> &selected, QWidget *parent)
    : QDialog(parent)
{
    setObjectName("dialog_3");
    setWindowTitle(QStringLiteral("Classement des fiches"));
    for (const std::string &l : labels)
        labels_ << QString::fromUtf8(l);

    auto *availableLabel = new QLabel(QStringLiteral("Champs disponibles :"), this);
    auto *chosenLabel = new QLabel(QStringLiteral("Champs sélectionnés :"), this);
    available_ = new QListWidget(this);
    available_->setObjectName("101");
    available_->setAccessibleName(availableLabel->text());
    chosen_ = new QListWidget(this);
    chosen_->setObjectName("102");
    chosen_->setAccessibleName(chosenLabel->text());
    availableLabel->setBuddy(available_);
    chosenLabel->setBuddy(chosen_);

    // Neither list sorts itself: the selected keys in key order, the others in label order.
    for (int k : selected)
        if (k >= 0 && k < labels_.size())
            chosen_->addItem(labels_[k]);
    // A label goes here only if no chosen row has exactly its text. With labels A, B, C and
    // `selected` {2, 0}, the chosen list shows C, A and the available one B. An index out of range
    // was skipped above, so it takes no label away.
    for (const QString &l : labels_)
        if (chosen_->findItems(l, Qt::MatchExactly | Qt::MatchCaseSensitive).isEmpty())
            available_->addItem(l);

    auto makeButton = [this](const char *text, const char *id) {
        auto *b = new QPushButton(QString::fromUtf8(text), this);
        b->setObjectName(id);
        return b;
    };
    QPushButton *addButton = makeButton("Ajouter", "110");
    QPushButton *insertButton = makeButton("Insérer", "111");
    QPushButton *removeButton = makeButton("Supprimer", "112");
    QPushButton *okButton = makeButton("OK", "1");
    QPushButton *cancelButton = makeButton("Annuler", "2");
    okButton->setDefault(true);
    connect(addButton, &QPushButton::clicked, this, &SortKeysDialog::add);
    connect(insertButton, &QPushButton::clicked, this, &SortKeysDialog::insert);
    connect(removeButton, &QPushButton::clicked, this, &SortKeysDialog::remove);
    connect(okButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);

    auto *middle = new QVBoxLayout;
    middle->addStretch();
    middle->addWidget(addButton);
    middle->addWidget(insertButton);
    middle->addWidget(removeButton);
    middle->addStretch();
    auto *grid = new QGridLayout;
    grid->addWidget(availableLabel, 0, 0);
    grid->addWidget(chosenLabel, 0, 2);
    grid->addWidget(available_, 1, 0);
    grid->addLayout(middle, 1, 1);
    grid->addWidget(chosen_, 1, 2);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(okButton);
    buttons->addWidget(cancelButton);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);
}

// Appends the key as the last, least significant one.
void SortKeysDialog::add()
{
    QListWidgetItem *item = available_->currentItem();
    // The current item may exist without being selected, so both are tested and nothing moves
    // without a visible selection.
    if (!item || !item->isSelected())
        return;
    chosen_->addItem(item->text());
    // takeItem() only detaches the item and passes its ownership to the caller, hence the delete.
    // The text must be copied before this.
    delete available_->takeItem(available_->row(item));
}

void SortKeysDialog::insert()
{
    QListWidgetItem *item = available_->currentItem();
    if (!item || !item->isSelected())
        return;
    // Copied because the item is deleted before its text is put in the other list.
    QString text = item->text();
    delete available_->takeItem(available_->row(item));
    QListWidgetItem *before = chosen_->currentItem();
    // The new key goes in front of the selected chosen key and pushes it down; with no selection
    // there, the key goes last as in add().
    if (before && before->isSelected())
        chosen_->insertItem(chosen_->row(before), text);
    else
        chosen_->addItem(text);
}

void SortKeysDialog::remove()
{
    QListWidgetItem *item = chosen_->currentItem();
    if (!item || !item->isSelected())
        return;
    // The label returns to the end of the available list, not to its place in label order.
    available_->addItem(item->text());
    delete chosen_->takeItem(chosen_->row(item));
}

std::vector<int> SortKeysDialog::selectedKeys() const
{
    std::vector<int> keys;
    for (int i = 0; i < chosen_->count(); ++i) {
        // The lookup goes through the text because rows move freely. Rows C, A over labels A, B, C
        // give {2, 0}.
        int k = static_cast<int>(labels_.indexOf(chosen_->item(i)->text()));
        if (k >= 0)
            keys.push_back(k);
    }
    return keys;
}

} // namespace tav
