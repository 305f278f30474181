#pragma once
// "dialog_2" (Offreurs): the offerers of the current card. Edit 101 (at most 30
// characters) with the incremental search of the reference list 102, the card's list 103,
// buttons 110 "Ajouter" and 111 "Enlever". OK hands list 103 and what was done to it back
// to the core.
#include "banks/offerer_dialogs.h"

#include <QDialog>

class QLineEdit;
class QListWidget;

namespace tav {

class CardOfferersDialog : public QDialog
{
    Q_OBJECT
public:
    CardOfferersDialog(
        QWidget *parent, const std::vector<std::string> &bank, const std::vector<std::string> &card);

    CardOfferersChoice choice() const;

private:
    void add();
    void remove();

    QLineEdit *edit_ = nullptr; // 101
    QListWidget *reference_ = nullptr; // 102
    QListWidget *card_ = nullptr; // 103
    bool added_ = false;
    bool removed_ = false;
};

} // namespace tav
