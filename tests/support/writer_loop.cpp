/*
 * Reads a folder into memory as names with their bytes, and later puts that state back by emptying
 * the folder and writing the entries again.
 */
#include "support/writer_loop.h"

#include <filesystem>

namespace tav::test {

std::map<std::string, Bytes> folderSnapshot(const std::string &folder)
{
    std::map<std::string, Bytes> files;
    for (const auto &e : std::filesystem::directory_iterator(folder))
        files[e.path().filename().string()]
            = e.is_regular_file() && !e.is_symlink() ? readBytes(e.path().string()) : Bytes {};
    return files;
}

void restoreFolder(const std::string &folder, const std::map<std::string, Bytes> &files)
{
    for (const auto &e : std::filesystem::directory_iterator(folder))
        std::filesystem::remove_all(e.path());
    // An entry without bytes, such as a subfolder or a link, comes back as an empty file.
    for (const auto &[name, bytes] : files)
        writeBytes((std::filesystem::path(folder) / name).string(), bytes);
}

} // namespace tav::test
