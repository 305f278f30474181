/*
 * Builds three small modal dialogs and runs them for the printing commands. Each run method makes
 * its dialog on the stack, blocks in exec and reports whether OK closed it. The two option dialogs
 * are read after closing, while the label settings pass their text to a callback during OK, so
 * that a refused form stays open. Child widgets belong to their dialog and go with it.
 */
#include "print/ui/qt_print_dialogs.h"

#include "ui/text_convert.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace tav {
namespace {

// The object name carries the control's number, by which findChild can reach it.
QPushButton *button(const QString &text, int id, QWidget *parent)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(QString::number(id));
    return b;
}

// Buttons OK (1, default) and Annuler (2) under a dialog's controls.
QHBoxLayout *okCancel(QDialog *dialog)
{
    auto *ok = button(QStringLiteral("OK"), 1, dialog);
    ok->setDefault(true);
    auto *cancel = button(QStringLiteral("Annuler"), 2, dialog);
    // The connection calls accept virtually, so the check in LabelSettingsDialog::accept runs
    // before that dialog can close.
    QObject::connect(ok, &QPushButton::clicked, dialog, &QDialog::accept);
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    auto *row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(ok);
    row->addWidget(cancel);
    // The row has no parent yet; the caller's addLayout takes ownership of it.
    return row;
}

// An edit of at most 4 digits; other characters are refused as they are typed.
QLineEdit *digitsEdit(int id, const QString &label, const std::string &text, QWidget *parent)
{
    auto *edit = new QLineEdit(utf8ToQString(text), parent);
    edit->setObjectName(QString::number(id));
    edit->setAccessibleName(label);
    // Also cuts a longer starting text to 4 characters.
    edit->setMaxLength(4);
    // The pattern matches an empty field as well, so the receiver of the form must handle empty
    // strings.
    edit->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,4}")), edit));
    return edit;
}

} // namespace

LabelSettingsDialog::LabelSettingsDialog(
    QWidget *parent, const LabelSettingsForm &initial, std::function<bool(const LabelSettingsForm &)> ok)
    : QDialog(parent)
    , ok_(std::move(ok))
{
    setObjectName(QStringLiteral("dialog_23"));
    setWindowTitle(QStringLiteral("Impression des étiquettes"));
    // These texts serve twice, as the visible label and as the edit's accessible name.
    const QString perLineText = QStringLiteral("Nombre d'étiquettes par ligne :");
    const QString xText = QStringLiteral("horizontale (bords de gauche) :");
    const QString yText = QStringLiteral("verticale (bords du haut) :");
    perLine_ = digitsEdit(101, perLineText, initial.labelsPerLine, this);
    pitchX_ = digitsEdit(102, xText, initial.pitchX, this);
    pitchY_ = digitsEdit(103, yText, initial.pitchY, this);

    auto *grid = new QGridLayout;
    auto addRow = [&](int row, const QString &text, QLineEdit *edit) {
        auto *label = new QLabel(text, this);
        label->setBuddy(edit);
        grid->addWidget(label, row, 0);
        grid->addWidget(edit, row, 1);
    };
    addRow(0, perLineText, perLine_);
    // Row 1 holds only a heading across both columns, for the two distances in rows 2 and 3.
    grid->addWidget(
        new QLabel(QStringLiteral("Distance entre 2 étiquettes (en 10èmes de mm) :"), this), 1, 0, 1, 2);
    addRow(2, xText, pitchX_);
    addRow(3, yText, pitchY_);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(okCancel(this));
}

// Hands the typed text, unconverted, to the callback, which may be called once per press of OK. A
// false answer keeps the dialog open with its entries, and the focus goes to the first field
// whichever one was refused. Without a callback the form is accepted as it is.
void LabelSettingsDialog::accept()
{
    // The values are matched by position, so their order must follow the fields of
    // LabelSettingsForm.
    const LabelSettingsForm form { qStringToUtf8(perLine_->text()), qStringToUtf8(pitchX_->text()),
        qStringToUtf8(pitchY_->text()) };
    if (ok_ && !ok_(form)) {
        perLine_->setFocus();
        perLine_->selectAll();
        return;
    }
    // Ends exec with Accepted, which runLabelSettings turns into true.
    QDialog::accept();
}

PartialOptionsDialog::PartialOptionsDialog(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("dialog_34"));
    setWindowTitle(QStringLiteral("Impression en Sélection"));
    history_ = new QCheckBox(QStringLiteral("Avec historique"), this);
    history_->setObjectName(QStringLiteral("101"));
    history_->setChecked(true);
    name_ = new QCheckBox(QStringLiteral("Avec nom"), this);
    name_->setObjectName(QStringLiteral("102"));
    name_->setChecked(true);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(history_);
    layout->addWidget(name_);
    layout->addLayout(okCancel(this));
}

PartialOptions PartialOptionsDialog::options() const
{
    // Also matched by position: history first, then name.
    return { history_->isChecked(), name_->isChecked() };
}

StudentHistoryChoiceDialog::StudentHistoryChoiceDialog(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("dialog_38"));
    setWindowTitle(QStringLiteral("Impression de l'historique"));
    all_ = new QRadioButton(QStringLiteral("Tout"), this);
    all_->setObjectName(QStringLiteral("101"));
    all_->setChecked(true);
    // Radio buttons with the same parent exclude each other, so this one needs no member: it is
    // chosen when all_ is not.
    auto *notValidated = new QRadioButton(QStringLiteral("Non validés seuls  "), this);
    notValidated->setObjectName(QStringLiteral("102"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(all_);
    layout->addWidget(notValidated);
    layout->addLayout(okCancel(this));
}

bool StudentHistoryChoiceDialog::printAll() const
{
    return all_->isChecked();
}

QWidget *QtPrintDialogs::owner() const
{
    // A dialog opened over another modal one must belong to it, or it could end up behind the
    // window that holds the input.
    if (QWidget *modal = QApplication::activeModalWidget())
        return modal;
    return parent_;
}

bool QtPrintDialogs::runLabelSettings(
    const LabelSettingsForm &initial, const std::function<bool(const LabelSettingsForm &)> &ok)
{
    // The callback runs inside exec, while the dialog is still on screen.
    LabelSettingsDialog dialog(owner(), initial, ok);
    return dialog.exec() == QDialog::Accepted;
}

std::optional<PartialOptions> QtPrintDialogs::runPartialOptions()
{
    PartialOptionsDialog dialog(owner());
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.options();
}

// There are three outcomes: no value when the dialog is dismissed, true for everything, false for
// the entries not validated. Callers must test for a value before reading it, since false is a
// real choice.
std::optional<bool> QtPrintDialogs::runStudentHistoryChoice()
{
    StudentHistoryChoiceDialog dialog(owner());
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.printAll();
}

} // namespace tav
