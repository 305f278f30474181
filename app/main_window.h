#pragma once
// The main window: the menu "MENU_1", the accelerators, the strip of seven buttons and the
// selection indicator, the status strip, and one of the two card views. It owns the
// workspace of the running program and dispatches every command through its row of the
// command table; the operations reach the screen through the Screen interface it implements, and
// the dialogs through the Qt dialog services it owns (QtCardDialogs, QtSearchDialogs …).
#include "session/screen.h"
#include "session/window_commands.h"

#include <QMainWindow>

#include <map>
#include <memory>

class QAction;
class QPushButton;

namespace tav {

class CardDisplayView;
class CardEntryView;
class ClientArea;
class Platform;
class QtPlatform;
class RecentFilesMenu;
class SelectionIndicator;
class CardDialogs;
class SearchDialogs;
class StudentDialogs;
class ChartDialogs;
class PrintingService;
class PrintDialogs;
class OffererDialogs;
class ClassificationDialogs;
class GroupDialogs;
struct Workspace;

// Dialogs a test gives the main window instead of its own Qt ones (each one left null
// is the window's own).
struct MainWindowDialogs
{
    ClassificationDialogs *classificationDialogs = nullptr;
    PrintingService *printing = nullptr;
    PrintDialogs *printDialogs = nullptr;
};

class MainWindow : public QMainWindow, public Screen, public WindowCommands
{
    Q_OBJECT
public:
    // `platform` may be given by tests (a fake); by default the Qt platform is used.
    explicit MainWindow(Platform *platform = nullptr, const MainWindowDialogs &replacements = {});
    ~MainWindow() override;

    Workspace &workspace() { return *ws_; }
    QAction *action(int id) const;
    QPushButton *button(int id) const;
    CardEntryView *entryView() const { return entryView_; }
    CardDisplayView *displayView() const { return displayView_; }
    SelectionIndicator *selectionIndicator() const { return indicator_; }
    ClientArea *clientArea() const { return client_; }
    RecentFilesMenu *recentFiles() const { return recentFiles_; }

    // Runs a menu command or a button as the user's choice would, through its row of the
    // command table; a grayed command does nothing.
    void dispatch(int id);

    // WindowCommands: the commands of the window itself.
    void quit() override;
    void clipboard(int id) override; // cmd::Cut, Copy, Paste or Clear on the entry view
    void showAbout() override;
    void showHelp() override;
    void showMemory() override;
    void showRecentFiles() override;

    // Screen
    void paintRankBox(int level) override;
    void paintTotalBox() override;
    void paintSelectionBox() override;
    void paintClassBox() override;
    void paintStudentBox() override;
    void setWindowTitle(const std::string &title) override;
    void invalidateSelectionIndicator() override;
    void showEntryView() override;
    void showDisplayView() override;
    void entryViewChanged() override;
    void displayViewChanged() override;
    void setLevelFieldVisible(bool visible) override;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void buildMenu();
    void buildStrip();
    void buildCommandKeys();
    void mirrorCommandState(int id);

    std::unique_ptr<Platform> ownPlatform_;
    Platform *platform_ = nullptr;
    // The dialogs are declared before the workspace: they outlive it.
    std::unique_ptr<CardDialogs> cardDialogs_;
    std::unique_ptr<SearchDialogs> searchDialogs_;
    std::unique_ptr<StudentDialogs> studentDialogs_;
    std::unique_ptr<ChartDialogs> chartDialogs_;
    std::unique_ptr<PrintingService> printing_;
    std::unique_ptr<PrintDialogs> printDialogs_;
    std::unique_ptr<OffererDialogs> offererDialogs_;
    std::unique_ptr<ClassificationDialogs> classificationDialogs_;
    std::unique_ptr<GroupDialogs> groupDialogs_;
    std::unique_ptr<Workspace> ws_;
    ClientArea *client_ = nullptr;
    CardEntryView *entryView_ = nullptr;
    CardDisplayView *displayView_ = nullptr;
    SelectionIndicator *indicator_ = nullptr;
    RecentFilesMenu *recentFiles_ = nullptr;
    std::map<int, QAction *> actions_;
    std::map<int, QPushButton *> buttons_;
};

} // namespace tav
