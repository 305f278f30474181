#pragma once
// Class files and student history files as the tool writes them. Tavorne only reads class
// files; the tool is their one writer.
#include "students/student_records.h"

#include <optional>
#include <string>
#include <vector>

namespace tav::tool {

// The class name of a class file path: its base name, 1 to 3 characters, since it serves as
// the extension of the students' history file names. nullopt with `error` otherwise.
std::optional<std::string> classNameOf(const std::string &classFilePath, std::string &error);
// Checks a student name (UTF-8): at most 8 characters, representable in Windows-1252, and
// usable in a file name. Answers its Windows-1252 form, or nullopt with `error`.
std::optional<std::string> studentNameOf(const std::string &name, std::string &error);

// Writes a class file: one 13-byte record per name (Windows-1252), in order.
bool writeClassFile(const std::string &path, const std::vector<std::string> &ansiNames);
// Writes a student history file: the entries in order, 142 bytes each.
bool writeStudentHistoryFile(const std::string &path, const std::vector<StudentHistoryEntry> &entries);

} // namespace tav::tool
