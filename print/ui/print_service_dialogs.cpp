/*
 * Builds the dialogs around a print job: choosing a printer, choosing what to print, and following
 * or cancelling the job. The printer dialog fills its papers from the server for the printer
 * shown, and chosen() gives back just what differs from that printer's defaults. The print dialog
 * checks its fields in one place, readRequest(), used with messages when OK is pressed and
 * silently when the current values are asked for. Its setup and preview buttons are left to
 * callbacks. The abort dialog does not stop anything itself: it raises a flag.
 */
#include "print/ui/print_service_dialogs.h"

#include "ui/text_convert.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace tav {
namespace {

// The id becomes the object name, by which the button can be found. In these dialogs 1 is OK and 2
// is Annuler.
QPushButton *button(const QString &text, int id, QWidget *parent)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(QString::number(id));
    return b;
}

// Takes digits alone, so no sign or space can be typed, but the pattern also accepts an empty
// field: whoever reads the text must still handle a failed conversion and check the range. The
// width leaves room for three more digits than the maximum.
QLineEdit *numberEdit(int id, const QString &name, int digits, QWidget *parent)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(QString::number(id));
    edit->setAccessibleName(name);
    edit->setMaxLength(digits);
    edit->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,%1}").arg(digits)), edit));
    edit->setMaximumWidth(edit->fontMetrics().horizontalAdvance(QLatin1Char('0')) * (digits + 3));
    return edit;
}

} // namespace

PrinterSetupDialog::PrinterSetupDialog(QWidget *parent, PrintServer &server, const PrinterChoice &current)
    : QDialog(parent)
    , server_(server)
{
    setObjectName(QStringLiteral("PrinterSetup"));
    setWindowTitle(QStringLiteral("Imprimante sélectionnée"));
    printers_ = new QComboBox(this);
    printers_->setObjectName(QStringLiteral("101"));
    printers_->setAccessibleName(QStringLiteral("Imprimante :"));
    for (const QString &name : server_.printerNames())
        printers_->addItem(name, name);
    // The PDF file is no printer of the server: it comes last, with an empty name as its data, so
    // the list has an entry even when the server has no printers.
    printers_->addItem(QStringLiteral("Fichier PDF"), QString());
    const int at = printers_->findData(current.printerName);
    // A printer that is no longer listed gives -1, and the last entry, the PDF file, is selected
    // instead.
    printers_->setCurrentIndex(at >= 0 ? at : printers_->count() - 1);

    papers_ = new QComboBox(this);
    papers_->setObjectName(QStringLiteral("102"));
    papers_->setAccessibleName(QStringLiteral("Format :"));
    auto *orientation = new QGroupBox(QStringLiteral("Orientation"), this);
    portrait_ = new QRadioButton(QStringLiteral("&Portrait"), orientation);
    portrait_->setObjectName(QStringLiteral("103"));
    landscape_ = new QRadioButton(QStringLiteral("P&aysage"), orientation);
    landscape_->setObjectName(QStringLiteral("104"));
    auto *orientationLayout = new QHBoxLayout(orientation);
    orientationLayout->addWidget(portrait_);
    orientationLayout->addWidget(landscape_);

    auto *label = new QLabel(QStringLiteral("&Imprimante :"), this);
    label->setBuddy(printers_);
    auto *paperLabel = new QLabel(QStringLiteral("&Format :"), this);
    paperLabel->setBuddy(papers_);
    auto *ok = button(QStringLiteral("OK"), 1, this);
    ok->setDefault(true);
    auto *cancel = button(QStringLiteral("Annuler"), 2, this);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addWidget(printers_);
    layout->addWidget(paperLabel);
    layout->addWidget(papers_);
    layout->addWidget(orientation);
    layout->addLayout(buttons);

    // The printer shown is the one chosen: its paper and orientation are those chosen for
    // it; another printer shows its own settings.
    PrinterChoice shown = current;
    // The paper and orientation were chosen for a printer that is gone, so they are dropped with
    // it rather than applied to the PDF file.
    if (at < 0)
        shown = PrinterChoice {};
    showPrinter(shown);
    // Connected after the first showPrinter(): a change of index during the set-up would reach
    // papers_ before it exists, or replace the chosen paper with the printer's default. From here
    // on, a newly selected printer starts with an empty choice, and coming back to the first one
    // does not restore its earlier paper.
    connect(printers_, &QComboBox::currentIndexChanged, this, [this] {
        PrinterChoice other;
        other.printerName = printers_->currentData().toString();
        showPrinter(other);
    });
}

