#pragma once
// "Dialog_12" (Ouvrir un fichier), the one chooser of a bank file of the card file's folder
// for the offerers (801) and the classification (802). Edit 100 takes the name, static 101
// shows the folder, list 102 the files in French order; choosing a file puts its name into
// edit 100. OK accepts the name only when it is one of the files, letter case ignored as
// the file lookup ignores it (sameFileNameIgnoringCase); otherwise the dialog stays open.
#include <QDialog>

#include <string>
#include <vector>

class QLineEdit;
class QListWidget;

namespace tav {

class BankFileChooser : public QDialog
{
    Q_OBJECT
public:
    // `folder` and `names` are UTF-8, as on disk.
    BankFileChooser(QWidget *parent, const std::string &folder, const std::vector<std::string> &names);

    // The name accepted by OK (UTF-8).
    std::string chosenName() const;

private:
    void pressOk();

    QLineEdit *name_ = nullptr; // 100
    QListWidget *files_ = nullptr; // 102
};

} // namespace tav
