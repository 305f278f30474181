/*
 * Builds the Qt dialogs of the group commands and passes what the user enters or presses back to
 * the code that scans and zooms. QtGroupDialogs opens each one over the window currently in front;
 * the scan window stays up without a loop of its own and lives on the events processed during the
 * scan, while the others run through exec(). The results dialog takes its caption, paths and
 * button states from a GroupResults, where it also installs two callbacks for as long as it lives.
 * Path lists arrive as UTF-8, but criteria and history entries hold Windows-1252, so each text
 * needs the conversion that matches its source.
 */
#include "groups/ui/group_dialog_widgets.h"

#include "common/services.h"
#include "groups/group_scan.h"
#include "session/group_commands.h"
#include "ui/french_sort.h"
#include "ui/text_convert.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace tav {
namespace {

QPushButton *button(const QString &text, int id, QWidget *parent)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(QString::number(id));
    // QDialog makes its push buttons auto-default, so Enter would press whichever one has the
    // focus. With this off, Enter goes to the button its dialog marks with setDefault.
    b->setAutoDefault(false);
    return b;
}

QListWidget *listBox(int id, const QString &name, QWidget *parent)
{
    auto *list = new QListWidget(parent);
    list->setObjectName(QString::number(id));
    list->setAccessibleName(name);
    // Rows stay in the order they were added: the path lists keep the caller's order, and the
    // offerers are put in their sorted place one by one.
    list->setSortingEnabled(false);
    return list;
}

// Replaces the whole content, so it can be called again on a filled list; a selection made in the
// old rows is lost.
void fillUtf8(QListWidget *list, const std::vector<std::string> &lines)
{
    list->clear();
    for (const std::string &line : lines)
        list->addItem(utf8ToQString(line));
}

QLineEdit *readOnlyEdit(int id, const QString &name, QWidget *parent)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(QString::number(id));
    edit->setAccessibleName(name);
    edit->setReadOnly(true);
    return edit;
}

} // namespace

// ---------------------------------------------------------------- dialog_29

GroupFilesDialog::GroupFilesDialog(
    QWidget *parent, const std::string &caption, const std::vector<std::string> &paths)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("dialog_29"));
    setWindowTitle(utf8ToQString(caption));
    QListWidget *list = listBox(101, QStringLiteral("Fichiers du groupe"), this);
    fillUtf8(list, paths);
    list->setMinimumWidth(420);
    QPushButton *ok = button(QStringLiteral("OK"), 1, this);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(list);
    layout->addWidget(ok, 0, Qt::AlignRight);
}

// ---------------------------------------------------------------- dialog_30 (Recherche-Balayage)