// Rebuilds the papers and the defaults together, because chosen() compares the selection with the
// defaults of the same printer. The server is asked again on each call. If it no longer knows the
// printer, A4 portrait stays as the default and A4 is the first paper offered.
void PrinterSetupDialog::showPrinter(const PrinterChoice &choice)
{
    sizes_.clear();
    defaultSize_ = QPageSize(QPageSize::A4);
    defaultOrientation_ = QPageLayout::Portrait;
    if (choice.isPdf()) {
        for (QPageSize::PageSizeId id :
            { QPageSize::A4, QPageSize::A3, QPageSize::A5, QPageSize::Letter, QPageSize::Legal })
            sizes_.push_back(QPageSize(id));
    } else if (const std::optional<PrinterDetails> details = server_.printer(choice.printerName)) {
        sizes_ = details->pageSizes;
        defaultSize_ = details->defaultPageSize;
        defaultOrientation_ = details->defaultOrientation;
    }
    // A printer may report no papers; its default size then stands in, so that the list is not
    // empty.
    if (sizes_.isEmpty())
        sizes_.push_back(defaultSize_);
    const QPageSize wanted = choice.pageSize.value_or(defaultSize_);
    papers_->clear();
    int selected = -1;
    // The item's data is its index in sizes_, which chosen() uses to get the paper back; the two
    // lists must grow together.
    for (int i = 0; i < sizes_.size(); ++i)
        papers_->addItem(sizes_[i].name(), i);
    // The paper of that name, else one of the same size.
    for (int i = 0; i < sizes_.size() && selected < 0; ++i)
        if (sizes_[i].key() == wanted.key())
            selected = i;
    // A separate pass, so that a paper with the right key further down wins over an earlier one
    // that merely has the same dimensions.
    for (int i = 0; i < sizes_.size() && selected < 0; ++i)
        if (sizes_[i].isEquivalentTo(wanted))
            selected = i;
    // The wanted paper is not among those offered, so it is added rather than silently replaced:
    // with five papers listed, it gets index 5 and is selected.
    if (selected < 0) {
        sizes_.push_back(wanted);
        papers_->addItem(wanted.name(), static_cast<int>(sizes_.size() - 1));
        selected = static_cast<int>(sizes_.size() - 1);
    }
    papers_->setCurrentIndex(selected);
    const QPageLayout::Orientation orientation = choice.orientation.value_or(defaultOrientation_);
    (orientation == QPageLayout::Landscape ? landscape_ : portrait_)->setChecked(true);
}

// A value equal to the printer's default is left unset, and showPrinter() fills it in again from
// the default. With a default of A4 portrait, choosing A3 portrait sets the paper and leaves the
// orientation empty. Papers are compared by equivalence, so A4 under another name still counts as
// the default.
PrinterChoice PrinterSetupDialog::chosen() const
{
    PrinterChoice choice;
    choice.printerName = printers_->currentData().toString();
    const int paper = papers_->currentData().toInt();
    if (paper >= 0 && paper < sizes_.size() && !sizes_[paper].isEquivalentTo(defaultSize_))
        choice.pageSize = sizes_[paper];
    const QPageLayout::Orientation orientation
        = landscape_->isChecked() ? QPageLayout::Landscape : QPageLayout::Portrait;
    if (orientation != defaultOrientation_)
        choice.orientation = orientation;
    return choice;
}

