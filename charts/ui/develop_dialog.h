#pragma once
// "dialog_22" (Développement d'un niveau): the choice of the category to develop.
#include <QDialog>

#include <functional>
#include <string>
#include <vector>

class QLineEdit;
class QListWidget;

namespace tav {

class DevelopDialog : public QDialog
{
    Q_OBJECT
public:
    // `labels` are the categories' labels (Windows-1252); OK calls `choose` with the text of
    // edit 101 and closes when it answers true.
    DevelopDialog(QWidget *parent, const std::vector<std::string> &labels,
        std::function<bool(const std::string &)> choose);

private:
    void pressOk();

    QLineEdit *chosen_;
    QListWidget *list_;
    std::function<bool(const std::string &)> choose_;
};

} // namespace tav
