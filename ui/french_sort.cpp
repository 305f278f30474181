/*
 * Sorts and searches the entries of lists in French order. Sorting and insertion compare through
 * one shared collator, so an entry inserted later lands where a full sort would have put it.
 */
#include "ui/french_sort.h"

#include <QCollator>
#include <QComboBox>
#include <QListWidget>

#include <algorithm>

namespace tav {
namespace {

const QCollator &frenchCollator()
{
    static const QCollator collator = [] {
        QCollator c(QLocale(QLocale::French, QLocale::France));
        c.setCaseSensitivity(Qt::CaseInsensitive);
        // Digits compare one by one, so "10" comes before "9".
        c.setNumericMode(false);
        c.setIgnorePunctuation(false);
        return c;
    }();
    return collator;
}

// First index whose entry sorts after `text`, among `count` entries read by `at`.
template <typename At> int upperBound(int count, const QString &text, At at)
{
    // The list must already be sorted. Entries before `lo` do not sort after the text, those from
    // `hi` on do. For "b" in a, b, b, c: mid 2 moves `lo` to 3, mid 3 moves `hi` to 3, and the
    // answer is 3, after both equals.
    int lo = 0;
    int hi = count;
    while (lo < hi) {
        const int mid = lo + (hi - lo) / 2;
        if (compareFrench(text, at(mid)) < 0)
            hi = mid;
        else
            lo = mid + 1;
    }
    return lo;
}

} // namespace

int compareFrench(const QString &a, const QString &b)
{
    return frenchCollator().compare(a, b);
}

void sortFrench(QStringList &list)
{
    std::stable_sort(
        list.begin(), list.end(), [](const QString &a, const QString &b) { return compareFrench(a, b) < 0; });
}

int insertSortedFrench(QComboBox *combo, const QString &text)
{
    const int index = upperBound(combo->count(), text, [combo](int i) { return combo->itemText(i); });
    combo->insertItem(index, text);
    return index;
}

int insertSortedFrench(QListWidget *list, const QString &text)
{
    const int index = upperBound(list->count(), text, [list](int i) { return list->item(i)->text(); });
    list->insertItem(index, text);
    return index;
}

int findEntryIgnoringCase(const QComboBox *combo, const QString &text)
{
    // MatchFixedString compares whole texts and ignores case unless asked otherwise.
    return combo->findText(text, Qt::MatchFixedString);
}

int findEntryIgnoringCase(const QListWidget *list, const QString &text)
{
    const QList<QListWidgetItem *> found = list->findItems(text, Qt::MatchFixedString);
    // The smallest row is kept, so the answer does not depend on the order of the matches.
    int best = -1;
    for (QListWidgetItem *item : found) {
        const int row = list->row(item);
        if (best < 0 || row < best)
            best = row;
    }
    return best;
}

} // namespace tav
