#pragma once
// "dialog_20" (Lien entre offreurs): the links of one offerer of the bank. List 102 holds
// every offerer of the bank, marked "*" when it has links (the offerer behind each line is
// kept, never read back from its text); "Mot à lier" (112) chooses the offerer A whose
// links list 103 shows, "Ajout Liste" (110) and "Supp Liste" (111) change that list, and
// "Mots déjà liés" (113) chooses A among the offerers that have links.
#include "banks/offerer_dialogs.h"

#include <QDialog>

#include <functional>

class QLineEdit;
class QListWidget;

namespace tav {

class OffererLinksDialog : public QDialog
{
    Q_OBJECT
public:
    using LinksOf = std::function<std::vector<std::string>(int)>;
    using ChooseLinked = std::function<std::optional<LinkedOffererChoice>()>;

    OffererLinksDialog(
        QWidget *parent, const std::vector<OffererItem> &items, LinksOf linksOf, ChooseLinked chooseLinked);

    OffererLinksChoice choice() const;

private:
    // The offerer of the selected line of 102, -1 when none is selected.
    int selectedOfferer() const;
    void chooseOfferer(int offerer, const std::vector<std::string> &linked);
    void pressOk();

    std::vector<OffererItem> items_;
    LinksOf linksOf_;
    ChooseLinked chooseLinked_;
    QListWidget *reference_ = nullptr; // 102
    QLineEdit *word_ = nullptr; // 101
    QListWidget *linked_ = nullptr; // 103
    int offerer_ = -1; // A
    bool changed_ = false;
    bool added_ = false;
    bool removed_ = false;
};

} // namespace tav
