/*
 * Asks how a card is to be deleted and passes the choice to a callback: true for the
 * "indisponible" mention, false for the final deletion.
 */
#include "cards/ui/delete_card_dialog.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace tav {

DeleteCardDialog::DeleteCardDialog(std::function<bool(bool)> confirm, QWidget *parent)
    : QDialog(parent)
    , confirm_(std::move(confirm))
{
    setObjectName("dialog_7");
    setWindowTitle(QStringLiteral("Suppression d'une fiche"));
    mention_ = new QRadioButton(QStringLiteral("Mention \"indisponible\""), this);
    mention_->setObjectName("101");
    // OK is the default button, so pressing Enter straight away picks the mention rather than the
    // final deletion.
    mention_->setChecked(true);
    auto *definitive = new QRadioButton(QStringLiteral("Suppression définitive"), this);
    definitive->setObjectName("102");
    auto *okButton = new QPushButton(QStringLiteral("OK"), this);
    okButton->setObjectName("1");
    okButton->setDefault(true);
    auto *cancelButton = new QPushButton(QStringLiteral("Annuler"), this);
    cancelButton->setObjectName("2");
    connect(okButton, &QPushButton::clicked, this, [this] {
        // The dialog closes only if the callback returns true; otherwise it stays open for another
        // choice or Annuler. confirm_ must hold a callable.
        if (confirm_(mention_->isChecked()))
            accept();
    });
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(okButton);
    buttons->addWidget(cancelButton);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(mention_);
    layout->addWidget(definitive);
    layout->addLayout(buttons);
}

} // namespace tav