PrintDialog::PrintDialog(QWidget *parent, PrinterKind kind, int pages, Platform &platform)
    : QDialog(parent)
    , platform_(platform)
    , pages_(pages)
{
    QString rangeText = QStringLiteral("&Pages");
    switch (kind) {
    case PrinterKind::Card:
        setObjectName(QStringLiteral("Dialog_27"));
        setWindowTitle(QStringLiteral("Impression des fiches"));
        rangeText = QStringLiteral("&Fiches");
        break;
    case PrinterKind::Label:
        setObjectName(QStringLiteral("Dialog_28"));
        setWindowTitle(QStringLiteral("Impression des Etiquettes"));
        rangeText = QStringLiteral("&Etiquettes");
        break;
    default:
        setObjectName(QStringLiteral("PrintDialog"));
        setWindowTitle(QStringLiteral("Imprimer"));
        break;
    }
    // Everything once, until accept() stores a checked request; a cancelled dialog keeps this
    // value.
    request_ = { 1, pages_, 1 };

    printer_ = new QLabel(QStringLiteral("Imprimante"), this);
    printer_->setObjectName(QStringLiteral("102"));
    printer_->setAccessibleName(QStringLiteral("Imprimante"));

    auto *group = new QGroupBox(QStringLiteral("Imprimer"), this);
    all_ = new QRadioButton(QStringLiteral("&Tout"), group);
    all_->setObjectName(QStringLiteral("103"));
    auto *selection = new QRadioButton(QStringLiteral("&Sélection"), group);
    selection->setObjectName(QStringLiteral("104"));
    // No printout offers a selection.
    selection->setEnabled(false);
    range_ = new QRadioButton(rangeText, group);
    range_->setObjectName(QStringLiteral("105"));
    all_->setChecked(true);
    auto *radios = new QButtonGroup(this);
    radios->addButton(all_);
    radios->addButton(selection);
    radios->addButton(range_);

    from_ = numberEdit(107, QStringLiteral("de :"), 5, group);
    to_ = numberEdit(109, QStringLiteral("à :"), 5, group);
    from_->setText(QStringLiteral("1"));
    to_->setText(QString::number(pages_));
    // Typing a range chooses it.
    for (QLineEdit *edit : { from_, to_ })
        connect(edit, &QLineEdit::textEdited, range_, [this] { range_->setChecked(true); });
    auto *fromLabel = new QLabel(QStringLiteral("de :"), group);
    fromLabel->setBuddy(from_);
    auto *toLabel = new QLabel(QStringLiteral("à :"), group);
    toLabel->setBuddy(to_);

    auto *rangeRow = new QHBoxLayout;
    rangeRow->addWidget(range_);
    rangeRow->addWidget(fromLabel);
    rangeRow->addWidget(from_);
    rangeRow->addWidget(toLabel);
    rangeRow->addWidget(to_);
    rangeRow->addStretch();
    auto *groupLayout = new QVBoxLayout(group);
    groupLayout->addWidget(all_);
    groupLayout->addWidget(selection);
    groupLayout->addLayout(rangeRow);

    // Three digits match the limit of 999 that readRequest() checks.
    copies_ = numberEdit(111, QStringLiteral("Copies:"), 3, this);
    copies_->setText(QStringLiteral("1"));
    auto *copiesLabel = new QLabel(QStringLiteral("&Copies:"), this);
    copiesLabel->setBuddy(copies_);
    auto *collate = new QCheckBox(QStringLiteral(" Cop&ies triées"), this);
    collate->setObjectName(QStringLiteral("112"));
    // The copies are always collated (each copy whole, one after the other): the box says
    // so, and cannot be changed.
    collate->setChecked(true);
    collate->setEnabled(false);
    auto *copiesRow = new QHBoxLayout;
    copiesRow->addWidget(copiesLabel);
    copiesRow->addWidget(copies_);
    copiesRow->addWidget(collate);
    copiesRow->addStretch();

    auto *ok = button(QStringLiteral("OK"), 1, this);
    ok->setDefault(true);
    auto *cancel = button(QStringLiteral("Annuler"), 2, this);
    auto *configure = button(QStringLiteral("Configurer"), 101, this);
    auto *preview = button(QStringLiteral("Aperçu"), 113, this);
    // Goes to the override below, so the fields are checked before the dialog can close; Enter
    // takes the same path through the default button.
    connect(ok, &QPushButton::clicked, this, &PrintDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // The callbacks run while this dialog stays open, and a button whose callback is not set does
    // nothing.
    connect(configure, &QPushButton::clicked, this, [this] {
        if (onConfigure)
            onConfigure();
    });
    connect(preview, &QPushButton::clicked, this, [this] {
        if (onPreview)
            onPreview();
    });
    auto *buttons = new QVBoxLayout;
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    buttons->addWidget(configure);
    buttons->addWidget(preview);
    buttons->addStretch();

    auto *left = new QVBoxLayout;
    left->addWidget(printer_);
    left->addWidget(group);
    left->addLayout(copiesRow);
    auto *layout = new QHBoxLayout(this);
    layout->addLayout(left);
    layout->addLayout(buttons);
}

void PrintDialog::setPrinterTitle(const QString &title)
{
    printer_->setText(title);
}

// Stops at the first bad field and returns false; with `report` it also shows the message and
// selects that field's text. With 12 pages, 3 to 20 is refused at the second field as outside
// 1-12, and 8 to 3 as an invalid interval. The range fields are ignored unless the range is
// selected. After a failure `request` may be half filled, for instance with the range read but not
// the copies, so callers must not use it.
bool PrintDialog::readRequest(PrintRequest &request, bool report) const
{
    auto refuse = [&](QLineEdit *edit, const std::string &text) {
        if (report) {
            platform_.messageBox(MessageOwner::ActiveDialog, text, qStringToUtf8(windowTitle()),
                MessageIcon::Exclamation, MessageButtons::Ok);
            edit->setFocus();
            edit->selectAll();
        }
        return false;
    };
    auto outOfRange = [](long low, long high) {
        return "Valeur hors de l'intervalle (" + std::to_string(low) + "-" + std::to_string(high) + ").";
    };
    request = { 1, pages_, 1 };
    if (range_->isChecked()) {
        bool okFrom = false, okTo = false;
        const long from = from_->text().toLong(&okFrom);
        const long to = to_->text().toLong(&okTo);
        // An empty field fails the conversion and is refused like a number out of range. The upper
        // bound is an int, so the casts below lose nothing.
        if (!okFrom || from < 1 || from > pages_)
            return refuse(from_, outOfRange(1, pages_));
        if (!okTo || to < 1 || to > pages_)
            return refuse(to_, outOfRange(1, pages_));
        if (from > to)
            return refuse(from_, "Intervalle invalide");
        request.first = static_cast<int>(from);
        request.last = static_cast<int>(to);
    }
    bool okCopies = false;
    const long copies = copies_->text().toLong(&okCopies);
    if (!okCopies || copies < 1 || copies > 999)
        return refuse(copies_, outOfRange(1, 999));
    request.copies = static_cast<int>(copies);
    return true;
}

PrintRequest PrintDialog::currentRequest() const
{
    PrintRequest request;
    // One bad field resets the whole request: a valid range with an empty copies field still gives
    // all the pages, once.
    if (!readRequest(request, false))
        request = { 1, pages_, 1 };
    return request;
}

void PrintDialog::accept()
{
    PrintRequest request;
    // The dialog stays open with the faulty field selected, and request_ keeps its former value.
    if (!readRequest(request, true))
        return;
    request_ = request;
    QDialog::accept();
}

AbortDialog::AbortDialog(
    QWidget *parent, const QString &jobTitle, const QString &printer, const QString &port)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("AbortDialog"));
    setWindowTitle(QStringLiteral("Impression"));
    // Blocks the application's other windows while the job runs, but leaves Annuler usable as long
    // as events are processed.
    setWindowModality(Qt::ApplicationModal);
    auto *layout = new QVBoxLayout(this);
    for (const QString &text :
        { QStringLiteral("Impression"), jobTitle, QStringLiteral("sur l'imprimante %1 ").arg(printer),
            QStringLiteral("connectée à %1").arg(port) }) {
        auto *label = new QLabel(text, this);
        label->setAlignment(Qt::AlignHCenter);
        layout->addWidget(label);
    }
    progress_ = new QLabel(this);
    progress_->setObjectName(QStringLiteral("progress"));
    progress_->setAlignment(Qt::AlignHCenter);
    layout->addWidget(progress_);
    auto *cancel = button(QStringLiteral("Annuler"), 2, this);
    // The override is connected, not QDialog::reject: it leaves the dialog open and just records
    // the wish to cancel.
    connect(cancel, &QPushButton::clicked, this, &AbortDialog::reject);
    auto *row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(cancel);
    row->addStretch();
    layout->addLayout(row);
}

// The accessible name follows the text, so that assistive tools read the current page and not an
// earlier one.
void AbortDialog::showSheet(int sheet)
{
    sheet_ = sheet;
    progress_->setText(QStringLiteral("Page %1").arg(sheet));
    progress_->setAccessibleName(progress_->text());
}

// Closing the window from its title bar also arrives here, since QDialog calls reject() for it and
// keeps the window open if it is still visible afterwards.
void AbortDialog::reject()
{
    // Annuler (or Escape) stops the job at the next sheet; the dialog closes with it.
    cancelled_ = true;
}

} // namespace tav
