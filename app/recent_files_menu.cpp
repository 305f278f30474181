#include "app/recent_files_menu.h"

#include "session/workspace.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QSettings>

namespace tav {
namespace {

constexpr const char *kKey = "fichiersRecents";

QSettings programSettings()
{
    return QSettings(RecentFilesMenu::settingsPath(), QSettings::IniFormat);
}

} // namespace

QString RecentFilesMenu::settingsPath()
{
    // The user's configuration folder as the desktop's conventions define it, read at each
    // use, so that a test given a folder of its own never meets the user's settings.
    QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (config.isEmpty() || !QDir::isAbsolutePath(config))
        config = QDir::homePath() + QStringLiteral("/.config");
    return config + QStringLiteral("/tavorne/tavorne.conf");
}

RecentFilesMenu::RecentFilesMenu(QMenu *menu, Workspace &ws)
    : QObject(menu)
    , menu_(menu)
    , ws_(ws)
{
    load();
    rebuild();
}

void RecentFilesMenu::load()
{
    std::vector<std::string> paths;
    for (const QString &p : programSettings().value(QLatin1String(kKey)).toStringList())
        paths.push_back(QFile::encodeName(p).toStdString());
    files_.setPaths(paths);
}

void RecentFilesMenu::save() const
{
    QStringList paths;
    for (const std::string &p : files_.paths())
        paths << QFile::decodeName(QByteArray::fromStdString(p));
    QSettings settings = programSettings();
    settings.setValue(QLatin1String(kKey), paths);
    settings.sync();
}

void RecentFilesMenu::rebuild()
{
    // The item chosen may be the one running: the items go once their signals are done.
    for (QAction *a : menu_->actions()) {
        menu_->removeAction(a);
        a->deleteLater();
    }
    const std::vector<std::string> &paths = files_.paths();
    if (paths.empty()) {
        QAction *none = menu_->addAction(QStringLiteral("(aucun fichier)"));
        none->setObjectName(QStringLiteral("RecentNone"));
        none->setEnabled(false);
        return;
    }
    for (std::size_t i = 0; i < paths.size(); ++i) {
        const QString path = QDir::toNativeSeparators(QFile::decodeName(QByteArray::fromStdString(paths[i])));
        QString shown = path;
        shown.replace(QLatin1Char('&'), QStringLiteral("&&"));
        // Numbered as desktop programs number them: the digit is the item's mnemonic.
        QAction *a = menu_->addAction(QStringLiteral("&%1 %2").arg(i + 1).arg(shown));
        a->setObjectName(QStringLiteral("Recent%1").arg(i + 1));
        a->setToolTip(path);
        connect(a, &QAction::triggered, this, [this, i] { open(i); });
    }
}

void RecentFilesMenu::fileNamed(const std::string &path)
{
    load(); // another run of the program may have changed the list since
    files_.add(path);
    save();
    rebuild();
}

void RecentFilesMenu::open(std::size_t index)
{
    if (openRecentFile(ws_, files_, index)) {
        save();
        rebuild();
    }
}

} // namespace tav
