#pragma once
// "Dialog_24" (Configuration des banques): the names of the offerers bank (static 101) and
// of the classification bank (static 102) of the open card file.
#include <QDialog>

#include <string>

namespace tav {

class BankConfigurationDialog : public QDialog
{
    Q_OBJECT
public:
    // Names as the header holds them (Windows-1252).
    BankConfigurationDialog(
        QWidget *parent, const std::string &offererBankName, const std::string &classificationBankName);
};

} // namespace tav
