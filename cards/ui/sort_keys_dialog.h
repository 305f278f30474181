#pragma once
// "dialog_3" (Classement des fiches): the sort keys, chosen among the nine sortable fields.
#include <QDialog>

#include <string>
#include <vector>

class QListWidget;

namespace tav {

class SortKeysDialog : public QDialog
{
    Q_OBJECT
public:
    // `labels`: the nine fields' label texts in the dialog's order; `selected`: indexes of
    // the current keys in key order.
    SortKeysDialog(const std::vector<std::string> &labels, const std::vector<int> &selected, QWidget *parent);

    // The keys of list 102, as indexes into the labels, in key order.
    std::vector<int> selectedKeys() const;

private:
    void add();
    void insert();
    void remove();

    QStringList labels_;
    QListWidget *available_ = nullptr;
    QListWidget *chosen_ = nullptr;
};

} // namespace tav
