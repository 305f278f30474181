#include "banks/ui/bank_file_list_dialog.h"

#include "banks/ui/offerer_widgets.h"
#include "ui/dialog_widgets.h"
#include "ui/text_convert.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QVBoxLayout>

namespace tav {

BankFileListDialog::BankFileListDialog(
    QWidget *parent, const std::string &folder, const std::vector<std::string> &files)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Ouvrir un fichier"));
    name_ = new QLineEdit(this);
    name_->setObjectName(QStringLiteral("100"));
    name_->setAccessibleName(QStringLiteral("Nom de fichier :"));
    name_->setMaxLength(80);
    auto *folderText = new QLabel(utf8ToQString(folder), this);
    folderText->setObjectName(QStringLiteral("101"));
    folderText->setAccessibleName(QStringLiteral("Répertoire :"));
    folderText->setTextInteractionFlags(Qt::TextSelectableByMouse);
    files_ = makeOffererList(102, QStringLiteral("Fichiers :"), this);
    for (const std::string &f : files)
        files_->addItem(utf8ToQString(f)); // listed by name, as given
    QPushButton *ok = nullptr;
    QDialogButtonBox *buttons = makeOkCancel(this, &ok);

    auto *grid = new QGridLayout;
    grid->addWidget(makeLabel(QStringLiteral("Nom de fichier :"), name_, this), 0, 0);
    grid->addWidget(name_, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Répertoire :"), this), 1, 0);
    grid->addWidget(folderText, 1, 1);
    grid->addWidget(makeLabel(QStringLiteral("Fichiers :"), files_, this), 2, 0, 1, 2);
    grid->addWidget(files_, 3, 0, 1, 2);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(buttons);

    connect(files_, &QListWidget::itemSelectionChanged, this, [this] {
        if (QListWidgetItem *item = files_->currentItem(); item && item->isSelected())
            name_->setText(item->text());
    });
    connect(files_, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem *item) {
        name_->setText(item->text());
        pressOk();
    });
    connect(ok, &QPushButton::clicked, this, &BankFileListDialog::pressOk);
    name_->setFocus();
}

void BankFileListDialog::pressOk()
{
    const QString typed = name_->text().left(80);
    for (int row = 0; row < files_->count(); ++row)
        if (files_->item(row)->text().compare(typed, Qt::CaseInsensitive) == 0) {
            chosen_ = qStringToUtf8(typed);
            accept();
            return;
        }
    // A name that is not one of the files: the dialog stays open.
    name_->setFocus();
}

} // namespace tav
