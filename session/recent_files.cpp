/*
 * Keeps a short list of distinct paths, newest first, and opens a file from it by position.
 * Opening removes a path whose file is gone and otherwise leaves the list alone.
 */
#include "session/recent_files.h"

#include "session/file_commands.h"
#include "session/workspace.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace tav {

void RecentFiles::setPaths(const std::vector<std::string> &paths)
{
    paths_.clear();
    for (const std::string &p : paths) {
        // A dropped name takes no place, so later names can still fill the list up to the limit.
        if (p.empty() || std::find(paths_.begin(), paths_.end(), p) != paths_.end())
            continue;
        paths_.push_back(p);
        if (paths_.size() == kMaxFiles)
            break;
    }
}

void RecentFiles::add(const std::string &path)
{
    if (path.empty())
        return;
    // Removing first keeps the paths distinct: adding the fifth of eight again leaves seven, then
    // eight, and no other file is lost.
    remove(path);
    paths_.insert(paths_.begin(), path);
    if (paths_.size() > kMaxFiles)
        paths_.resize(kMaxFiles);
}

void RecentFiles::remove(const std::string &path)
{
    paths_.erase(std::remove(paths_.begin(), paths_.end(), path), paths_.end());
}

std::string missingRecentFileText(const std::string &path)
{
    return "Fichier introuvable\r\n" + path + "\r\nIl est retiré de la liste des fichiers récents.";
}

bool openRecentFile(Workspace &ws, RecentFiles &recent, std::size_t index)
{
    if (index >= recent.paths().size())
        return false;
    // A copy, because remove shifts the strings in the list while comparing them with this path,
    // and the message needs it afterwards.
    const std::string path = recent.paths()[index];
    // Only a file that is gone leaves the list; any other failure to read it is the load's
    // to report, as for "Ouvrir".
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(path, error);
    if (status.type() == std::filesystem::file_type::not_found) {
        recent.remove(path);
        ws.platform.messageBox(MessageOwner::MainWindow, missingRecentFileText(path), "Fichiers récents",
            MessageIcon::Exclamation, MessageButtons::Ok);
        return true;
    }
    openCardFileAt(ws, path);
    return false;
}

} // namespace tav
