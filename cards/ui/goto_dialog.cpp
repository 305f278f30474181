/*
 * Asks for an inventory number and hands it to the caller's `find` function, which does the search
 * itself. OK leads to ok(), which closes the dialog with acceptance only when `find` answers true;
 * Annuler rejects without searching.
 */
#include "cards/ui/goto_dialog.h"

#include "ui/text_convert.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tav {

// OK is wired to ok() rather than to accept(), so that a failed search can keep the dialog open.
GotoDialog::GotoDialog(std::function<bool(const std::string &)> find, QWidget *parent)
    : QDialog(parent)
    , find_(std::move(find))
{
    setObjectName("dialog_35");
    setWindowTitle(QStringLiteral("Atteindre la fiche"));
    auto *label = new QLabel(QStringLiteral("Numéro d'inventaire :"), this);
    edit_ = new QLineEdit(this);
    edit_->setObjectName("101");
    edit_->setMaxLength(20);
    edit_->setAccessibleName(label->text());
    label->setBuddy(edit_);
    auto *okButton = new QPushButton(QStringLiteral("OK"), this);
    okButton->setObjectName("1");
    okButton->setDefault(true);
    auto *cancelButton = new QPushButton(QStringLiteral("Annuler"), this);
    cancelButton->setObjectName("2");
    connect(okButton, &QPushButton::clicked, this, &GotoDialog::ok);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);

    auto *row = new QHBoxLayout;
    row->addWidget(label);
    row->addWidget(edit_);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(okButton);
    buttons->addWidget(cancelButton);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addLayout(buttons);
    edit_->setFocus();
}

void GotoDialog::ok()
{
    // The conversion comes first because `find` expects Windows-1252 bytes, not Qt's UTF-16.
    std::string text = qStringToAnsi(edit_->text());
    if (!text.empty() && find_(text)) {
        accept();
        return;
    }
    // Reached for an empty text, for which `find` is not called, or an unknown number: the typed
    // text stays and can be corrected.
    edit_->setFocus();
}

} // namespace tav
