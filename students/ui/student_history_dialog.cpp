#include "students/ui/student_history_dialog.h"

#include "ui/text_convert.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

namespace tav {
namespace {

constexpr int kVisibleLines = 9;

// A list that can be scrolled until a given line is at the top, even when the lines after
// it do not fill the list: the last group of entries then shows at the top, below it blank.
class HistoryList : public QListWidget
{
public:
    using QListWidget::QListWidget;
    void scrollToTopLine(int line)
    {
        topLine_ = line;
        updateGeometries();
        verticalScrollBar()->setValue(line);
    }

protected:
    void updateGeometries() override
    {
        // The list's own layout would bring the range, and with it the position, back to
        // what the lines fill.
        const int value = verticalScrollBar()->value();
        QListWidget::updateGeometries();
        if (topLine_ > verticalScrollBar()->maximum())
            verticalScrollBar()->setMaximum(topLine_);
        if (value <= verticalScrollBar()->maximum() && value != verticalScrollBar()->value())
            verticalScrollBar()->setValue(value);
    }

private:
    int topLine_ = 0;
};

HistoryList *makeList(
    QWidget *parent, const char *id, const QString &label, const std::vector<std::string> &lines)
{
    auto *list = new HistoryList(parent);
    list->setObjectName(QString::fromLatin1(id));
    list->setAccessibleName(label);
    list->setSortingEnabled(false);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    // A scroll bar that comes and goes would change the width and the layout at each scroll.
    list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    for (const std::string &line : lines)
        list->addItem(ansiToQString(line));
    // Tall enough for three entries of three lines.
    const int lineHeight = list->fontMetrics().height() + 2;
    list->setMinimumHeight(lineHeight * kVisibleLines + 2 * list->frameWidth());
    list->setMinimumWidth(list->fontMetrics().averageCharWidth() * 40);
    return list;
}

} // namespace

StudentHistoryDialog::StudentHistoryDialog(
    QWidget *parent, const StudentHistoryView &view, std::function<void()> printHistory)
    : QDialog(parent)
    , validatedTop_(view.validatedTopLine)
    , preparedTop_(view.preparedTopLine)
{
    setWindowTitle(QStringLiteral("Historique des élèves"));

    const QString validatedLabel = QStringLiteral("Validés :");
    const QString preparedLabel = QStringLiteral("Préparés:      ");
    validated_ = makeList(this, "101", validatedLabel, view.validatedLines);
    prepared_ = makeList(this, "103", preparedLabel, view.preparedLines);

    auto *file = new QLabel(ansiToQString(view.studentFile), this);
    file->setObjectName(QStringLiteral("102"));
    file->setAccessibleName(QStringLiteral("Fichier de l'élève"));

    auto *validatedCaption = new QLabel(validatedLabel, this);
    validatedCaption->setBuddy(validated_);
    auto *preparedCaption = new QLabel(preparedLabel, this);
    preparedCaption->setBuddy(prepared_);

    auto *ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("1"));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    auto *print = new QPushButton(QStringLiteral("Imprimer"), this);
    print->setObjectName(QStringLiteral("110"));
    print->setEnabled(static_cast<bool>(printHistory));
    connect(print, &QPushButton::clicked, this, [printHistory = std::move(printHistory)] { printHistory(); });

    auto *grid = new QGridLayout;
    grid->addWidget(file, 0, 0, 1, 2);
    grid->addWidget(validatedCaption, 1, 0);
    grid->addWidget(preparedCaption, 1, 1);
    grid->addWidget(validated_, 2, 0);
    grid->addWidget(prepared_, 2, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(print);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);
}

void StudentHistoryDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The lists know their heights once laid out.
    QTimer::singleShot(0, this, &StudentHistoryDialog::scrollLists);
}

void StudentHistoryDialog::scrollLists()
{
    const std::pair<QListWidget *, int> lists[]
        = { { validated_, validatedTop_ }, { prepared_, preparedTop_ } };
    for (auto [list, top] : lists)
        if (top >= 0 && top < list->count())
            static_cast<HistoryList *>(list)->scrollToTopLine(top);
}

} // namespace tav
