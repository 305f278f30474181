#pragma once
// The commands that act on the main window itself rather than on the workspace: quitting,
// the clipboard of the entry view, and the windows of the Doc menu. The main window
// implements it; the command table calls it.

namespace tav {

class WindowCommands
{
public:
    virtual ~WindowCommands() = default;

    virtual void quit() = 0;
    // cmd::Cut, Copy, Paste or Clear on the entry view.
    virtual void clipboard(int id) = 0;
    virtual void showAbout() = 0;
    virtual void showHelp() = 0;
    virtual void showMemory() = 0;
    // Shows the list of the card files opened last ("Fichiers récents").
    virtual void showRecentFiles() { }
};

} // namespace tav
