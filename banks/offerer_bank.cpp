/*
 * Decides which file names can serve as a bank and lists those of a folder. A directory entry must
 * fit the mask, survive conversion to the header's character set within its length limit, and be a
 * regular file. The sort comes last, since the directory is read in no fixed order.
 */
#include "banks/offerer_bank.h"

#include "banks/offerer_dialogs.h"
#include "common/ansi.h"
#include "common/file_io.h"
#include "common/file_lookup.h"
#include "common/services.h"

#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <filesystem>
#include <sys/stat.h>

namespace tav {
namespace {

// Whether a file name matches a mask: "*.EXT" matches every name with that extension,
// letter case ignored; any other mask matches its own name, letter case ignored.
bool matchesMask(const std::string &name, const std::string &mask)
{
    if (mask == "*" || mask == "*.*")
        return true;
    if (mask.size() >= 2 && mask[0] == '*' && mask[1] == '.') {
        const std::string_view ext = std::string_view(mask).substr(1);
        // The extension keeps its dot, and the name must be longer than it: a file called just
        // ".TMC" does not fit "*.TMC".
        return name.size() > ext.size()
            && sameFileNameIgnoringCase(std::string_view(name).substr(name.size() - ext.size()), ext);
    }
    return sameFileNameIgnoringCase(name, mask);
}

} // namespace

bool isSafeBankName(const std::string &name)
{
    // Two dots in a row refuse the name even in the middle, as in "a..b".
    return isPlainFileName(name) && name.find("..") == std::string::npos;
}

std::optional<std::string> storableBankName(const std::string &utf8)
{
    std::string ansi = utf8ToAnsi(utf8);
    // Converting back and comparing exposes a character that the code page lacks, since the result
    // then differs from the name on disk.
    if (ansi.empty() || ansi.size() > kBankNameLength || ansiToUtf8(ansi) != utf8)
        return std::nullopt;
    return ansi;
}

bool isOwnOffererIndex(const std::string &ansi)
{
    return !ansi.empty() && ansi.back() == '0';
}

std::vector<std::string> bankFileChoices(const std::string &folder, const std::string &mask)
{
    std::vector<std::string> names;
    DIR *dir = ::opendir(folder.empty() ? "." : folder.c_str());
    if (!dir)
        return names;
    while (dirent *e = ::readdir(dir)) {
        const std::string name = e->d_name;
        if (name == "." || name == ".." || !matchesMask(name, mask) || !storableBankName(name))
            continue;
        struct stat st
        {
        };
        // stat follows symbolic links, so a link to a regular file is listed too; an entry that
        // cannot be examined is left out.
        if (::stat(joinPath(folder, name).c_str(), &st) == 0 && S_ISREG(st.st_mode))
            names.push_back(name);
    }
    ::closedir(dir);
    std::sort(names.begin(), names.end(),
        [](const std::string &a, const std::string &b) { return ansiUpper(a) < ansiUpper(b); });
    return names;
}

} // namespace tav
