#pragma once
// "Dialog_12" (Ouvrir un fichier): a bank file chosen among the files of one folder. Edit
// 100 "Nom de fichier :", static 101 the folder, list 102 "Fichiers :". OK accepts the
// typed name only when it is one of the listed files, letter case ignored; otherwise the
// dialog stays open. There is no way to another folder.
#include <QDialog>

#include <string>
#include <vector>

class QLineEdit;
class QListWidget;

namespace tav {

class BankFileListDialog : public QDialog
{
    Q_OBJECT
public:
    // `folder` and `files` are UTF-8.
    BankFileListDialog(QWidget *parent, const std::string &folder, const std::vector<std::string> &files);

    // The text of edit 100 that OK accepted (UTF-8).
    std::string chosenName() const { return chosen_; }

private:
    void pressOk();

    QLineEdit *name_ = nullptr; // 100
    QListWidget *files_ = nullptr; // 102
    std::string chosen_;
};

} // namespace tav
