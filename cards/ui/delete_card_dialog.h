#pragma once
// "dialog_7" (Suppression d'une fiche): the "indisponible" mention or the definitive deletion.
#include <QDialog>

#include <functional>

class QRadioButton;

namespace tav {

class DeleteCardDialog : public QDialog
{
    Q_OBJECT
public:
    // `confirm(mention)` asks for confirmation and applies the choice; it answers whether it did.
    DeleteCardDialog(std::function<bool(bool mention)> confirm, QWidget *parent);

private:
    std::function<bool(bool)> confirm_;
    QRadioButton *mention_ = nullptr;
};

} // namespace tav
