/*
 * Builds one of two forms of radio buttons from given options and reads the choices back. Each
 * constructor checks one button per group and stores the buttons in separators_ and encodings_,
 * and the getters go by position in those vectors, not by object name. The import lists begin with
 * a "found in the file" choice, so its separators sit one place further than the export's. The
 * getter called must therefore match the constructor used.
 */
#include "cards/ui/csv_options_dialog.h"

#include "ui/dialog_widgets.h"

#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace tav {
namespace {

// The order ties to the buttons: the comma, at index 1, is button 2 of the import form and button
// 1 of the export form.
const char kSeparators[] = { ';', ',', '\t' };

QGroupBox *group(const QString &title, QWidget *parent)
{
    auto *box = new QGroupBox(title, parent);
    box->setAccessibleName(title);
    // A layout created with the box as parent installs itself there; addChoice() relies on finding
    // it through box->layout().
    new QVBoxLayout(box);
    return box;
}

} // namespace

QRadioButton *CsvOptionsDialog::addChoice(const QString &text, int id, QWidget *box)
{
    // Radio buttons with the same parent exclude each other, so making the box the parent gives
    // each group its own single choice.
    auto *button = new QRadioButton(text, box);
    button->setObjectName(QString::number(id));
    // remove() changes the string in place, so it works on a copy; the button itself keeps the "&"
    // that marks its shortcut letter.
    button->setAccessibleName(QString(text).remove(QLatin1Char('&')));
    box->layout()->addWidget(button);
    return button;
}

CsvOptionsDialog::CsvOptionsDialog(const CsvImportOptions &options, QWidget *parent)
    : QDialog(parent)
{
    setObjectName("csv_import");
    setWindowTitle(QStringLiteral("Importer un fichier CSV"));
    QGroupBox *sep = group(QStringLiteral("Séparateur des colonnes"), this);
    separators_ = { addChoice(QStringLiteral("&Trouvé dans le fichier"), 101, sep),
        addChoice(QStringLiteral("&Point-virgule ( ; )"), 102, sep),
        addChoice(QStringLiteral("&Virgule ( , )"), 103, sep),
        addChoice(QStringLiteral("Ta&bulation"), 104, sep) };
    QGroupBox *enc = group(QStringLiteral("Encodage des caractères"), this);
    encodings_ = { addChoice(QStringLiteral("T&rouvé dans le fichier"), 111, enc),
        addChoice(QStringLiteral("&UTF-8"), 112, enc), addChoice(QStringLiteral("&Windows-1252"), 113, enc),
        addChoice(QStringLiteral("UTF-&16 (texte Unicode)"), 114, enc) };
    // Stays 0, "found in the file", when no separator is given or it is none of the three; ';'
    // gives 1.
    std::size_t s = 0;
    for (std::size_t k = 0; k < 3; ++k)
        if (options.separator && *options.separator == kSeparators[k])
            s = k + 1;
    separators_[s]->setChecked(true);
    std::size_t e = 0;
    if (options.encoding)
        e = *options.encoding == CsvEncoding::Utf8          ? 1
            : *options.encoding == CsvEncoding::Windows1252 ? 2
                                                            : 3;
    encodings_[e]->setChecked(true);
    finish({ sep, enc });
}

CsvOptionsDialog::CsvOptionsDialog(
    const CsvExportOptions &options, bool selection, bool selectionAvailable, QWidget *parent)
    : QDialog(parent)
    , export_(true)
{
    setObjectName("csv_export");
    setWindowTitle(QStringLiteral("Exporter en CSV"));
    QGroupBox *which = group(QStringLiteral("Fiches exportées"), this);
    wholeFile_ = addChoice(QStringLiteral("Tout le &fichier"), 121, which);
    selectionOnly_ = addChoice(QStringLiteral("La &sélection en cours"), 122, which);
    // A requested selection falls back to the whole file when none is available, so a disabled
    // button is never the checked one.
    selectionOnly_->setEnabled(selectionAvailable);
    (selection && selectionAvailable ? selectionOnly_ : wholeFile_)->setChecked(true);
    QGroupBox *sep = group(QStringLiteral("Séparateur des colonnes"), this);
    separators_ = { addChoice(QStringLiteral("&Point-virgule ( ; )"), 102, sep),
        addChoice(QStringLiteral("&Virgule ( , )"), 103, sep),
        addChoice(QStringLiteral("Ta&bulation"), 104, sep) };
    QGroupBox *enc = group(QStringLiteral("Encodage des caractères"), this);
    encodings_ = { addChoice(QStringLiteral("&UTF-8 avec BOM (tableurs)"), 112, enc),
        addChoice(QStringLiteral("UTF-8 sans BO&M"), 115, enc),
        addChoice(QStringLiteral("&Windows-1252"), 113, enc) };
    std::size_t s = 0;
    for (std::size_t k = 0; k < 3; ++k)
        if (options.separator == kSeparators[k])
            s = k;
    separators_[s]->setChecked(true);
    // The byte order mark counts only when the encoding is not Windows-1252.
    encodings_[options.encoding == CsvEncoding::Windows1252 ? 2
            : options.byteOrderMark                         ? 0
                                                            : 1]
        ->setChecked(true);
    finish({ which, sep, enc });
}

// Both constructors end here, after setting the window title, which is reused as the accessible
// name. The groups appear in the order given.
void CsvOptionsDialog::finish(const std::vector<QWidget *> &groups)
{
    QPushButton *ok = nullptr;
    QDialogButtonBox *buttons = makeOkCancel(this, &ok);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    auto *layout = new QVBoxLayout(this);
    for (QWidget *g : groups)
        layout->addWidget(g);
    layout->addWidget(buttons);
    setAccessibleName(windowTitle());
}

CsvImportOptions CsvOptionsDialog::importOptions() const
{
    CsvImportOptions o;
    // Button 0 is skipped: when it is checked, the separator keeps the default of
    // CsvImportOptions, and the encoding below does likewise.
    for (std::size_t k = 0; k < 3; ++k)
        if (separators_[k + 1]->isChecked())
            o.separator = kSeparators[k];
    if (encodings_[1]->isChecked())
        o.encoding = CsvEncoding::Utf8;
    else if (encodings_[2]->isChecked())
        o.encoding = CsvEncoding::Windows1252;
    else if (encodings_[3]->isChecked())
        o.encoding = CsvEncoding::Utf16;
    return o;
}

CsvExportOptions CsvOptionsDialog::exportOptions() const
{
    CsvExportOptions o;
    for (std::size_t k = 0; k < 3; ++k)
        if (separators_[k]->isChecked())
            o.separator = kSeparators[k];
    o.encoding = encodings_[2]->isChecked() ? CsvEncoding::Windows1252 : CsvEncoding::Utf8;
    // True for the first choice alone, so Windows-1252 comes back without a mark.
    o.byteOrderMark = encodings_[0]->isChecked();
    return o;
}

bool CsvOptionsDialog::selection() const
{
    // The import form never creates this button, so the answer there is false.
    return selectionOnly_ && selectionOnly_->isChecked();
}

} // namespace tav
