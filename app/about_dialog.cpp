/*
 * Builds two fixed dialogs, one with the program's name, version and maker, the other with an
 * amount of free memory. Each constructor lays out its labels and ends with the button row from
 * okButton, whose click accepts the dialog. Neither keeps pointers or state of its own: the
 * widgets belong to the dialog and are deleted with it.
 */
#include "app/about_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tav {
namespace {

// Both dialogs get a button named "1", so a lookup by object name must start from the dialog that
// is meant. As the default button it also answers Enter.
QPushButton *okButton(QDialog *dialog)
{
    auto *ok = new QPushButton(QStringLiteral("OK"), dialog);
    ok->setObjectName("1");
    ok->setDefault(true);
    QObject::connect(ok, &QPushButton::clicked, dialog, &QDialog::accept);
    return ok;
}

} // namespace

AboutDialog::AboutDialog(QWidget *parent)
    : QDialog(parent)
{
    setObjectName("dialog_1");
    setWindowTitle(QStringLiteral("Tavornex"));
    setWindowIcon(QIcon(QStringLiteral(":/icons/tavorne.png")));
    auto *icon = new QLabel(this);
    icon->setPixmap(QPixmap(QStringLiteral(":/icons/tavorne.png")));
    auto *name = new QLabel(QStringLiteral("<b>Tavorne</b> — fichier des brevets"), this);
    auto *version = new QLabel(QStringLiteral("Version 01-10-00"), this);
    version->setObjectName("400");
    auto *maker = new QLabel(
        QStringLiteral("Réalisé pour les écoles et les centres de formation par l'équipe de Tavorne."), this);
    maker->setObjectName("401");
    maker->setWordWrap(true);
    auto *text = new QVBoxLayout;
    text->addWidget(name);
    text->addWidget(version);
    text->addWidget(maker);
    auto *top = new QHBoxLayout;
    top->addWidget(icon, 0, Qt::AlignTop);
    top->addLayout(text, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(okButton(this));
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(buttons);
}

// The number is fixed at construction and not measured again; it shows as plain digits, 1048576 as
// "1048576".
MemoryDialog::MemoryDialog(std::int64_t freeBytes, QWidget *parent)
    : QDialog(parent)
{
    setObjectName("dialog_36");
    setWindowTitle(QStringLiteral("Taille mémoire"));
    auto *label = new QLabel(QStringLiteral("Mémoire disponible :"), this);
    auto *edit = new QLineEdit(QString::number(freeBytes), this);
    edit->setObjectName("101");
    // Read-only rather than disabled, so the number can still be selected and copied.
    edit->setReadOnly(true);
    edit->setAccessibleName(label->text());
    label->setBuddy(edit);
    auto *unit = new QLabel(QStringLiteral("octets"), this);
    auto *row = new QHBoxLayout;
    row->addWidget(label);
    row->addWidget(edit);
    row->addWidget(unit);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(okButton(this));
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addLayout(buttons);
}

} // namespace tav
