#include "banks/ui/card_offerers_dialog.h"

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

CardOfferersDialog::CardOfferersDialog(
    QWidget *parent, const std::vector<std::string> &bank, const std::vector<std::string> &card)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Offreurs"));
    edit_ = new QLineEdit(this);
    edit_->setObjectName(QStringLiteral("101"));
    edit_->setAccessibleName(QStringLiteral("Offreur"));
    edit_->setMaxLength(30);
    reference_ = makeOffererList(102, QStringLiteral("Liste de référence :"), this);
    card_ = makeOffererList(103, QStringLiteral("Liste fiche :"), this);
    for (const std::string &name : bank)
        insertSortedFrench(reference_, ansiToQString(name));
    for (const std::string &name : card)
        insertSortedFrench(card_, ansiToQString(name));

    QPushButton *addButton = makeButton(QStringLiteral("Ajouter"), 110, this);
    QPushButton *removeButton = makeButton(QStringLiteral("Enlever"), 111, this);
    QPushButton *ok = nullptr;
    QDialogButtonBox *buttons = makeOkCancel(this, &ok);

    auto *grid = new QGridLayout;
    grid->addWidget(edit_, 0, 0, 1, 2);
    grid->addWidget(makeLabel(QStringLiteral("Liste de référence :"), reference_, this), 1, 0);
    grid->addWidget(makeLabel(QStringLiteral("Liste fiche :"), card_, this), 1, 1);
    grid->addWidget(reference_, 2, 0);
    grid->addWidget(card_, 2, 1);
    auto *row = new QHBoxLayout;
    row->addWidget(addButton);
    row->addWidget(removeButton);
    row->addStretch();
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(row);
    layout->addWidget(buttons);

    connect(edit_, &QLineEdit::textChanged, this,
        [this](const QString &text) { scrollToPrefix(reference_, text); });
    connect(reference_, &QListWidget::itemSelectionChanged, this, [this] {
        if (QListWidgetItem *item = reference_->currentItem(); item && item->isSelected())
            edit_->setText(item->text());
    });
    connect(addButton, &QPushButton::clicked, this, &CardOfferersDialog::add);
    connect(removeButton, &QPushButton::clicked, this, &CardOfferersDialog::remove);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    edit_->setFocus();
}

void CardOfferersDialog::add()
{
    QString text = edit_->text().left(30);
    while (text.endsWith(QLatin1Char(' ')))
        text.chop(1);
    if (!text.isEmpty() && findEntryIgnoringCase(card_, text) < 0) {
        insertSortedFrench(card_, text);
        edit_->clear();
        added_ = true;
    }
    edit_->setFocus();
}

void CardOfferersDialog::remove()
{
    if (removeSelectedLine(card_))
        removed_ = true;
    edit_->setFocus();
}

CardOfferersChoice CardOfferersDialog::choice() const
{
    CardOfferersChoice c;
    for (const QString &text : listTexts(card_))
        c.names.push_back(qStringToAnsi(text));
    c.added = added_;
    c.removed = removed_;
    return c;
}

} // namespace tav
