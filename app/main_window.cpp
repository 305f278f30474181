#include "app/main_window.h"

#include "app/about_dialog.h"
#include "app/card_display_view.h"
#include "app/card_entry_view.h"
#include "app/client_area.h"
#include "app/command_table.h"
#include "app/help_window.h"
#include "app/qt_platform.h"
#include "app/selection_indicator.h"
#include "app/text_convert.h"
#include "banks/card_offerers.h"
#include "banks/offerer_bank.h"
#include "banks/ui/qt_offerer_dialogs.h"
#include "banks/classification_bank.h"
#include "session/classification_commands.h"
#include "banks/ui/qt_classification_dialogs.h"
#include "session/card_commands.h"
#include "session/complement_info.h"
#include "cards/ui/complement_dialog.h"
#include "cards/sort_order.h"
#include "session/sort_commands.h"
#include "cards/ui/delete_card_dialog.h"
#include "cards/ui/goto_dialog.h"
#include "cards/ui/sort_keys_dialog.h"
#include "session/chart_commands.h"
#include "charts/ui/qt_chart_dialogs.h"
#include "session/group_commands.h"
#include "groups/ui/group_dialog_widgets.h"
#include "search/brevet_count_search.h"
#include "search/offerer_search.h"
#include "search/cotation_search.h"
#include "search/criteria_search.h"
#include "search/selection.h"
#include "search/student_search.h"
#include "search/title_search.h"
#include "session/navigation.h"
#include "students/brevets.h"
#include "students/classes.h"
#include "students/ui/qt_student_dialogs.h"
#include "search/ui/qt_search_dialogs.h"
#include "session/print_commands.h"
#include "print/ui/qt_print_dialogs.h"
#include "print/ui/qt_printing_service.h"
#include "session/card_views.h"
#include "session/file_commands.h"
#include "session/status_texts.h"
#include "session/workspace.h"

#include <QAction>
#include <QCloseEvent>
#include <QMenuBar>
#include <QPushButton>

