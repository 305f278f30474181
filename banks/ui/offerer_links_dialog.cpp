/*
 * Lets the user choose one offerer of the bank and edit, in memory, the list of offerers it is
 * linked with. The constructor fills list 102 once and wires the buttons; chooseOfferer() then
 * loads an offerer and its links, taken either from linksOf_ or from the answer of chooseLinked_,
 * and the add and remove buttons work directly on list 103. Nothing is handed back while the
 * dialog is open: the caller reads choice() once exec() has answered Accepted.
 */
#include "banks/ui/offerer_links_dialog.h"

#include "banks/ui/offerer_widgets.h"
#include "ui/dialog_widgets.h"
#include "ui/french_sort.h"
#include "ui/text_convert.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QVBoxLayout>

namespace tav {

OffererLinksDialog::OffererLinksDialog(
    QWidget *parent, const std::vector<OffererItem> &items, LinksOf linksOf, ChooseLinked chooseLinked)
    : QDialog(parent)
    , items_(items)
    , linksOf_(std::move(linksOf))
    , chooseLinked_(std::move(chooseLinked))
{
    setWindowTitle(QStringLiteral("Lien entre offreurs"));
    reference_ = makeOffererList(102, QStringLiteral("Liste de référence :"), this);
    for (std::size_t i = 0; i < items_.size(); ++i) {
        QString text = ansiToQString(items_[i].name);
        if (items_[i].hasLinks)
            text += QLatin1Char('*');
        // Sorting makes the row differ from the index in items_, so the index travels with the
        // line. With items "Zola" then "Abel", "Abel" is inserted at row 0 but keeps index 1.
        const int row = insertSortedFrench(reference_, text);
        reference_->item(row)->setData(Qt::UserRole, static_cast<int>(i));
    }
    word_ = new QLineEdit(this);
    word_->setObjectName(QStringLiteral("101"));
    word_->setAccessibleName(QStringLiteral("Mot à lier :"));
    word_->setReadOnly(true);
    linked_ = makeOffererList(103, QStringLiteral("Liste Mots liés :"), this);

    QPushButton *addButton = makeButton(QStringLiteral("Ajout Liste"), 110, this);
    QPushButton *removeButton = makeButton(QStringLiteral("Supp Liste"), 111, this);
    QPushButton *chooseButton = makeButton(QStringLiteral("Mot à lier"), 112, this);
    QPushButton *linkedButton = makeButton(QStringLiteral("Mots déjà liés"), 113, this);
    QPushButton *ok = nullptr;
    QDialogButtonBox *buttons = makeOkCancel(this, &ok);

    auto *grid = new QGridLayout;
    grid->addWidget(makeLabel(QStringLiteral("Liste de référence :"), reference_, this), 0, 0);
    grid->addWidget(reference_, 1, 0, 3, 1);
    grid->addWidget(makeLabel(QStringLiteral("Mot à lier :"), word_, this), 0, 1);
    grid->addWidget(word_, 1, 1);
    grid->addWidget(makeLabel(QStringLiteral("Liste Mots liés :"), linked_, this), 2, 1);
    grid->addWidget(linked_, 3, 1);
    auto *row = new QHBoxLayout;
    for (QPushButton *b : { addButton, removeButton, chooseButton, linkedButton })
        row->addWidget(b);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(row);
    layout->addWidget(buttons);

    connect(chooseButton, &QPushButton::clicked, this, [this] {
        // The index kept on the line is the one linksOf_ expects. With no line selected the
        // offerer already chosen and its list stay as they are.
        if (const int o = selectedOfferer(); o >= 0)
            chooseOfferer(o, linksOf_(o));
        reference_->setFocus();
    });
    connect(addButton, &QPushButton::clicked, this, [this] {
        if (const int o = selectedOfferer(); o >= 0) {
            changed_ = added_ = true;
            // The name comes from items_ and not from the line's text, which may end with the "*"
            // mark.
            const QString name = ansiToQString(items_[static_cast<std::size_t>(o)].name);
            if (findEntryIgnoringCase(linked_, name) < 0)
                insertSortedFrench(linked_, name);
        }
        reference_->setFocus();
    });
    connect(removeButton, &QPushButton::clicked, this, [this] {
        if (removeSelectedLine(linked_))
            changed_ = removed_ = true;
        reference_->setFocus();
    });
    connect(linkedButton, &QPushButton::clicked, this, [this] {
        // The answer carries both the offerer and its links, so linksOf_ is not asked here. An
        // empty answer leaves the dialog unchanged.
        if (std::optional<LinkedOffererChoice> c = chooseLinked_(); c && c->offerer >= 0)
            chooseOfferer(c->offerer, c->linked);
    });
    connect(ok, &QPushButton::clicked, this, &OffererLinksDialog::pressOk);
    reference_->setFocus();
}

int OffererLinksDialog::selectedOfferer() const
{
    QListWidgetItem *item = reference_->currentItem();
    // A list can have a current line that is not selected, for instance after it only received the
    // focus; that does not count as a choice.
    if (!item || !item->isSelected())
        return -1;
    return item->data(Qt::UserRole).toInt();
}

void OffererLinksDialog::chooseOfferer(int offerer, const std::vector<std::string> &linked)
{
    // The index may come from the chooseLinked_ callback, so it is checked before it is used on
    // items_.
    if (offerer < 0 || offerer >= static_cast<int>(items_.size()))
        return;
    offerer_ = offerer;
    word_->setText(ansiToQString(items_[static_cast<std::size_t>(offerer)].name));
    // Replaces the whole list: additions and removals made for the offerer shown before are
    // dropped.
    linked_->clear();
    for (const std::string &name : linked)
        insertSortedFrench(linked_, ansiToQString(name));
}

void OffererLinksDialog::pressOk()
{
    // Without an offerer chosen there is nothing to link: the dialog stays open.
    if (word_->text().isEmpty() || offerer_ < 0)
        return;
    accept();
}

// Rebuilds the links from the lines of list 103, in their displayed order, converting each back to
// the byte encoding of the core. The offerer is an index in the items given to the constructor, or
// -1.
OffererLinksChoice OffererLinksDialog::choice() const
{
    OffererLinksChoice c;
    c.offerer = offerer_;
    for (const QString &text : listTexts(linked_))
        c.linked.push_back(qStringToAnsi(text));
    c.changed = changed_;
    c.added = added_;
    c.removed = removed_;
    return c;
}

} // namespace tav
