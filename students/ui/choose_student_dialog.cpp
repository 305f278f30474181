#include "students/ui/choose_student_dialog.h"

#include "ui/french_sort.h"
#include "ui/text_convert.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <QValidator>

namespace tav {
namespace {

constexpr int kTypingLimit = 5;

// Limits what the user types to a number of characters, the way an edit control's text
// limit does: a longer name put there by choosing it in the list stays whole and can be
// shortened, but nothing can be typed beyond the limit.
class TypingLimit : public QValidator
{
public:
    TypingLimit(int limit, QComboBox *combo)
        : QValidator(combo)
        , limit_(limit)
        , combo_(combo)
    {
        connect(combo->lineEdit(), &QLineEdit::textChanged, this,
            [this](const QString &t) { current_ = t.size(); });
    }
    State validate(QString &input, int &) const override
    {
        if (input.size() <= limit_ || input.size() <= current_)
            return Acceptable;
        // A name chosen in the list.
        return combo_->findText(input, Qt::MatchExactly | Qt::MatchCaseSensitive) >= 0 ? Acceptable : Invalid;
    }

private:
    int limit_;
    QComboBox *combo_;
    qsizetype current_ = 0;
};

} // namespace

ChooseStudentDialog::ChooseStudentDialog(
    QWidget *parent, const std::vector<std::string> &names, std::function<bool(const std::string &)> choose)
    : QDialog(parent)
    , combo_(new QComboBox(this))
    , choose_(std::move(choose))
{
    setWindowTitle(QStringLiteral("Elève courant"));

    QStringList items;
    for (const std::string &n : names)
        items << ansiToQString(n);
    sortFrench(items);

    combo_->setObjectName(QStringLiteral("101"));
    combo_->setEditable(true);
    combo_->setInsertPolicy(QComboBox::NoInsert);
    combo_->setCompleter(nullptr);
    combo_->addItems(items);
    combo_->setCurrentIndex(-1);
    combo_->lineEdit()->setValidator(new TypingLimit(kTypingLimit, combo_));
    combo_->setAccessibleName(QStringLiteral("Elève :"));
    // The list is open while the user starts typing: the keys that edit go to the edit part.
    combo_->view()->installEventFilter(this);

    auto *label = new QLabel(QStringLiteral("&Elève :"), this);
    label->setBuddy(combo_);

    auto *ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("1"));
    ok->setDefault(true);
    auto *cancel = new QPushButton(QStringLiteral("Annuler"), this);
    cancel->setObjectName(QStringLiteral("2"));
    connect(ok, &QPushButton::clicked, this, &ChooseStudentDialog::pressOk);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    // The buttons stand beside the combo, not under it: the list that opens with the
    // dialog drops below the combo and would cover them.
    auto *field = new QHBoxLayout;
    field->addWidget(label, 0, Qt::AlignTop);
    field->addWidget(combo_, 1, Qt::AlignTop);
    auto *buttons = new QVBoxLayout;
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    buttons->addStretch();
    auto *layout = new QHBoxLayout(this);
    layout->addLayout(field, 1);
    layout->addSpacing(12);
    layout->addLayout(buttons);
    setMinimumWidth(300);
}

void ChooseStudentDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    combo_->setFocus();
    // The list opens with the dialog.
    if (!shownOnce_) {
        shownOnce_ = true;
        QTimer::singleShot(0, combo_, &QComboBox::showPopup);
    }
}

bool ChooseStudentDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == combo_->view() && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        const bool edits = key->key() == Qt::Key_Backspace || key->key() == Qt::Key_Delete
            || (!key->text().isEmpty() && key->text().at(0).isPrint());
        if (edits) {
            combo_->hidePopup();
            QKeyEvent copy(key->type(), key->key(), key->modifiers(), key->text(), key->isAutoRepeat(),
                static_cast<quint16>(key->count()));
            QCoreApplication::sendEvent(combo_->lineEdit(), &copy);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void ChooseStudentDialog::pressOk()
{
    if (choose_ && choose_(qStringToAnsi(combo_->currentText())))
        accept();
}

} // namespace tav
