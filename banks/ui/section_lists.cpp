#include "banks/ui/section_lists.h"

#include "ui/french_sort.h"
#include "ui/text_convert.h"

#include <QEvent>
#include <QSignalBlocker>
#include <QTimer>

#include <memory>
#include <string>

namespace tav {
namespace {

// A list that receives the focus shows its first line as current without choosing it; the
// first arrow key would then skip that line. Dropping the current line of a list where
// nothing is chosen lets the first Down arrow choose the first line, as in a plain list box.
class NoCurrentOnFocus : public QObject
{
public:
    using QObject::QObject;
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::FocusIn)
            if (auto *list = qobject_cast<QListWidget *>(watched))
                QTimer::singleShot(0, list, [list] {
                    if (list->selectedItems().isEmpty())
                        list->selectionModel()->clearCurrentIndex();
                });
        return false;
    }
};

QListWidget *makeWalkList(QWidget *parent)
{
    auto *list = new QListWidget(parent);
    list->installEventFilter(new NoCurrentOnFocus(list));
    return list;
}

} // namespace

QListWidget *makeLevelList(QWidget *parent)
{
    auto *list = makeWalkList(parent);
    list->setObjectName(QStringLiteral("102"));
    list->setAccessibleName(QStringLiteral("Niveau :"));
    return list;
}

QListWidget *makeSectionList(QWidget *parent)
{
    auto *list = makeWalkList(parent);
    list->setObjectName(QStringLiteral("103"));
    list->setAccessibleName(QStringLiteral("Sections :"));
    list->setMinimumWidth(320);
    return list;
}

void showWalkLists(const SectionWalk &walk, QListWidget *levels, QListWidget *sections)
{
    const QSignalBlocker blockLevels(levels);
    const QSignalBlocker blockSections(sections);
    levels->clear();
    for (const std::string &level : walk.levels())
        levels->addItem(ansiToQString(level));
    sections->clear();
    for (std::string_view text : walk.listSections()) {
        const int row = insertSortedFrench(sections, ansiToQString(text));
        sections->item(row)->setData(
            Qt::UserRole, QByteArray(text.data(), static_cast<qsizetype>(text.size())));
    }
    levels->setCurrentRow(-1);
    sections->setCurrentRow(-1);
}

namespace {

// The row the user has just selected, or -1 (a list that only received the focus has a
// current row but no selection, and that is no choice).
int selectedRow(const QListWidget *list)
{
    const QList<QListWidgetItem *> chosen = list->selectedItems();
    return chosen.size() == 1 ? list->row(chosen.front()) : -1;
}

} // namespace

void onWalkChoices(QListWidget *levels, QListWidget *sections, QObject *context,
    std::function<void(int, std::string_view)> chosen, std::function<void(int)> levelChosen)
{
    // The lists are refilled by the choice: that happens once the list has finished
    // handling the click or key that changed its selection.
    QObject::connect(
        sections, &QListWidget::itemSelectionChanged, context,
        [sections, chosen] {
            const int row = selectedRow(sections);
            if (row < 0)
                return;
            const QByteArray bytes = sections->item(row)->data(Qt::UserRole).toByteArray();
            chosen(row, std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
        },
        Qt::QueuedConnection);
    QObject::connect(
        levels, &QListWidget::itemSelectionChanged, context,
        [levels, levelChosen] {
            const int row = selectedRow(levels);
            if (row >= 0)
                levelChosen(row);
        },
        Qt::QueuedConnection);
}

} // namespace tav