ScanCriteriaDialog::ScanCriteriaDialog(QWidget *parent, const ScanCriteria &initial, Accept accept)
    : QDialog(parent)
    , accept_(std::move(accept))
{
    setObjectName(QStringLiteral("dialog_30"));
    setWindowTitle(QStringLiteral("Recherche-Balayage"));

    auto *textLabel = new QLabel(QStringLiteral("Rechercher :"), this);
    text_ = new QLineEdit(this);
    text_->setObjectName(QStringLiteral("101"));
    text_->setAccessibleName(textLabel->text());
    // The limit is set before the initial text is loaded at the end of the constructor, so that
    // text is cut to 60 characters as well.
    text_->setMaxLength(static_cast<int>(kScanTextLimit));
    textLabel->setBuddy(text_);

    auto *fieldLabel = new QLabel(QStringLiteral("Dans :"), this);
    field_ = new QComboBox(this);
    field_->setObjectName(QStringLiteral("102"));
    field_->setAccessibleName(fieldLabel->text());
    field_->setEditable(false);
    // The names go in by scan field number, so the combo index is itself the value of
    // ScanCriteria::field: index 0 is the title and index 5 the offerers' names.
    for (const std::string &name : scanFieldNames())
        field_->addItem(ansiToQString(name));
    fieldLabel->setBuddy(field_);

    wholeWord_ = new QCheckBox(QStringLiteral("Mot entier"), this);
    wholeWord_->setObjectName(QStringLiteral("103"));

    QPushButton *ok = button(QStringLiteral("OK"), 1, this);
    ok->setDefault(true);
    QPushButton *cancel = button(QStringLiteral("Annuler"), 2, this);
    // OK does not close the dialog directly; pressOk first submits the criteria to the caller.
    connect(ok, &QPushButton::clicked, this, &ScanCriteriaDialog::pressOk);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto *grid = new QGridLayout;
    grid->addWidget(textLabel, 0, 0);
    grid->addWidget(text_, 0, 1);
    grid->addWidget(fieldLabel, 1, 0);
    grid->addWidget(field_, 1, 1);
    grid->addWidget(wholeWord_, 2, 1);
    grid->setColumnMinimumWidth(1, 320);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);

    text_->setText(ansiToQString(initial.text));
    // A field outside 0..5 falls back to the first one: 6 or -1 selects index 0, while 5 is kept.
    field_->setCurrentIndex(initial.field >= 0 && initial.field < kScanFieldCount ? initial.field : 0);
    wholeWord_->setChecked(initial.wholeWord);
    text_->setFocus();
}

// Reads the widgets afresh at each call and converts the texts back to Windows-1252, the form in
// which WordMatcher compares them with the bytes of the files.
ScanCriteria ScanCriteriaDialog::form() const
{
    ScanCriteria f;
    f.text = qStringToAnsi(text_->text());
    f.field = field_->currentIndex();
    // Qt reports index -1 when nothing is selected; the name is then left empty.
    f.fieldName = field_->currentIndex() >= 0 ? qStringToAnsi(field_->currentText()) : std::string();
    f.wholeWord = wholeWord_->isChecked();
    return f;
}

// The accept_ callback decides whether the criteria will do. When it answers false the dialog
// stays open with its entries untouched and the cursor back in the text, so the callback may run
// several times before the dialog closes. It must hold a function, since calling an empty
// std::function throws.
void ScanCriteriaDialog::pressOk()
{
    if (accept_(form()))
        accept();
    else
        text_->setFocus();
}

// ---------------------------------------------------------------- Dialog_31

