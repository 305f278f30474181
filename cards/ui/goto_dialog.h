#pragma once
// "dialog_35" (Atteindre la fiche): an inventory number to go to.
#include <QDialog>

#include <functional>
#include <string>

class QLineEdit;

namespace tav {

class GotoDialog : public QDialog
{
    Q_OBJECT
public:
    // `find` receives the typed number (Windows-1252) and answers whether a card was found.
    GotoDialog(std::function<bool(const std::string &)> find, QWidget *parent);

private:
    void ok();
    std::function<bool(const std::string &)> find_;
    QLineEdit *edit_ = nullptr;
};

} // namespace tav
