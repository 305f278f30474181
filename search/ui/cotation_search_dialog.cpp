/*
 * Collects a word, typed or supplied by a callback, and a Rang stepped with the scroll bar, and
 * submits both as texts on OK. The user can change the Rang only through the bar, as its edit is
 * read-only, while a picked code replaces the whole word. Focus returns to the word after a pick,
 * and after an attempt for which settleDialog answers true.
 */
#include "search/ui/cotation_search_dialog.h"

#include "banks/ui/cotation_dialog.h"
#include "ui/dialog_widgets.h"
#include "ui/text_convert.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QVBoxLayout>

namespace tav {

CotationSearchDialog::CotationSearchDialog(
    QWidget *parent, const CotationSearchForm &initial, PickCode pickCode, Search search)
    : QDialog(parent)
    , pickCode_(std::move(pickCode))
    , search_(std::move(search))
{
    setWindowTitle(QStringLiteral("Sélection par la Cotation"));

    auto *wordLabel = new QLabel(QStringLiteral("Mot :"), this);
    word_ = new QLineEdit(this);
    word_->setObjectName(QStringLiteral("101"));
    word_->setAccessibleName(wordLabel->text());
    // The limit also holds for setText(), so an initial word or a picked code longer than 60
    // characters is cut.
    word_->setMaxLength(60);
    word_->setMinimumWidth(220);
    wordLabel->setBuddy(word_);

    auto *rangLabel = new QLabel(QStringLiteral("Rang :"), this);
    rang_ = new QLineEdit(this);
    rang_->setObjectName(QStringLiteral("102"));
    rang_->setAccessibleName(rangLabel->text());
    rang_->setReadOnly(true);
    rang_->setMaximumWidth(48);
    rangLabel->setBuddy(rang_);
    QScrollBar *bar = makeRangScrollBar(103, this, [this](int step) { stepRang(step); });

    QPushButton *classification = makeButton(QStringLiteral("Classification"), 110, this);
    connect(classification, &QPushButton::clicked, this, [this] {
        // Calling an empty std::function would throw, so without a callback the button does
        // nothing.
        if (!pickCode_)
            return;
        // No code, or an empty one, leaves the typed word as it was.
        if (const std::optional<std::string> code = pickCode_(); code && !code->empty())
            word_->setText(ansiToQString(*code));
        word_->setFocus();
    });

    QPushButton *ok = nullptr;
    QDialogButtonBox *buttons = makeOkCancel(this, &ok);
    connect(ok, &QPushButton::clicked, this, &CotationSearchDialog::pressOk);

    auto *grid = new QGridLayout;
    grid->addWidget(wordLabel, 0, 0);
    grid->addWidget(word_, 0, 1);
    grid->addWidget(rangLabel, 1, 0);
    auto *rangRow = new QHBoxLayout;
    rangRow->addWidget(rang_);
    rangRow->addWidget(bar);
    rangRow->addStretch();
    rangRow->addWidget(classification);
    grid->addLayout(rangRow, 1, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(buttons);

    word_->setText(ansiToQString(initial.word));
    rang_->setText(ansiToQString(initial.rang));
    word_->setFocus();
}

// The arrows move the number of edit 102 within 1..20; a text that is not a number reads as 0.
void CotationSearchDialog::stepRang(int step)
{
    // At the ends of the range the number stays put: 20 stepped up is still 20, and 1 stepped down
    // is still 1. From an empty edit, a step up gives 1.
    int n = rang_->text().trimmed().toInt();
    if (step > 0 && n < 20)
        ++n;
    else if (step < 0 && n > 1)
        --n;
    rang_->setText(QString::number(n));
}

CotationSearchForm CotationSearchDialog::form() const
{
    CotationSearchForm f;
    f.word = qStringToAnsi(word_->text());
    f.rang = qStringToAnsi(rang_->text());
    return f;
}

void CotationSearchDialog::pressOk()
{
    if (settleDialog(this, search_(form())))
        word_->setFocus();
}

} // namespace tav
