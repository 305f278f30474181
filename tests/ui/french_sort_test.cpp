/*
 * Checks French ordering and lookup, on plain string lists and on the entries of combo boxes and
 * list widgets. Letters are compared first, then accents, while case never separates two texts;
 * equal texts keep the order in which they came. Lookup uses a related rule: it ignores case, but
 * an accent makes a different entry. The itemsOf() overloads read either widget back as a string
 * list, so one expected list serves both.
 */
#include "ui/french_sort.h"

#include <QComboBox>
#include <QListWidget>

#include <gtest/gtest.h>

namespace tav {
namespace {

QStringList itemsOf(const QComboBox &combo)
{
    QStringList out;
    for (int i = 0; i < combo.count(); ++i)
        out << combo.itemText(i);
    return out;
}

QStringList itemsOf(const QListWidget &list)
{
    QStringList out;
    for (int i = 0; i < list.count(); ++i)
        out << list.item(i)->text();
    return out;
}

TEST(FrenchSort, SortsAccentsWithTheirLetterAndIgnoresCase)
{
    QStringList words = { "zèbre", "école", "abd", "Ecole", "Abc" };
    sortFrench(words);
    EXPECT_EQ(words, QStringList({ "Abc", "abd", "Ecole", "école", "zèbre" }));

    // Unicode order would put every small or accented letter after "Z".
    QStringList names = { "Zoé", "élan", "Émile", "emma", "Eric", "ange", "Œuvre", "oeil", "Zola" };
    // The ligature counts as two letters: "oeil" comes before "Œuvre" because "i" precedes "u"
    // after "oe".
    sortFrench(names);
    EXPECT_EQ(
        names, QStringList({ "ange", "élan", "Émile", "emma", "Eric", "oeil", "Œuvre", "Zoé", "Zola" }));
}

TEST(FrenchSort, CompareIgnoresCaseOnly)
{
    EXPECT_EQ(compareFrench("abc", "ABC"), 0);
    EXPECT_LT(compareFrench("élève", "ensemble"), 0);
    // The letters are the same here, so the accent decides and the plain "E" comes first.
    EXPECT_LT(compareFrench("Ecole", "école"), 0);
    // Letters decide before accents.
    EXPECT_GT(compareFrench("côte", "Cote"), 0);
    // The accent has no say, since "coter" has one letter more.
    EXPECT_LT(compareFrench("côte", "coter"), 0);
}

TEST(FrenchSort, EqualEntriesKeepTheirOrder)
{
    QStringList words = { "DUPONT", "b", "Dupont", "dupont", "a" };
    sortFrench(words);
    EXPECT_EQ(words, QStringList({ "a", "b", "DUPONT", "Dupont", "dupont" }));
}

TEST(FrenchSort, InsertSortedKeepsListsInOrder)
{
    QComboBox combo;
    QListWidget list;
    const QStringList inserts = { "zèbre", "Abc", "école", "abd", "Ecole", "ABC" };
    for (const QString &s : inserts) {
        const int c = insertSortedFrench(&combo, s);
        const int l = insertSortedFrench(&list, s);
        // The returned index is checked at once, because a later insertion may shift the entry.
        EXPECT_EQ(combo.itemText(c), s);
        EXPECT_EQ(list.item(l)->text(), s);
    }
    // "ABC" equals "Abc" ignoring case and comes after it.
    const QStringList expected = { "Abc", "ABC", "abd", "Ecole", "école", "zèbre" };
    EXPECT_EQ(itemsOf(combo), expected);
    EXPECT_EQ(itemsOf(list), expected);
}

TEST(FrenchSort, FindEntryIgnoresCaseButNotAccents)
{
    QComboBox combo;
    QListWidget list;
    for (const char *s : { "Abc", "Ecole", "école", "zèbre" }) {
        combo.addItem(QString::fromUtf8(s));
        list.addItem(QString::fromUtf8(s));
    }
    // "Ecol" shows that a prefix is no match, and -1 means not found, also for an empty text.
    const struct
    {
        QString text;
        int index;
    } cases[] = {
        { "ECOLE", 1 },
        { "École", 2 },
        { "ZÈBRE", 3 },
        { "abc", 0 },
        { "Ecol", -1 },
        { "zebre", -1 },
        { "", -1 },
    };
    for (const auto &c : cases) {
        EXPECT_EQ(findEntryIgnoringCase(&combo, c.text), c.index) << c.text.toStdString();
        EXPECT_EQ(findEntryIgnoringCase(&list, c.text), c.index) << c.text.toStdString();
    }
}

} // namespace
} // namespace tav
