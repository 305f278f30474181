#pragma once
// "dialog_26" (Offreurs liés): the offerers of the bank that have links (list 102) and,
// for the one chosen, the offerers it is linked with (list 103). Edit 101 searches list
// 102 as the user types. Opened from the menu it only shows; opened from "Mots déjà liés"
// of the links dialog, its OK hands the chosen offerer back.
#include <QDialog>

#include <functional>
#include <string>
#include <vector>

class QLineEdit;
class QListWidget;

namespace tav {

class LinkedOfferersDialog : public QDialog
{
    Q_OBJECT
public:
    using LinksOf = std::function<std::vector<std::string>(int)>;

    // `names` are Windows-1252; `linksOf` answers the linked names of names[i].
    LinkedOfferersDialog(QWidget *parent, const std::vector<std::string> &names, LinksOf linksOf);

    // The index in `names` of the offerer chosen in list 102, -1 when none was.
    int chosen() const { return chosen_; }

private:
    LinksOf linksOf_;
    QLineEdit *edit_ = nullptr; // 101
    QListWidget *reference_ = nullptr; // 102
    QListWidget *linked_ = nullptr; // 103
    int chosen_ = -1;
};

// "dialog_37": captioned with the offerer's name, the offerers it is linked with.
class OffererLinkListDialog : public QDialog
{
    Q_OBJECT
public:
    OffererLinkListDialog(
        QWidget *parent, const std::string &offerer, const std::vector<std::string> &linked);
};

} // namespace tav
