/*
 * Holds two small list dialogs. The first shows the history lines and can trigger printing without
 * closing; the second offers levels numbered from 1 and closes through its OK handler only when
 * one is selected. Both take their extra action as a callback, and the caller reads the chosen
 * level after the second dialog has been accepted.
 */
#include "search/ui/search_history_dialogs.h"

#include "ui/dialog_widgets.h"
#include "ui/text_convert.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace tav {

SearchHistoryDialog::SearchHistoryDialog(
    QWidget *parent, const std::vector<std::string> &lines, std::function<void()> print)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Historique de la recherche"));
    auto *list = new QListWidget(this);
    list->setObjectName(QStringLiteral("101"));
    list->setAccessibleName(QStringLiteral("Historique de la recherche"));
    // The lines must stay in the order the caller gave them.
    list->setSortingEnabled(false);
    for (const std::string &line : lines)
        list->addItem(ansiToQString(line));
    list->setMinimumWidth(380);

    QPushButton *ok = makeButton(QStringLiteral("OK"), 1, this);
    ok->setDefault(true);
    QPushButton *printButton = makeButton(QStringLiteral("Imprimer"), 110, this);
    // The callback is tested before the next statement moves it away. A disabled button cannot be
    // clicked, which is why the handler calls print without checking it.
    printButton->setEnabled(static_cast<bool>(print));
    connect(printButton, &QPushButton::clicked, this, [print = std::move(print)] { print(); });
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(printButton);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(list);
    layout->addLayout(buttons);
}

ModifyLevelDialog::ModifyLevelDialog(QWidget *parent, int levels, std::function<void()> showHistory)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Modifier le niveau"));
    list_ = new QListWidget(this);
    list_->setObjectName(QStringLiteral("103"));
    list_->setAccessibleName(QStringLiteral("Niveaux"));
    for (int level = 1; level <= levels; ++level)
        list_->addItem(QStringLiteral("Niveau %1").arg(level));
    // Preselecting the first line lets OK work at once. With zero levels the list stays empty and
    // chosenLevel() gives 0.
    if (levels > 0)
        list_->setCurrentRow(0);

    QPushButton *ok = nullptr;
    QDialogButtonBox *box = makeOkCancel(this, &ok);
    QPushButton *history = makeButton(QStringLiteral("Historique"), 110, this);
    box->addButton(history, QDialogButtonBox::ActionRole);
    // Without a selected line the click does nothing and the dialog stays open.
    connect(ok, &QPushButton::clicked, this, [this] {
        if (chosenLevel() > 0)
            accept();
    });
    // The button stays enabled even without a callback, so the test is made at the click.
    connect(history, &QPushButton::clicked, this, [showHistory = std::move(showHistory)] {
        if (showHistory)
            showHistory();
    });

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(list_);
    layout->addWidget(box);
    list_->setFocus();
}

int ModifyLevelDialog::chosenLevel() const
{
    const int row = list_->currentRow();
    // A current row may exist without being selected, so both are checked, the row first because
    // item(-1) is null. Rows count from 0 and levels from 1: the third line is row 2 and gives
    // level 3.
    return row >= 0 && list_->item(row)->isSelected() ? row + 1 : 0;
}

} // namespace tav
