/*
 * Joins the workspace to the widgets: it builds the menu, the keys and the strip of buttons from
 * the command tables and shows one of two views in the client area. A menu item, a key and a
 * button all end in dispatch(), which runs the command with the workspace and this window. The
 * workspace answers through the window's screen methods and through onChange, by which
 * mirrorCommandState() brings items and buttons in line. The platform and the dialogs have to
 * exist before the workspace, the menu before the hooks that use it.
 */
#include "app/main_window.h"

#include "app/about_dialog.h"
#include "app/card_display_view.h"
#include "app/card_entry_view.h"
#include "app/client_area.h"
#include "app/command_table.h"
#include "app/help_window.h"
#include "app/key_hint_menu.h"
#include "app/menu_item_accessible.h"
#include "app/qt_platform.h"
#include "app/recent_files_menu.h"
#include "app/selection_indicator.h"
#include "banks/classification_bank.h"
#include "banks/offerer_bank.h"
#include "banks/ui/qt_classification_dialogs.h"
#include "banks/ui/qt_offerer_dialogs.h"
#include "cards/ui/qt_card_dialogs.h"
#include "charts/ui/qt_chart_dialogs.h"
#include "groups/ui/group_dialog_widgets.h"
#include "print/ui/qt_print_dialogs.h"
#include "print/ui/qt_printing_service.h"
#include "search/selection.h"
#include "search/ui/qt_search_dialogs.h"
#include "session/card_commands.h"
#include "session/card_views.h"
#include "session/classification_bank_commands.h"
#include "session/classification_commands.h"
#include "session/complement_info.h"
#include "session/file_commands.h"
#include "session/offerer_bank_commands.h"
#include "session/print_commands.h"
#include "session/selection_commands.h"
#include "session/status_texts.h"
#include "session/student_commands.h"
#include "session/workspace.h"
#include "students/classes.h"
#include "students/ui/qt_student_dialogs.h"
#include "ui/text_convert.h"

#include <QAction>
#include <QCloseEvent>
#include <QMenuBar>
#include <QPushButton>
#include <QShortcut>

