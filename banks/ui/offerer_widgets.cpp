/*
 * Provides the small stateless helpers the offerers dialogs share to build their lists and labels
 * and to search, read or shorten a list.
 */
#include "banks/ui/offerer_widgets.h"

#include <QLabel>
#include <QListWidget>

namespace tav {

QListWidget *makeOffererList(int id, const QString &label, QWidget *parent)
{
    auto *list = new QListWidget(parent);
    list->setObjectName(QString::number(id));
    list->setAccessibleName(label);
    list->setSortingEnabled(false); // kept in French order by the dialogs
    list->setMinimumWidth(220);
    return list;
}

QLabel *makeLabel(const QString &text, QWidget *buddy, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setBuddy(buddy);
    return label;
}

void scrollToPrefix(QListWidget *list, const QString &typed)
{
    const QString prefix = typed.left(5);
    // Every text starts with an empty prefix, so without this test clearing the edit would scroll
    // the list back to its first line.
    if (prefix.isEmpty())
        return;
    for (int row = 0; row < list->count(); ++row) {
        QListWidgetItem *item = list->item(row);
        // The first match from the top wins. Typing "Dupontel" looks for "Dupon", so characters
        // past the fifth do not move the list.
        if (item->text().startsWith(prefix, Qt::CaseInsensitive)) {
            list->scrollToItem(item, QAbstractItemView::PositionAtTop);
            return;
        }
    }
}

QStringList listTexts(const QListWidget *list)
{
    QStringList out;
    for (int row = 0; row < list->count(); ++row)
        out << list->item(row)->text();
    return out;
}

bool removeSelectedLine(QListWidget *list)
{
    QListWidgetItem *item = list->currentItem();
    if (!item || !item->isSelected())
        return false;
    // takeItem() gives the item up to the caller, so it has to be deleted here.
    delete list->takeItem(list->row(item));
    // The list makes the next line current (and selected) when one is taken out.
    list->clearSelection();
    list->setCurrentItem(nullptr);
    return true;
}

} // namespace tav
