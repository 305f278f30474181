// The open and save dialogs in French: sizes, dates, types and column titles, and columns
// wide enough for what they show.
#include "app/qt_platform.h"
#include "modal_helper.h"
#include "support/temp_dir.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QTreeView>

#include <gtest/gtest.h>

#include <fstream>

// Failures show the texts, not their UTF-16 units.
static void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace tav {
namespace {

using namespace test;

struct Row
{
    QString size, type, date;
};

// The row of `name` in the dialog's detail view, once the folder is loaded.
std::optional<Row> rowOf(QTreeView *tree, const QString &name)
{
    QAbstractItemModel *model = tree->model();
    const QModelIndex root = tree->rootIndex();
    for (int r = 0; r < model->rowCount(root); ++r)
        if (model->index(r, 0, root).data().toString() == name)
            return Row { model->index(r, 1, root).data().toString(),
                model->index(r, 2, root).data().toString(), model->index(r, 3, root).data().toString() };
    return std::nullopt;
}

TEST(FrenchFileDialog, SizesDatesAndTypesInFrenchInColumnsThatShowThemWhole)
{
    ASSERT_TRUE(installQtFrenchTranslation(*qApp)) << "qtbase_fr is missing (qt6-translations-l10n)";
    TempDir dir;
    {
        std::ofstream out(dir.file("ecole.tvg"), std::ios::binary);
        out << std::string(900, 'x');
        std::ofstream big(dir.file("grand.tcl"), std::ios::binary);
        big << std::string(3 * 1024 + 512, 'y');
    }
    const QDateTime modified = QFileInfo(QString::fromStdString(dir.file("ecole.tvg"))).lastModified();

    QWidget owner;
    QtPlatform platform(&owner);
    std::optional<Row> small, large;
    QStringList titles, sortedBySize;
    bool wide = false;
    onNextModal([&](QWidget *w) {
        auto *dialog = qobject_cast<QFileDialog *>(w);
        ASSERT_NE(dialog, nullptr);
        auto *tree = dialog->findChild<QTreeView *>(QStringLiteral("treeView"));
        ASSERT_NE(tree, nullptr);
        // Both files are listed: the filter is the dialog's "*.TVG" in either case, so show all.
        dialog->setNameFilter(QStringLiteral("Tous (*)"));
        waitFor([&] { return rowOf(tree, "ecole.tvg") && rowOf(tree, "grand.tcl"); });
        small = rowOf(tree, "ecole.tvg");
        large = rowOf(tree, "grand.tcl");
        for (int c = 0; c < 4; ++c)
            titles << tree->model()->headerData(c, Qt::Horizontal).toString();
        // Sorting by size compares sizes, not their texts ("3,50 Kio" after "900 octets").
        for (Qt::SortOrder order : { Qt::DescendingOrder, Qt::AscendingOrder }) {
            tree->sortByColumn(1, order);
            QApplication::processEvents();
            const QModelIndex root = tree->rootIndex();
            QStringList names;
            for (int r = 0; r < tree->model()->rowCount(root); ++r)
                names << tree->model()->index(r, 0, root).data().toString();
            sortedBySize << names.join(QLatin1Char(' '));
        }
        QApplication::processEvents();
        wide = tree->isVisible();
        // Each value fits its column, with the few pixels of the cell's margins.
        const QFontMetrics fm(tree->font());
        for (const std::optional<Row> &row : { small, large }) {
            if (!row)
                continue;
            const QString texts[] = { row->size, row->type, row->date };
            for (int c = 1; c <= 3; ++c) {
                const int needed = fm.horizontalAdvance(texts[c - 1]) + 6;
                const int given = tree->header()->sectionSize(c);
                EXPECT_GE(given, needed) << "column " << c << " " << texts[c - 1].toStdString();
                wide = wide && given >= needed;
            }
        }
        dialog->reject();
    });
    std::string path = dir.file("Nouveau.tvg");
    EXPECT_FALSE(platform.chooseFileToOpen(path, "TVG"));

    ASSERT_TRUE(small.has_value());
    ASSERT_TRUE(large.has_value());
    EXPECT_EQ(small->size, QStringLiteral("900 octets"));
    EXPECT_EQ(large->size, QStringLiteral("3,50 Kio"));
    EXPECT_EQ(
        small->date, QLocale(QLocale::French, QLocale::France).toString(modified, QLocale::ShortFormat));
    EXPECT_TRUE(small->date.startsWith(modified.date().toString(QStringLiteral("dd/MM/yyyy"))))
        << small->date.toStdString();
    EXPECT_EQ(titles.value(1), QStringLiteral("Taille"));
    EXPECT_EQ(titles.value(2), QStringLiteral("Type"));
    EXPECT_EQ(titles.value(3), QString::fromUtf8("Dernière modification"));
    EXPECT_FALSE(small->type.contains(QStringLiteral("File"))) << small->type.toStdString();
    EXPECT_TRUE(wide);
    EXPECT_EQ(sortedBySize, QStringList({ "grand.tcl ecole.tvg", "ecole.tvg grand.tcl" }));
}

} // namespace
} // namespace tav