ScanWindowDialog::ScanWindowDialog(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("Dialog_31"));
    setWindowTitle(QStringLiteral("Balayage du fichier"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    // Shown without a loop of its own; the rest of the program waits for the scan.
    setWindowModality(Qt::ApplicationModal);

    file_ = new QLabel(this);
    file_->setObjectName(QStringLiteral("100"));
    file_->setMinimumWidth(420);
    file_->setAccessibleName(QStringLiteral("Fichier en cours de balayage"));
    bar_ = new QProgressBar(this);
    bar_->setObjectName(QStringLiteral("101"));
    bar_->setAccessibleName(QStringLiteral("Fichiers balayés"));
    // A range of 0..0 would make Qt draw a moving busy bar, so the maximum is 1 until the number
    // of files is known.
    bar_->setRange(0, 1);
    bar_->setValue(0);
    stop_ = button(QStringLiteral("Arrêter"), 2, this);
    // The click only raises a flag. The window stays up until its owner destroys it, and the scan
    // ends when its code next asks stopRequested.
    connect(stop_, &QPushButton::clicked, this, [this] { stopRequested_ = true; });

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(file_);
    layout->addWidget(bar_);
    layout->addWidget(stop_, 0, Qt::AlignRight);
    show();
    // No event loop runs for this window, so pending events are processed here to get it painted
    // before the scan takes over the thread.
    QCoreApplication::processEvents();
}

// `index` counts from 1 and names the file about to be scanned, so the bar shows the files already
// done: for file 3 of 10 it stands at 2. It therefore does not reach its end while the last file
// is being read.
void ScanWindowDialog::showFile(const std::string &path, int index, int count)
{
    file_->setText(utf8ToQString(path));
    bar_->setRange(0, count > 0 ? count : 1);
    bar_->setValue(index > 0 ? index - 1 : 0);
    QCoreApplication::processEvents();
}

// Processing the events first is what lets a click on the button or a press of Escape reach the
// flag during a scan. The flag is not cleared here, so once it is set each later call answers
// true.
bool ScanWindowDialog::stopRequested()
{
    QCoreApplication::processEvents();
    return stopRequested_;
}

// Escape and the window's close box both arrive here through QDialog. The base method is
// deliberately not called: it would hide the window while the scan is still running, so these
// count as a request to stop, like the button.
void ScanWindowDialog::reject()
{
    stopRequested_ = true;
}

// ---------------------------------------------------------------- dialog_32

ScanResultsDialog::ScanResultsDialog(QWidget *parent, GroupResults &results)
    : QDialog(parent)
    , results_(results)
{
    setObjectName(QStringLiteral("dialog_32"));

    auto *membersLabel = new QLabel(QStringLiteral("Liste des fichiers :"), this);
    members_ = listBox(101, membersLabel->text(), this);
    membersLabel->setBuddy(members_);
    auto *foundLabel = new QLabel(QStringLiteral("Résultat de la recherche :"), this);
    found_ = listBox(102, foundLabel->text(), this);
    // Several files can be zoomed at once; zoom() collects every selected row.
    found_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    foundLabel->setBuddy(found_);
    auto *unreadableLabel = new QLabel(QStringLiteral("Fichiers illisibles :"), this);
    unreadable_ = listBox(104, unreadableLabel->text(), this);
    unreadable_->setMaximumHeight(90);
    unreadableLabel->setBuddy(unreadable_);
    note_ = new QLabel(this);
    note_->setObjectName(QStringLiteral("105"));

    QPushButton *close = button(QStringLiteral("Fermer"), 1, this);
    close->setDefault(true);
    QPushButton *scan = button(QStringLiteral("Balayage"), 110, this);
    QPushButton *zoom = button(QStringLiteral("Zoom"), 111, this);
    history_ = button(QStringLiteral("Historique"), 112, this);
    print_ = button(QStringLiteral("Imp Hist"), 113, this);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    // When scanAgain answers false the lists are left as they are; otherwise they are filled again
    // from the new results.
    connect(scan, &QPushButton::clicked, this, [this] {
        if (results_.scanAgain())
            refresh();
    });
    connect(zoom, &QPushButton::clicked, this, &ScanResultsDialog::zoom);
    connect(history_, &QPushButton::clicked, this, [this] { results_.showHistory(); });
    connect(print_, &QPushButton::clicked, this, [this] { results_.printHistory(); });

    auto *lists = new QGridLayout;
    lists->addWidget(membersLabel, 0, 0);
    lists->addWidget(members_, 1, 0);
    lists->addWidget(foundLabel, 0, 1);
    lists->addWidget(found_, 1, 1);
    lists->setColumnMinimumWidth(0, 300);
    lists->setColumnMinimumWidth(1, 300);
    auto *buttons = new QHBoxLayout;
    for (QPushButton *b : { close, scan, zoom, history_, print_ })
        buttons->addWidget(b);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(lists);
    layout->addWidget(unreadableLabel);
    layout->addWidget(unreadable_);
    layout->addWidget(note_);
    layout->addLayout(buttons);

    // Both callbacks capture this dialog, so they must not outlive it; the destructor takes them
    // out again.
    results_.historyReady = [this] { updateButtons(); };
    // The new criteria as caption, no result and no history while the new scan runs.
    results_.scanStarting = [this] { refresh(); };
    // The group's files are listed once, here; refresh() leaves this list alone because it renews
    // only what a scan changes.
    fillUtf8(members_, results_.memberPaths());
    refresh();
}

// `results_` is a reference to an object owned elsewhere, which must still exist at this point.
// Without this reset it would keep callbacks pointing to a destroyed dialog.
ScanResultsDialog::~ScanResultsDialog()
{
    results_.historyReady = nullptr;
    results_.scanStarting = nullptr;
}

// Rereads everything that depends on the scan. It runs at opening, when a new scan starts and
// again when that scan has ended, so it must cope with results that are still empty.
void ScanResultsDialog::refresh()
{
    setWindowTitle(utf8ToQString(results_.caption()));
    fillUtf8(found_, results_.foundPaths());
    fillUtf8(unreadable_, results_.unreadablePaths());
    note_->setText(utf8ToQString(results_.stoppedNote()));
    updateButtons();
}

void ScanResultsDialog::updateButtons()
{
    history_->setEnabled(results_.historyEnabled());
    print_->setEnabled(results_.historyEnabled());
}

void ScanResultsDialog::zoom()
{
    // The selected lines in the order of the list.
    std::vector<std::string> lines;
    // The rows are walked by number because Qt's selectedItems() promises no order. With rows 4
    // and 1 clicked in that turn, the lines go out as 1, then 4.
    for (int row = 0; row < found_->count(); ++row)
        if (found_->item(row)->isSelected())
            lines.push_back(qStringToUtf8(found_->item(row)->text()));
    // With nothing selected no zoom is asked for, and the buttons keep their state.
    if (lines.empty())
        return;
    results_.zoom(lines);
    updateButtons();
}

// ---------------------------------------------------------------- dialog_33

GroupHistoryDialog::GroupHistoryDialog(QWidget *parent, const std::vector<GroupHistoryEntry> &entries)
    : QDialog(parent)
    , entries_(entries)
{
    setObjectName(QStringLiteral("dialog_33"));
    static const char *const labels[5] = { "Titre :", "Index1 :", "Index2 :", "Index3 :", "Index4 :" };
    auto *grid = new QGridLayout;
    // Edit i gets the id 101 + i, so the five texts take 101 to 105 and the offerers' list follows
    // with 106. The order of the labels must match that of the texts in showEntry.
    for (int i = 0; i < 5; ++i) {
        auto *label = new QLabel(QString::fromUtf8(labels[i]), this);
        edits_[i] = readOnlyEdit(101 + i, label->text(), this);
        label->setBuddy(edits_[i]);
        grid->addWidget(label, i, 0);
        grid->addWidget(edits_[i], i, 1);
    }
    grid->setColumnMinimumWidth(1, 360);
    auto *offerersLabel = new QLabel(QStringLiteral("Offreurs :"), this);
    offerers_ = listBox(106, offerersLabel->text(), this);
    offerersLabel->setBuddy(offerers_);
    grid->addWidget(offerersLabel, 5, 0, Qt::AlignTop);
    grid->addWidget(offerers_, 5, 1);

    auto *noLabel = new QLabel(QStringLiteral("Fiche :"), this);
    entryNo_ = readOnlyEdit(107, noLabel->text(), this);
    auto *totalLabel = new QLabel(QStringLiteral("Total :"), this);
    total_ = readOnlyEdit(108, totalLabel->text(), this);
    for (QLineEdit *e : { entryNo_, total_ }) {
        e->setAlignment(Qt::AlignRight);
        e->setMaximumWidth(70);
    }
    noLabel->setBuddy(entryNo_);
    totalLabel->setBuddy(total_);

    QPushButton *ok = button(QStringLiteral("OK"), 1, this);
    ok->setDefault(true);
    QPushButton *next = button(QStringLiteral("Suivante"), 110, this);
    QPushButton *previous = button(QStringLiteral("Précédente"), 111, this);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    // The last entry is the end: with 3 entries, index 2 gives 3 < 3 and nothing happens. The size
    // is cast to int so that the comparison stays signed.
    connect(next, &QPushButton::clicked, this, [this] {
        if (index_ + 1 < static_cast<int>(entries_.size()))
            showEntry(index_ + 1);
    });
    connect(previous, &QPushButton::clicked, this, [this] {
        if (index_ > 0)
            showEntry(index_ - 1);
    });

    auto *counts = new QHBoxLayout;
    counts->addWidget(noLabel);
    counts->addWidget(entryNo_);
    counts->addStretch();
    counts->addWidget(totalLabel);
    counts->addWidget(total_);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(previous);
    buttons->addWidget(next);
    buttons->addStretch();
    buttons->addWidget(ok);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(counts);
    layout->addLayout(buttons);

    // The zoom stops adding at 100 entries, so the count fits the 16-bit cast.
    total_->setText(utf8ToQString(intText(static_cast<std::int16_t>(entries_.size()), 5)));
    if (!entries_.empty())
        showEntry(0);
    else
        setWindowTitle(QStringLiteral("Aucune fiche trouvée"));
}

// Expects an index within `entries_` and does not check it; the constructor calls it only when
// there is an entry, and the two buttons test the bounds first.
void GroupHistoryDialog::showEntry(int index)
{
    index_ = index;
    const GroupHistoryEntry &e = entries_[static_cast<std::size_t>(index)];
    setWindowTitle(ansiToQString(e.filePath));
    const std::string *texts[5] = { &e.title, &e.index1, &e.index2, &e.index3, &e.index4 };
    for (int i = 0; i < 5; ++i)
        edits_[i]->setText(ansiToQString(*texts[i]));
    entryNo_->setText(utf8ToQString(intText(static_cast<std::int16_t>(e.entryNo), 5)));
    // The list must be emptied before the names are inserted, or those of the previous entry would
    // mix with the new ones.
    offerers_->clear();
    // The names are not kept in the entry: they are read from the companion files each time it is
    // shown. An entry without offerers, or whose companions cannot be read, simply gives an empty
    // list.
    for (const std::string &name : groupEntryOfferers(e))
        insertSortedFrench(offerers_, ansiToQString(name));
}

// ---------------------------------------------------------------- QtGroupDialogs

QtGroupDialogs::QtGroupDialogs(QWidget *parent)
    : parent_(parent)
{ }

// A dialog opened from another one, such as the history from the results, must belong to the modal
// window in front, or it could appear behind it. The main parent serves when no modal window is
// open.
QWidget *QtGroupDialogs::owner() const
{
    if (QWidget *modal = QApplication::activeModalWidget())
        return modal;
    return parent_;
}

void QtGroupDialogs::runGroupFiles(const std::string &caption, const std::vector<std::string> &paths)
{
    GroupFilesDialog dialog(owner(), caption, paths);
    dialog.exec();
}

// `ok` is called at each press of OK while the dialog is open, and true comes back only after it
// has accepted the criteria; cancelling gives false.
bool QtGroupDialogs::runScanCriteria(
    const ScanCriteria &initial, const std::function<bool(const ScanCriteria &)> &ok)
{
    ScanCriteriaDialog dialog(owner(), initial, ok);
    return dialog.exec() == QDialog::Accepted;
}

// The window is already on screen when this returns, and it blocks input to the rest of the
// application until the caller releases the pointer.
std::unique_ptr<ScanWindow> QtGroupDialogs::openScanWindow()
{
    return std::make_unique<ScanWindowDialog>(owner());
}

// Returns only once the dialog is closed; new scans, zooms and the history all run from inside
// this exec(), so `results` must stay valid throughout.
void QtGroupDialogs::runScanResults(GroupResults &results)
{
    ScanResultsDialog dialog(owner(), results);
    dialog.exec();
}

void QtGroupDialogs::runGroupHistory(const std::vector<GroupHistoryEntry> &entries)
{
    GroupHistoryDialog dialog(owner(), entries);
    dialog.exec();
}

} // namespace tav
