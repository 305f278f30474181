#pragma once
// The one order of every sorted list box and combo box: French collation with letter
// case ignored (accents still count: "Ecole" comes before "école", both before "zèbre").
// Entries are found ignoring letter case.
#include <QString>
#include <QStringList>

class QComboBox;
class QListWidget;

namespace tav {

// < 0, 0 or > 0 as `a` sorts before, with or after `b`.
int compareFrench(const QString &a, const QString &b);
// Sorts in French order; entries that compare equal keep their order.
void sortFrench(QStringList &list);

// Inserts `text` at its place in a list kept in French order (after the entries that
// compare equal to it) and answers its index.
int insertSortedFrench(QComboBox *combo, const QString &text);
int insertSortedFrench(QListWidget *list, const QString &text);

// Index of the first entry equal to `text` ignoring letter case, -1 when there is none.
int findEntryIgnoringCase(const QComboBox *combo, const QString &text);
int findEntryIgnoringCase(const QListWidget *list, const QString &text);

} // namespace tav
