#pragma once
// The card files opened last, most recent first: "Fichier", "Fichiers récents" lists them,
// and the main window keeps them between runs in the user's settings. A file enters the
// list when it was opened or saved under a new name; a file chosen from the list opens
// through the steps of "Ouvrir", and one that no longer exists leaves the list.
#include <cstddef>
#include <string>
#include <vector>

namespace tav {

struct Workspace;

class RecentFiles
{
public:
    static constexpr std::size_t kMaxFiles = 8;

    const std::vector<std::string> &paths() const { return paths_; }
    // Replaces the list (as read from the settings): empty names and repeated ones are
    // dropped, and only the first kMaxFiles are kept.
    void setPaths(const std::vector<std::string> &paths);
    // Puts `path` first; it leaves its former place.
    void add(const std::string &path);
    void remove(const std::string &path);

private:
    std::vector<std::string> paths_;
};

// Opens the card file at `index` of `recent` as "Ouvrir" does once the file is chosen (the
// pending edits committed, the selections cancelled, the save prompt, the load and its
// messages). A file that no longer exists is not opened: a message names it and it leaves
// the list; the open file stays. Answers whether the list changed.
bool openRecentFile(Workspace &ws, RecentFiles &recent, std::size_t index);

// The text of the message about a recent file that no longer exists.
std::string missingRecentFileText(const std::string &path);

} // namespace tav
