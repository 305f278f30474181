/*
 * Builds the controls that the dialogs share and turns the outcome of a search into the closing of
 * its dialog. makeOkCancel hands the OK button back unconnected; the dialog attaches its own
 * search and can pass the outcome to settleDialog.
 */
#include "ui/dialog_widgets.h"

#include "ui/french_sort.h"
#include "ui/text_convert.h"

#include <QDialog>
#include <QLineEdit>
#include <QStringList>

namespace tav {

QPushButton *makeButton(const QString &text, int id, QWidget *parent)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(QString::number(id));
    // Buttons in a dialog are auto-default unless told otherwise, and would take the Enter key
    // from OK when focused.
    b->setAutoDefault(false);
    return b;
}

QDialogButtonBox *makeOkCancel(QDialog *dialog, QPushButton **ok)
{
    auto *box = new QDialogButtonBox(dialog);
    *ok = makeButton(QStringLiteral("OK"), 1, box);
    (*ok)->setDefault(true);
    QPushButton *cancel = makeButton(QStringLiteral("Annuler"), 2, box);
    box->addButton(*ok, QDialogButtonBox::AcceptRole);
    box->addButton(cancel, QDialogButtonBox::RejectRole);
    // OK runs the dialog's own search; only Annuler is wired here.
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    return box;
}

QComboBox *makeChoiceCombo(int id, const QString &accessibleName,
    const std::vector<std::string_view> &entries, int maxLength, QWidget *parent)
{
    auto *combo = new QComboBox(parent);
    combo->setObjectName(QString::number(id));
    combo->setAccessibleName(accessibleName);
    // This must come first: the edit field that the lines below use exists only once the combo box
    // is editable.
    combo->setEditable(true);
    combo->setInsertPolicy(QComboBox::NoInsert);
    combo->setCompleter(nullptr);
    combo->lineEdit()->setMaxLength(maxLength);
    QStringList items;
    items.reserve(static_cast<qsizetype>(entries.size()));
    for (std::string_view e : entries)
        items.push_back(ansiToQString(e));
    sortFrench(items);
    combo->addItems(items);
    // Adding entries to an empty combo box selects the first one; the field must open empty
    // instead.
    combo->setCurrentIndex(-1);
    combo->setEditText(QString());
    return combo;
}

bool focusIsIn(const QWidget *widget, const QWidget *now)
{
    // A widget is not its own ancestor, hence the separate comparison. No focus at all, a null
    // `now`, answers false.
    return now && (now == widget || widget->isAncestorOf(now));
}

bool settleDialog(QDialog *dialog, AttemptOutcome outcome)
{
    switch (outcome) {
    case AttemptOutcome::LevelCreated:
        dialog->accept();
        return false;
    case AttemptOutcome::AllMatched:
        dialog->reject();
        return false;
    case AttemptOutcome::Incomplete:
    case AttemptOutcome::NothingFound:
        break;
    }
    return true;
}

} // namespace tav
