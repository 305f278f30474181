/*
 * Lets the user pick one category label from a list sorted for French and hands it to a callback.
 * Labels arrive as Windows-1252, are shown as QString and are converted back before the callback
 * sees them. Selecting a row copies its text to the read-only field, and both OK and a
 * double-click go through pressOk, which reads that field and not the list. The callback decides
 * whether the dialog closes.
 */
#include "charts/ui/develop_dialog.h"

#include "charts/composition_chart.h"
#include "ui/dialog_widgets.h"
#include "ui/french_sort.h"
#include "ui/text_convert.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace tav {

DevelopDialog::DevelopDialog(
    QWidget *parent, const std::vector<std::string> &labels, std::function<bool(const std::string &)> choose)
    : QDialog(parent)
    , chosen_(new QLineEdit(this))
    , list_(new QListWidget(this))
    , choose_(std::move(choose))
{
    setObjectName(QStringLiteral("dialog_22"));
    setWindowTitle(QStringLiteral("Développement d'un niveau"));

    chosen_->setObjectName(QStringLiteral("101"));
    chosen_->setReadOnly(true);
    chosen_->setMaxLength(static_cast<int>(kChartLabelLength));
    chosen_->setAccessibleName(QStringLiteral("Catégorie choisie :"));
    auto *chosenLabel = new QLabel(QStringLiteral("Catégorie choisie :"), this);
    chosenLabel->setBuddy(chosen_);

    QStringList items;
    for (const std::string &l : labels)
        items << ansiToQString(l);
    // Sorting changes the row order, so a row number says nothing about the position in `labels`;
    // the choice is passed on as text.
    sortFrench(items);
    list_->setObjectName(QStringLiteral("102"));
    list_->addItems(items);
    list_->setAccessibleName(QStringLiteral("Catégories disponibles :"));
    auto *listLabel = new QLabel(QStringLiteral("Catégories &disponibles :"), this);
    listLabel->setBuddy(list_);
    // The chosen category follows the selection, not the current line: the focus alone
    // makes a line current without the user choosing it.
    connect(list_, &QListWidget::itemSelectionChanged, this, [this] {
        const QList<QListWidgetItem *> selected = list_->selectedItems();
        chosen_->setText(selected.isEmpty() ? QString() : selected.first()->text());
    });
    // The first click of a double-click has already selected the row, so the field holds its text
    // when pressOk runs.
    connect(list_, &QListWidget::itemDoubleClicked, this, &DevelopDialog::pressOk);

    QPushButton *ok = nullptr;
    QDialogButtonBox *buttons = makeOkCancel(this, &ok);
    connect(ok, &QPushButton::clicked, this, &DevelopDialog::pressOk);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(chosenLabel);
    layout->addWidget(chosen_);
    layout->addWidget(listLabel);
    layout->addWidget(list_, 1);
    layout->addWidget(buttons);
    setMinimumSize(340, 300);
    list_->setFocus();
}

void DevelopDialog::pressOk()
{
    const QString text = chosen_->text().left(static_cast<int>(kChartLabelLength));
    if (text.isEmpty())
        return; // nothing chosen yet: the dialog stays open
    // A callback that answers false, or an empty one, leaves the dialog open with the choice still
    // shown.
    if (choose_ && choose_(qStringToAnsi(text)))
        accept();
}

} // namespace tav
