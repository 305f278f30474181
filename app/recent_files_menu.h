#pragma once
// The submenu "Fichiers récents" of "Fichier": the card files opened last, numbered, most
// recent first, kept between runs in the user's settings (settingsPath()). Choosing one
// opens it through the steps of "Ouvrir"; a file that no longer exists is named in a
// message and leaves the list.
#include "session/recent_files.h"

#include <QObject>
#include <QString>

class QMenu;

namespace tav {

struct Workspace;

class RecentFilesMenu : public QObject
{
    Q_OBJECT
public:
    RecentFilesMenu(QMenu *menu, Workspace &ws);

    QMenu *menu() const { return menu_; }
    const RecentFiles &files() const { return files_; }

    // A card file was opened or saved under a new name: it comes first, in the settings too.
    void fileNamed(const std::string &path);
    // Runs the item at `index` of the list.
    void open(std::size_t index);

    // The settings file of the program: tavorne/tavorne.conf in the user's configuration
    // folder ($XDG_CONFIG_HOME, ~/.config when it is unset).
    static QString settingsPath();

private:
    void load();
    void save() const;
    void rebuild();

    QMenu *menu_;
    Workspace &ws_;
    RecentFiles files_;
};

} // namespace tav
