#include "banks/ui/bank_file_chooser.h"

#include "common/file_lookup.h"
#include "ui/dialog_widgets.h"
#include "ui/french_sort.h"
#include "ui/text_convert.h"

#include <QDir>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QVBoxLayout>

namespace tav {

BankFileChooser::BankFileChooser(
    QWidget *parent, const std::string &folder, const std::vector<std::string> &names)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Ouvrir un fichier"));

    auto *nameLabel = new QLabel(QStringLiteral("Nom de fichier :"), this);
    name_ = new QLineEdit(this);
    name_->setObjectName(QStringLiteral("100"));
    name_->setAccessibleName(nameLabel->text());
    name_->setMaxLength(80);
    nameLabel->setBuddy(name_);

    auto *folderLabel = new QLabel(QStringLiteral("Répertoire :"), this);
    const QString shown = QDir::toNativeSeparators(
        QDir(folder.empty() ? QStringLiteral(".") : utf8ToQString(folder)).absolutePath());
    auto *folderText = new QLabel(shown, this);
    folderText->setObjectName(QStringLiteral("101"));
    folderText->setAccessibleName(folderLabel->text());

    auto *filesLabel = new QLabel(QStringLiteral("Fichiers :"), this);
    files_ = new QListWidget(this);
    files_->setObjectName(QStringLiteral("102"));
    files_->setAccessibleName(filesLabel->text());
    filesLabel->setBuddy(files_);
    for (const std::string &n : names)
        insertSortedFrench(files_, utf8ToQString(n));

    QPushButton *ok = nullptr;
    QDialogButtonBox *buttons = makeOkCancel(this, &ok);
    connect(ok, &QPushButton::clicked, this, &BankFileChooser::pressOk);
    // A file the user selects (not one the list merely shows as current when it gets the focus).
    connect(files_, &QListWidget::itemSelectionChanged, this, [this] {
        const QList<QListWidgetItem *> chosen = files_->selectedItems();
        if (chosen.size() == 1)
            name_->setText(chosen.front()->text());
    });
    connect(files_, &QListWidget::itemActivated, this, [this] { pressOk(); });

    auto *grid = new QGridLayout;
    grid->addWidget(nameLabel, 0, 0);
    grid->addWidget(name_, 0, 1);
    grid->addWidget(folderLabel, 1, 0);
    grid->addWidget(folderText, 1, 1);
    grid->addWidget(filesLabel, 2, 0, 1, 2);
    grid->addWidget(files_, 3, 0, 1, 2);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(buttons);
    name_->setFocus();
}

std::string BankFileChooser::chosenName() const
{
    return qStringToUtf8(name_->text());
}

void BankFileChooser::pressOk()
{
    // The comparison of the file lookup, so that a name accepted here is the file found.
    const std::string typed = qStringToUtf8(name_->text().left(80));
    for (int row = 0; row < files_->count(); ++row)
        if (sameFileNameIgnoringCase(qStringToUtf8(files_->item(row)->text()), typed)) {
            accept();
            return;
        }
    // A name that is not one of the files: the dialog stays open.
    name_->setFocus();
}

} // namespace tav
