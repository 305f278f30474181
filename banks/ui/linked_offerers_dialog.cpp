#include "banks/ui/linked_offerers_dialog.h"

#include "banks/ui/offerer_widgets.h"
#include "ui/dialog_widgets.h"
#include "ui/french_sort.h"
#include "ui/text_convert.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QVBoxLayout>

namespace tav {

LinkedOfferersDialog::LinkedOfferersDialog(
    QWidget *parent, const std::vector<std::string> &names, LinksOf linksOf)
    : QDialog(parent)
    , linksOf_(std::move(linksOf))
{
    setWindowTitle(QStringLiteral("Offreurs liés"));
    edit_ = new QLineEdit(this);
    edit_->setObjectName(QStringLiteral("101"));
    edit_->setAccessibleName(QStringLiteral("Offreur"));
    edit_->setMaxLength(30);
    reference_ = makeOffererList(102, QStringLiteral("Liste de référence :"), this);
    linked_ = makeOffererList(103, QStringLiteral("Liste Mots liés :"), this);
    for (std::size_t i = 0; i < names.size(); ++i) {
        const int row = insertSortedFrench(reference_, ansiToQString(names[i]));
        reference_->item(row)->setData(Qt::UserRole, static_cast<int>(i));
    }
    QPushButton *ok = nullptr;
    QDialogButtonBox *buttons = makeOkCancel(this, &ok);

    auto *grid = new QGridLayout;
    grid->addWidget(edit_, 0, 0);
    grid->addWidget(makeLabel(QStringLiteral("Liste de référence :"), reference_, this), 1, 0);
    grid->addWidget(makeLabel(QStringLiteral("Liste Mots liés :"), linked_, this), 1, 1);
    grid->addWidget(reference_, 2, 0);
    grid->addWidget(linked_, 2, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(buttons);

    connect(edit_, &QLineEdit::textChanged, this,
        [this](const QString &text) { scrollToPrefix(reference_, text); });
    connect(reference_, &QListWidget::itemSelectionChanged, this, [this] {
        QListWidgetItem *item = reference_->currentItem();
        if (!item || !item->isSelected())
            return;
        chosen_ = item->data(Qt::UserRole).toInt();
        edit_->setText(item->text());
        linked_->clear();
        for (const std::string &name : linksOf_(chosen_))
            insertSortedFrench(linked_, ansiToQString(name));
    });
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    edit_->setFocus();
}

OffererLinkListDialog::OffererLinkListDialog(
    QWidget *parent, const std::string &offerer, const std::vector<std::string> &linked)
    : QDialog(parent)
{
    setWindowTitle(ansiToQString(offerer));
    QListWidget *list = makeOffererList(102, QStringLiteral("Offreur lié avec :"), this);
    for (const std::string &name : linked)
        insertSortedFrench(list, ansiToQString(name));
    QPushButton *ok = makeButton(QStringLiteral("OK"), 1, this);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(makeLabel(QStringLiteral("Offreur lié avec :"), list, this));
    layout->addWidget(list);
    layout->addWidget(ok, 0, Qt::AlignRight);
}

} // namespace tav
