#pragma once
// Companion, bank, picture, class and student files are looked up by a name the program
// derived or read. The file of that exact name is taken when it exists; otherwise a file of
// the same folder whose name differs only by ASCII letter case. New files keep the exact name.
#include <string>
#include <string_view>
#include <vector>

namespace tav {

// The path of an existing file `name` in `folder` (exact name first, then ignoring ASCII
// case); when none exists, folder/name with the exact name. An empty folder means the
// current folder.
std::string resolveExisting(const std::string &folder, const std::string &name);
// The same for a full path: its folder and its file name.
std::string resolveExisting(const std::string &path);

// The path of the companion `name` of the file at `ownerPath`, in its folder: the exact
// name when it exists; a name that differs only by letter case only when no other file of
// the owner's name in another letter case stands in the folder (the companion would then be
// that file's); otherwise folder/name with the exact name.
std::string resolveCompanion(const std::string &ownerPath, const std::string &name);
// The same for several companions of one owner at once, the folder listed once at most.
std::vector<std::string> resolveCompanions(
    const std::string &ownerPath, const std::vector<std::string> &names);

// Folder part of a path ("" when it has none) and file-name part.
std::string folderOf(const std::string &path);
std::string fileNameOf(const std::string &path);
// File name without folder and without its last extension.
std::string baseNameOf(const std::string &path);
// folder + "/" + name (just name when the folder is empty).
std::string joinPath(const std::string &folder, const std::string &name);

// A name read from a file may only designate a file of its folder: no separator, no "..",
// not empty.
bool isPlainFileName(const std::string &name);
// Whether two file names are the same, ASCII letter case ignored (as the lookups compare them).
bool sameFileNameIgnoringCase(std::string_view a, std::string_view b);

} // namespace tav
