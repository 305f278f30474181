#include "app/french_file_dialog.h"

#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QLocale>
#include <QSortFilterProxyModel>
#include <QTreeView>

namespace tav {
namespace {

// Qt's file model writes sizes and dates in the system's language; this layer over it
// writes them in French and leaves everything else, the order included, to the model.
class FrenchFileModel : public QSortFilterProxyModel
{
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;

    QVariant data(const QModelIndex &index, int role) const override
    {
        const int column = index.column();
        auto *files = qobject_cast<QFileSystemModel *>(sourceModel());
        if (role != Qt::DisplayRole || !files || (column != 1 && column != 3))
            return QSortFilterProxyModel::data(index, role);
        const QFileInfo info = files->fileInfo(mapToSource(index));
        const QLocale french(QLocale::French, QLocale::France);
        if (column == 1)
            return info.isDir() ? QString() : french.formattedDataSize(info.size());
        return french.toString(info.lastModified(), QLocale::ShortFormat);
    }

    // The model sorts (folders first, sizes as numbers); this layer keeps its order.
    void sort(int column, Qt::SortOrder order) override
    {
        if (sourceModel())
            sourceModel()->sort(column, order);
    }
};

} // namespace

void frenchFileDialog(QFileDialog &dialog)
{
    dialog.setProxyModel(new FrenchFileModel(&dialog));
    dialog.setViewMode(QFileDialog::Detail);
    if (auto *tree = dialog.findChild<QTreeView *>(QStringLiteral("treeView"))) {
        QHeaderView *header = tree->header();
        header->setStretchLastSection(false);
        header->setSectionResizeMode(0, QHeaderView::Stretch);
        for (int column = 1; column <= 3; ++column)
            header->setSectionResizeMode(column, QHeaderView::ResizeToContents);
    }
    // Room for the name beside the three other columns.
    dialog.resize(dialog.size().expandedTo(QSize(760, 440)));
}

} // namespace tav
