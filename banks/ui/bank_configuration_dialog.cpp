#include "banks/ui/bank_configuration_dialog.h"

#include "ui/accessible_widgets.h"
#include "ui/dialog_widgets.h"
#include "ui/text_convert.h"

#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace tav {

BankConfigurationDialog::BankConfigurationDialog(
    QWidget *parent, const std::string &offererBankName, const std::string &classificationBankName)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Configuration des banques"));
    auto *grid = new QGridLayout;
    const struct
    {
        const char *label;
        int id;
        const std::string &name;
    } rows[]
        = { { "Offreurs :", 101, offererBankName }, { "Classification :", 102, classificationBankName } };
    int r = 0;
    for (const auto &row : rows) {
        auto *label = new QLabel(QString::fromUtf8(row.label), this);
        // Read by screen readers as the label beside it, with the bank's name as its text.
        auto *name = new ValueLabel(ansiToQString(row.name), this);
        name->setObjectName(QString::number(row.id));
        name->setAccessibleName(label->text());
        name->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        grid->addWidget(label, r, 0);
        grid->addWidget(name, r, 1);
        ++r;
    }
    grid->setColumnMinimumWidth(1, 160);

    QPushButton *ok = makeButton(QStringLiteral("OK"), 1, this);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(ok, 0, Qt::AlignHCenter);
}

} // namespace tav
