/*
 * Takes paths apart at '/' and finds the file on disk that a name stands for when its letter case
 * may differ. The path helpers work on the text alone, while the resolve functions test the exact
 * path first and list the folder only when that fails. Listed names are compared through
 * sameFileNameIgnoringCase. A folder that cannot be listed is not reported as an error: the caller
 * gets the exact path back and finds out when it opens the file.
 */
#include "common/file_lookup.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cstring>

namespace tav {
namespace {

// stat follows symbolic links and accepts folders too, so true does not mean a regular file. Every
// stat failure, a refused permission included, counts as absent.
bool exists(const std::string &path)
{
    struct stat st;
    return ::stat(path.c_str(), &st) == 0;
}

// Folds A-Z only, whatever the locale: 'A' (65) becomes 'a' (97), while the bytes of a UTF-8
// accented letter pass unchanged.
unsigned char asciiLower(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<unsigned char>(c + 32) : c;
}

} // namespace

std::string joinPath(const std::string &folder, const std::string &name)
{
    if (folder.empty())
        return name;
    if (folder.back() == '/')
        return folder + name;
    return folder + "/" + name;
}

std::string folderOf(const std::string &path)
{
    std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return {};
    // For "/card" the substr below would give "", which the lookups take as the current folder.
    if (slash == 0)
        return "/";
    return path.substr(0, slash);
}

std::string fileNameOf(const std::string &path)
{
    std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string baseNameOf(const std::string &path)
{
    std::string name = fileNameOf(path);
    // Only the last dot counts: "a.b.c" gives "a.b", and ".abc" gives an empty name.
    std::size_t dot = name.rfind('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

bool isPlainFileName(const std::string &name)
{
    if (name.empty() || name == "." || name == "..")
        return false;
    return name.find('/') == std::string::npos && name.find('\\') == std::string::npos;
}

std::string resolveExisting(const std::string &folder, const std::string &name)
{
    const std::string exact = joinPath(folder, name);
    if (name.empty() || exists(exact))
        return exact;
    DIR *dir = ::opendir(folder.empty() ? "." : folder.c_str());
    if (!dir)
        return exact;
    // Several names may differ from `name` only by case: take the smallest, so that the
    // choice does not depend on the order in which the folder lists them.
    std::string best;
    while (const dirent *entry = ::readdir(dir)) {
        if (sameFileNameIgnoringCase(entry->d_name, name) && (best.empty() || best > entry->d_name))
            best = entry->d_name;
    }
    ::closedir(dir);
    return best.empty() ? exact : joinPath(folder, best);
}

std::string resolveCompanion(const std::string &ownerPath, const std::string &name)
{
    const std::string folder = folderOf(ownerPath);
    const std::string exact = joinPath(folder, name);
    if (name.empty() || exists(exact))
        return exact;
    const std::string owner = fileNameOf(ownerPath);
    if (DIR *dir = ::opendir(folder.empty() ? "." : folder.c_str())) {
        bool otherOwner = false;
        while (const dirent *entry = ::readdir(dir))
            if (owner != entry->d_name && sameFileNameIgnoringCase(entry->d_name, owner)) {
                // One rival is enough. This must be settled before resolveExisting, which knows
                // nothing of the owner and would take the rival's companion.
                otherOwner = true;
                break;
            }
        ::closedir(dir);
        if (otherOwner)
            return exact;
    }
    return resolveExisting(folder, name);
}

std::vector<std::string> resolveCompanions(
    const std::string &ownerPath, const std::vector<std::string> &names)
{
    const std::string folder = folderOf(ownerPath);
    std::vector<std::string> paths;
    bool allFound = true;
    for (const std::string &name : names) {
        paths.push_back(joinPath(folder, name));
        // After the first missing name the && skips further stat calls, but each path is still
        // added, so paths[i] keeps matching names[i].
        allFound = allFound && (name.empty() || exists(paths.back()));
    }
    if (allFound)
        return paths;
    // One listing gives both the other owners of the name and the names in another case.
    std::vector<std::string> entries;
    if (DIR *dir = ::opendir(folder.empty() ? "." : folder.c_str())) {
        while (const dirent *entry = ::readdir(dir))
            entries.emplace_back(entry->d_name);
        ::closedir(dir);
    }
    const std::string owner = fileNameOf(ownerPath);
    for (const std::string &e : entries)
        if (owner != e && sameFileNameIgnoringCase(e, owner))
            return paths; // another card file's companions: the exact names only
    for (std::size_t i = 0; i < names.size(); ++i) {
        // allFound tells only that some name was missing, so each one is tested again here.
        if (names[i].empty() || exists(paths[i]))
            continue;
        std::string best;
        for (const std::string &e : entries)
            if (sameFileNameIgnoringCase(e, names[i]) && (best.empty() || best > e))
                best = e;
        if (!best.empty())
            paths[i] = joinPath(folder, best);
    }
    return paths;
}

std::string resolveExisting(const std::string &path)
{
    // A path ending in '/' has an empty file name and comes back without a search.
    return resolveExisting(folderOf(path), fileNameOf(path));
}

bool sameFileNameIgnoringCase(std::string_view a, std::string_view b)
{
    // Folding replaces one byte by one byte, so names of different lengths can never match.
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (asciiLower(static_cast<unsigned char>(a[i])) != asciiLower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

} // namespace tav