namespace tav {

MainWindow::MainWindow(Platform *platform)
{
    if (!platform) {
        ownPlatform_ = std::make_unique<QtPlatform>(this);
        platform = ownPlatform_.get();
    }
    platform_ = platform;
    ws_ = std::make_unique<Workspace>(*platform_, *this, *this);
    setObjectName("MainWindow");
    setWindowIcon(QIcon(QStringLiteral(":/icons/tavorne.png")));

    auto searchDialogs = std::make_unique<QtSearchDialogs>(this);
    searchDialogs->printHistory = [this] { printSearchHistory(*ws_); };
    searchDialogs_ = std::move(searchDialogs);
    ws_->searchDialogs = searchDialogs_.get();
    printing_ = std::make_unique<QtPrintingService>(this, *platform_);
    ws_->printing = printing_.get();
    printDialogs_ = std::make_unique<QtPrintDialogs>(this);
    ws_->printDialogs = printDialogs_.get();
    studentDialogs_ = std::make_unique<QtStudentDialogs>(this, *ws_);
    ws_->studentDialogs = studentDialogs_.get();
    chartDialogs_ = std::make_unique<QtChartDialogs>(this);
    ws_->chartDialogs = chartDialogs_.get();
    offererDialogs_ = std::make_unique<QtOffererDialogs>(this);
    ws_->offererDialogs = offererDialogs_.get();
    classificationDialogs_ = std::make_unique<QtClassificationDialogs>(this);
    ws_->classificationDialogs = classificationDialogs_.get();
    groupDialogs_ = std::make_unique<QtGroupDialogs>(this);
    ws_->groupDialogs = groupDialogs_.get();

    client_ = new ClientArea(this);
    client_->boxText = [this](StatusBox box, int level) -> std::string {
        switch (box) {
        case StatusBox::Rank: return rankBoxText(*ws_, level);
        case StatusBox::Total: return totalBoxText(*ws_);
        case StatusBox::Selection: return selectionBoxText(*ws_);
        case StatusBox::Class: return classBoxText(*ws_);
        case StatusBox::Student: return studentBoxText(*ws_);
        }
        return {};
    };
    client_->currentLevel = [this] { return ws_->cards.currentLevel; };
    setCentralWidget(client_);

    buildMenu();
    buildStrip();
    ws_->commands.onChange = [this](int id) { mirrorCommandState(id); };

    // A new card file in memory, shown in the display view.
    buildNewCardList(*ws_);
    setWindowTitle(tav::windowTitle(ws_->currentPath));
    platform_->notifyOutsideLibrary(std::nullopt);

    ws_->screenDpiX = logicalDpiX();
    ws_->screenDpiY = logicalDpiY();
    showDisplayView();
    client_->repaintAllBoxes();
    setMinimumSize(640, 480);
}

MainWindow::~MainWindow()
{
    ws_->commands.onChange = nullptr;
    platform_->notifyOutsideLibrary(std::nullopt);
    releaseCardList(ws_->cards);
    ws_->historyBuffer = {};
    freeStudentList(ws_->students);
    releaseSearchHistory(*ws_);
    freeOffererBank(*ws_);
    classificationAtEnd(*ws_);
    // The views refer to the workspace: they go before it.
    delete entryView_;
    delete displayView_;
    entryView_ = nullptr;
    displayView_ = nullptr;
}

QAction *MainWindow::action(int id) const
{
    auto it = actions_.find(id);
    return it == actions_.end() ? nullptr : it->second;
}

QPushButton *MainWindow::button(int id) const
{
    auto it = buttons_.find(id);
    return it == buttons_.end() ? nullptr : it->second;
}

void MainWindow::buildMenu()
{
    QMenuBar *bar = menuBar();
    bar->setObjectName("MENU_1");
    for (const MenuDef &menu : menuTable()) {
        QMenu *m = bar->addMenu(QString::fromUtf8(menu.title));
        for (const MenuItem &item : menu.items) {
            if (item.id == 0) {
                m->addSeparator();
                continue;
            }
            QAction *a = m->addAction(QString::fromUtf8(item.text));
            a->setObjectName(QString::number(item.id));
            a->setEnabled(ws_->commands.enabled(item.id));
            if (item.id == cmd::DataEntryMode || item.id == cmd::AutoNumbering || item.id == cmd::LevelField) {
                a->setCheckable(true);
                a->setChecked(ws_->commands.checked(item.id));
            }
            int id = item.id;
            connect(a, &QAction::triggered, this, [this, id] { dispatch(id); });
            actions_[id] = a;
        }
    }
    // Accelerators act through their menu item, so a grayed item's key does nothing.
    for (const Accelerator &acc : acceleratorTable())
        if (QAction *a = action(acc.id)) {
            a->setShortcut(QKeySequence(acc.key));
            a->setShortcutContext(Qt::WindowShortcut);
        }
}

void MainWindow::buildStrip()
{
    for (const StripButton &b : stripButtons()) {
        auto *btn = new QPushButton(QString::fromUtf8(b.caption), client_);
        btn->setObjectName(QString::number(b.id));
        btn->setGeometry(b.x, 0, 87, 28);
        btn->setFocusPolicy(Qt::NoFocus);
        btn->setEnabled(ws_->commands.enabled(b.id));
        int id = b.id;
        connect(btn, &QPushButton::clicked, this, [this, id] { dispatch(id); });
        buttons_[id] = btn;
    }
    indicator_ = new SelectionIndicator([this] { return ws_->cards.currentLevel; }, client_);
    connect(indicator_, &SelectionIndicator::cancelRequested, this, [this] {
        if (ws_->cards.currentLevel > 0)
            cancelSelections(*ws_);
    });
}

void MainWindow::mirrorCommandState(int id)
{
    if (QAction *a = action(id)) {
        a->setEnabled(ws_->commands.enabled(id));
        if (a->isCheckable())
            a->setChecked(ws_->commands.checked(id));
    }
    if (QPushButton *b = button(id))
        b->setEnabled(ws_->commands.enabled(id));
}

void MainWindow::dispatch(int id)
{
    if (!ws_->commands.enabled(id)) {
        mirrorCommandState(id);
        return;
    }
    Workspace &ws = *ws_;
    switch (id) {
    case cmd::New: newCardFile(ws); break;
    case cmd::Open: openCardFile(ws); break;
    case cmd::Save: saveCardFile(ws); break;
    case cmd::SaveAs: saveCardFileAs(ws); break;
    case cmd::Quit: quit(); break;
    case cmd::PrintComplete: printCompleteCards(ws); break;
    case cmd::PrintPartial: printPartialCards(ws); break;
    case cmd::PrintQuarters: printQuarters(ws); break;
    case cmd::PrintLabels: printLabels(ws); break;
    case cmd::PrinterSetup: setupPrinter(ws); break;

    case cmd::DataEntryMode: toggleDataEntryMode(ws); break;
    case cmd::Cut:
    case cmd::Copy:
    case cmd::Paste:
    case cmd::Clear: clipboard(id); break;
    case cmd::Goto: gotoCard(ws); break;

    case cmd::NewCard: newCard(ws); break;
    case cmd::DeleteCard: deleteCard(ws); break;
    case cmd::DuplicateCard: duplicateCard(ws); break;
    case cmd::RestoreCard: restoreCard(ws); break;
    case cmd::AutoNumbering: toggleAutoNumbering(ws); break;
    case cmd::LevelField: toggleLevelField(ws); break;
    case cmd::SortCards: chooseSortKeys(ws); break;
    case cmd::CardOfferers: editCardOfferers(ws); break;
    case cmd::LinkOfferers: editOffererLinks(ws); break;
    case cmd::LinkedOfferers: showLinkedOfferers(ws); break;
    case cmd::Classification: classifyCard(ws); break;

    case cmd::SearchTitle: searchByTitle(ws); break;
    case cmd::SearchStudent: searchByStudent(ws); break;
    case cmd::SearchBrevetCount: searchByBrevetCount(ws); break;
    case cmd::SearchOfferers: searchByOfferers(ws); break;
    case cmd::SearchCotation: searchByCotation(ws); break;
    case cmd::SearchOther: searchByCriteria(ws); break;
    case cmd::SearchHistory: showSearchHistory(ws); break;
    case cmd::CancelSelections: cancelSelections(ws); break;
    case cmd::ModifyLevel: modifyLevel(ws); break;

    case cmd::OpenGroup: openGroup(ws); break;
    case cmd::Scan: scanCommand(ws); break;
    case cmd::GroupConfiguration: showGroupFiles(ws); break;

    case cmd::OpenClass: openClass(ws); break;
    case cmd::Student: chooseStudent(ws); break;
    case cmd::StudentHistory: showStudentHistory(ws); break;
    case cmd::BrevetCount: showBrevetCount(ws); break;
    case cmd::Prepared: prepareBrevet(ws); break;
    case cmd::Validate: validateBrevet(ws); break;

    case cmd::ChartFile: showCollectionChart(ws); break;
    case cmd::ChartSelection: showSelectionChart(ws); break;
    case cmd::ChartStudent: showStudentChart(ws); break;
    case cmd::ChartClass: showClassChart(ws); break;

    case cmd::First: goFirst(ws); break;
    case cmd::Previous: goPrevious(ws); break;
    case cmd::Next: goNext(ws); break;
    case cmd::Last: goLast(ws); break;
    case cmd::Complement: editComplementaryInfo(ws); break;

    case cmd::ClassificationBank: chooseClassificationBank(ws); break;
    case cmd::BanksConfiguration: showBankConfiguration(ws); break;

    case cmd::About: showAbout(); break;
    case cmd::Help: showHelp(this); break;
    case cmd::Memory: showMemory(); break;
    case cmd::OfferersBank: chooseOffererBank(ws); break;
    default:
        // The command's subsystem is not part of this program yet: the item does nothing.
        break;
    }
    // A checkable item toggles itself when chosen; the command table has the last word.
    mirrorCommandState(id);
}

void MainWindow::quit()
{
    if (entryView_)
        commitEdits(*ws_);
    close();
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    // Closing by the frame commits what was typed, as Quit does, so that the save prompt
    // sees it.
    if (entryView_)
        commitEdits(*ws_);
    if (confirmClose(*ws_))
        event->accept();
    else
        event->ignore();
}

void MainWindow::clipboard(int id)
{
    if (!entryView_)
        return;
    ClipboardAction action = id == cmd::Cut    ? ClipboardAction::Cut
                             : id == cmd::Copy ? ClipboardAction::Copy
                             : id == cmd::Paste ? ClipboardAction::Paste
                                                : ClipboardAction::Clear;
    entryView_->clipboard(action);
}

void MainWindow::showAbout()
{
    AboutDialog dialog(this);
    dialog.exec();
}

void MainWindow::showMemory()
{
    MemoryDialog dialog(platform_->freeMemory(), this);
    dialog.exec();
}

// ---------------------------------------------------------------- Screen

void MainWindow::paintRankBox(int level) { client_->repaintBox(StatusBox::Rank, level); }
void MainWindow::paintTotalBox() { client_->repaintBox(StatusBox::Total); }
void MainWindow::paintSelectionBox() { client_->repaintBox(StatusBox::Selection); }
void MainWindow::paintClassBox() { client_->repaintBox(StatusBox::Class); }
void MainWindow::paintStudentBox() { client_->repaintBox(StatusBox::Student); }

void MainWindow::setWindowTitle(const std::string &title) { QMainWindow::setWindowTitle(utf8ToQString(title)); }

void MainWindow::invalidateSelectionIndicator() { indicator_->update(); }

void MainWindow::showEntryView()
{
    delete displayView_;
    displayView_ = nullptr;
    if (!entryView_) {
        entryView_ = new CardEntryView(*ws_, client_);
        connect(entryView_, &CardEntryView::offerersListFocused, this, [this] { dispatch(cmd::CardOfferers); });
    }
    client_->setView(entryView_);
    entryView_->setFocus();
    if (QWidget *first = entryView_->findChild<QWidget *>("501"))
        first->setFocus();
}

void MainWindow::showDisplayView()
{
    delete entryView_;
    entryView_ = nullptr;
    if (!displayView_)
        displayView_ = new CardDisplayView(*ws_, client_);
    client_->setView(displayView_);
}

void MainWindow::entryViewChanged()
{
    if (entryView_)
        entryView_->reload();
}

void MainWindow::displayViewChanged()
{
    if (displayView_)
        displayView_->refresh();
}

void MainWindow::setLevelFieldVisible(bool visible)
{
    if (entryView_)
        entryView_->setLevelFieldVisible(visible);
    if (displayView_)
        displayView_->setLevelFieldVisible(visible);
}

// ---------------------------------------------------------------- Dialogs

bool MainWindow::runGoto(const std::function<bool(const std::string &)> &find)
{
    GotoDialog dialog(find, this);
    return dialog.exec() == QDialog::Accepted;
}

std::optional<std::vector<int>> MainWindow::runSortKeys(const std::vector<std::string> &labels,
                                                        const std::vector<int> &selected)
{
    SortKeysDialog dialog(labels, selected, this);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.selectedKeys();
}

bool MainWindow::runDeleteCard(const std::function<bool(bool)> &confirm)
{
    DeleteCardDialog dialog(confirm, this);
    return dialog.exec() == QDialog::Accepted;
}

void MainWindow::runComplementInfo(ComplementSession &session)
{
    ComplementDialog dialog(this, session);
    dialog.exec();
}

} // namespace tav
