#include "banks/ui/cotation_dialog.h"

#include "banks/ui/section_lists.h"
#include "ui/dialog_widgets.h"
#include "ui/text_convert.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace tav {

QScrollBar *makeRangScrollBar(int id, QWidget *parent, std::function<void(int)> step)
{
    auto *bar = new QScrollBar(Qt::Vertical, parent);
    bar->setObjectName(QString::number(id));
    bar->setAccessibleName(QStringLiteral("Rang"));
    // Kept in the middle of a range of three so that both arrows always respond.
    bar->setRange(0, 2);
    bar->setValue(1);
    bar->setPageStep(1);
    bar->setFixedHeight(28);
    QObject::connect(bar, &QScrollBar::actionTriggered, bar, [step](int action) {
        if (action == QAbstractSlider::SliderSingleStepAdd)
            step(+1);
        else if (action == QAbstractSlider::SliderSingleStepSub)
            step(-1);
    });
    QObject::connect(bar, &QScrollBar::valueChanged, bar, [bar](int value) {
        if (value != 1) {
            const QSignalBlocker block(bar);
            bar->setValue(1);
        }
    });
    return bar;
}

CotationDialog::CotationDialog(QWidget *parent, CotationWalk &walk)
    : QDialog(parent)
    , walk_(walk)
{
    setWindowTitle(QStringLiteral("Cotation"));

    auto *coteLabel = new QLabel(QStringLiteral("Cote :"), this);
    cote_ = new QLineEdit(this);
    cote_->setObjectName(QStringLiteral("101"));
    cote_->setAccessibleName(coteLabel->text());
    cote_->setReadOnly(true);
    cote_->setMinimumWidth(260);
    coteLabel->setBuddy(cote_);

    auto *rangLabel = new QLabel(QStringLiteral("Rang :"), this);
    rang_ = new QLineEdit(this);
    rang_->setObjectName(QStringLiteral("104"));
    rang_->setAccessibleName(rangLabel->text());
    rang_->setReadOnly(true);
    rang_->setMaximumWidth(48);
    rangLabel->setBuddy(rang_);
    QScrollBar *bar = makeRangScrollBar(105, this, [this](int step) {
        if (step > 0)
            walk_.rangDown();
        else
            walk_.rangUp();
        refresh();
    });

    auto *levelLabel = new QLabel(QStringLiteral("Niveau :"), this);
    levels_ = makeLevelList(this);
    levelLabel->setBuddy(levels_);
    auto *sectionLabel = new QLabel(QStringLiteral("Sections :"), this);
    sections_ = makeSectionList(this);
    sectionLabel->setBuddy(sections_);

    QPushButton *ok = nullptr;
    QDialogButtonBox *buttons = makeOkCancel(this, &ok);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);

    auto *grid = new QGridLayout;
    grid->addWidget(coteLabel, 0, 0);
    grid->addWidget(cote_, 0, 1, 1, 3);
    grid->addWidget(rangLabel, 1, 0);
    auto *rangRow = new QHBoxLayout;
    rangRow->addWidget(rang_);
    rangRow->addWidget(bar);
    rangRow->addStretch();
    grid->addLayout(rangRow, 1, 1, 1, 3);
    grid->addWidget(levelLabel, 2, 0, 1, 2);
    grid->addWidget(sectionLabel, 2, 2, 1, 2);
    grid->addWidget(levels_, 3, 0, 1, 2);
    grid->addWidget(sections_, 3, 2, 1, 2);
    grid->setColumnStretch(2, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(buttons);

    onWalkChoices(
        levels_, sections_, this,
        [this](int row, std::string_view text) {
            walk_.chooseSection(row, text);
            refresh();
        },
        [this](int row) {
            walk_.chooseLevel(row);
            refresh();
        });
    refresh();
    sections_->setFocus();
}

void CotationDialog::refresh()
{
    cote_->setText(ansiToQString(walk_.coteText()));
    rang_->setText(QString::number(walk_.rang()));
    showWalkLists(walk_, levels_, sections_);
}

} // namespace tav