namespace tav {

MainWindow::MainWindow(Platform *platform, const MainWindowDialogs &replacements)
{
    if (!platform) {
        ownPlatform_ = std::make_unique<QtPlatform>(this);
        platform = ownPlatform_.get();
    }
    platform_ = platform;
    cardDialogs_ = std::make_unique<QtCardDialogs>(this);
    auto searchDialogs = std::make_unique<QtSearchDialogs>(this);
    // ws_ does not exist yet here. The lambda reads it through `this` when it is called, after the
    // workspace has been built.
    searchDialogs->printHistory = [this] { printSearchHistory(*ws_); };
    searchDialogs_ = std::move(searchDialogs);
    printing_ = std::make_unique<QtPrintingService>(this, *platform_);
    printDialogs_ = std::make_unique<QtPrintDialogs>(this);
    auto studentDialogs = std::make_unique<QtStudentDialogs>(this);
    studentDialogs->printHistory = [this] { printStudentHistory(*ws_); };
    studentDialogs_ = std::move(studentDialogs);
    chartDialogs_ = std::make_unique<QtChartDialogs>(this);
    offererDialogs_ = std::make_unique<QtOffererDialogs>(this);
    classificationDialogs_ = std::make_unique<QtClassificationDialogs>(this);
    groupDialogs_ = std::make_unique<QtGroupDialogs>(this);
    ws_ = std::make_unique<Workspace>(*platform_, *this, *cardDialogs_,
        WorkspaceDialogs { *searchDialogs_, *studentDialogs_, *chartDialogs_, *offererDialogs_,
            replacements.classificationDialogs ? *replacements.classificationDialogs
                                               : *classificationDialogs_,
            *groupDialogs_, replacements.printing ? *replacements.printing : *printing_,
            replacements.printDialogs ? *replacements.printDialogs : *printDialogs_ });
    setObjectName("MainWindow");
    setWindowIcon(QIcon(QStringLiteral(":/icons/tavorne.png")));

    client_ = new ClientArea(this);
    // The text is worked out anew from the workspace at each call, so no copy has to be kept up to
    // date. The level matters for the rank boxes only.
    client_->boxText = [this](StatusBox box, int level) -> std::string {
        switch (box) {
        case StatusBox::Rank:
            return rankBoxText(*ws_, level);
        case StatusBox::Total:
            return totalBoxText(*ws_);
        case StatusBox::Selection:
            return selectionBoxText(*ws_);
        case StatusBox::Class:
            return classBoxText(*ws_);
        case StatusBox::Student:
            return studentBoxText(*ws_);
        }
        return {};
    };
    client_->currentLevel = [this] { return ws_->cards.currentLevel; };
    setCentralWidget(client_);

    buildMenu();
    buildStrip();
    // Both hooks wait for the menu and the strip: onChange looks up actions and buttons, and
    // cardFileNamed uses recentFiles_, which buildMenu() sets.
    ws_->commands.onChange = [this](int id) { mirrorCommandState(id); };
    ws_->cardFileNamed = [this](const std::string &path) { recentFiles_->fileNamed(path); };

    // A new card file in memory, shown in the display view.
    buildNewCardList(*ws_);
    // The tav:: is needed, since the unqualified name would find the widget's own windowTitle()
    // first.
    setWindowTitle(tav::windowTitle(ws_->currentPath));
    platform_->notifyOutsideLibrary(std::nullopt);

    ws_->screenDpiX = logicalDpiX();
    ws_->screenDpiY = logicalDpiY();
    showDisplayView();
    client_->repaintAllBoxes();
    setMinimumSize(640, 480);
}

// Takes the hooks off before anything is released, so that no change made on the way reaches the
// menu. The views are deleted by hand: as child widgets they would otherwise live until the base
// class destroys its children, which comes after the members, ws_ among them, are gone.
MainWindow::~MainWindow()
{
    ws_->commands.onChange = nullptr;
    ws_->cardFileNamed = nullptr;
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

// Null for an id without a menu item; mirrorCommandState() relies on this, as a command may have
// an item, a button or both.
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

// Goes through the table once: each entry becomes a separator, a submenu or an item that takes its
// first state from the command states. Later changes come through mirrorCommandState().
void MainWindow::buildMenu()
{
    installMenuItemAccessibility();
    QMenuBar *bar = menuBar();
    bar->setObjectName("MENU_1");
    for (const MenuDef &menu : menuTable()) {
        auto *m = new KeyHintMenu(QString::fromUtf8(menu.title), bar);
        bar->addMenu(m);
        for (const Command &item : menu.items) {
            if (item.isSeparator()) {
                m->addSeparator();
                continue;
            }
            QAction *a = nullptr;
            if (item.id == cmd::RecentFiles) {
                // A submenu: its action is the item of "Fichier".
                auto *files = new QMenu(menuText(item), m);
                files->setObjectName(QStringLiteral("RecentFilesMenu"));
                a = m->addMenu(files);
                recentFiles_ = new RecentFilesMenu(files, *ws_);
            } else
                a = m->addAction(menuText(item));
            a->setObjectName(QString::number(item.id));
            a->setEnabled(ws_->commands.enabled(item.id));
            if (item.checkable) {
                a->setCheckable(true);
                a->setChecked(ws_->commands.checked(item.id));
            }
            // Accelerators act through their menu item, so a grayed item's key does nothing.
            if (item.functionKey != 0) {
                a->setShortcut(shortcut(item));
                a->setShortcutContext(Qt::WindowShortcut);
            }
            int id = item.id;
            connect(a, &QAction::triggered, this, [this, id] { dispatch(id); });
            // The hint is for display and the action gets no shortcut from it: the key itself is a
            // QShortcut made by buildCommandKeys().
            if (const QKeySequence key = commandShortcut(id); !key.isEmpty())
                KeyHintMenu::setKeyHint(a, keyText(key));
            actions_[id] = a;
        }
        m->fitKeyHints();
    }
    buildCommandKeys();
}

void MainWindow::buildCommandKeys()
{
    // The keys beside the function keys run their command as its item or button would: a
    // grayed command's key does nothing (dispatch checks its state).
    for (const CommandKey &k : commandKeys()) {
        auto *key = new QShortcut(commandShortcut(k.id), this);
        key->setObjectName(QStringLiteral("key%1").arg(k.id));
        key->setContext(Qt::WindowShortcut);
        const int id = k.id;
        connect(key, &QShortcut::activated, this, [this, id] { dispatch(id); });
    }
}

void MainWindow::buildStrip()
{
    for (const Command &b : stripButtons()) {
        auto *btn = new QPushButton(QString::fromUtf8(b.text), client_);
        btn->setObjectName(QString::number(b.id));
        // Each button is 87 by 28 pixels at the top of the client area, at the place the table
        // gives; no layout is set up for them here.
        btn->setGeometry(b.stripX, 0, 87, 28);
        // The buttons take the focus in the tab order (Space presses them), and each tells
        // its key in its tooltip.
        btn->setFocusPolicy(Qt::StrongFocus);
        if (const QKeySequence key = commandShortcut(b.id); !key.isEmpty())
            btn->setToolTip(QStringLiteral("%1 (%2)").arg(QString::fromUtf8(b.text), keyText(key)));
        btn->setEnabled(ws_->commands.enabled(b.id));
        int id = b.id;
        connect(btn, &QPushButton::clicked, this, [this, id] { dispatch(id); });
        buttons_[id] = btn;
    }
    indicator_ = new SelectionIndicator([this] { return ws_->cards.currentLevel; }, client_);
    connect(indicator_, &SelectionIndicator::cancelRequested, this, [this] {
        // Goes past dispatch(), so a refusal is silent: at level 0, or when the command is not
        // admitted, nothing happens.
        if (ws_->cards.currentLevel > 0 && ws_->commands.admits(cmd::CancelSelections))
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

// Two tests stand before a command: a disabled one is dropped in silence, an enabled one that is
// not admitted at the moment gives a beep. A command missing from the table or without a `run`
// passes through without effect.
void MainWindow::dispatch(int id)
{
    if (!ws_->commands.enabled(id)) {
        // A checkable item has already toggled itself by now; this puts its mark back.
        mirrorCommandState(id);
        return;
    }
    if (!ws_->commands.admits(id)) {
        platform_->beep();
        return;
    }
    if (const Command *command = findCommand(id); command && command->run)
        command->run(*ws_, *this);
    // A checkable item toggles itself when chosen; the command states have the last word.
    mirrorCommandState(id);
}

void MainWindow::showRecentFiles()
{
    QMenu *files = recentFiles_->menu();
    files->popup(mapToGlobal(QPoint(0, menuBar()->height())));
    // The first entry is made active so that Enter chooses it without the mouse; an empty list has
    // none.
    if (!files->actions().isEmpty())
        files->setActiveAction(files->actions().first());
}

void MainWindow::showHelp()
{
    // The tav:: picks the free function; the member of the same name would hide it.
    tav::showHelp(this);
}

void MainWindow::quit()
{
    if (entryView_)
        commitEdits(*ws_);
    close();
}

// Serves quit() and the window's frame alike, and an ignored event keeps the window open. The
// admission test comes first, so that no edit is committed while something still runs.
void MainWindow::closeEvent(QCloseEvent *event)
{
    // A running scan ends first ("Arrêter"): the window stays meanwhile.
    if (!ws_->commands.admits(cmd::Quit)) {
        platform_->beep();
        event->ignore();
        return;
    }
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
    // An id other than the three named here ends as Clear.
    ClipboardAction action = id == cmd::Cut ? ClipboardAction::Cut
        : id == cmd::Copy                   ? ClipboardAction::Copy
        : id == cmd::Paste                  ? ClipboardAction::Paste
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

void MainWindow::paintRankBox(int level)
{
    client_->repaintBox(StatusBox::Rank, level);
}
void MainWindow::paintTotalBox()
{
    client_->repaintBox(StatusBox::Total);
}
void MainWindow::paintSelectionBox()
{
    client_->repaintBox(StatusBox::Selection);
}
void MainWindow::paintClassBox()
{
    client_->repaintBox(StatusBox::Class);
}
void MainWindow::paintStudentBox()
{
    client_->repaintBox(StatusBox::Student);
}

void MainWindow::setWindowTitle(const std::string &title)
{
    // This overload hides the QString one of the base class, hence the qualified call.
    QMainWindow::setWindowTitle(utf8ToQString(title));
}

void MainWindow::invalidateSelectionIndicator()
{
    indicator_->update();
}

// At most one view exists at a time: the other is deleted first and its pointer cleared, which the
// methods below test. An entry view already open is used again rather than rebuilt.
void MainWindow::showEntryView()
{
    delete displayView_;
    displayView_ = nullptr;
    if (!entryView_) {
        entryView_ = new CardEntryView(*ws_, client_);
        // Connected only when the view is created, so a second call does not double the signal.
        connect(
            entryView_, &CardEntryView::offerersListFocused, this, [this] { dispatch(cmd::CardOfferers); });
    }
    client_->setView(entryView_);
    entryView_->setFocus();
    // The view itself has been given the focus already, in case no child bears this name.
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
    // A call while the display view is shown has nothing to do: the entry view is created anew
    // when it is next needed.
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
    // The call reaches whichever view exists; with neither it has no effect.
    if (entryView_)
        entryView_->setLevelFieldVisible(visible);
    if (displayView_)
        displayView_->setLevelFieldVisible(visible);
}

} // namespace tav
