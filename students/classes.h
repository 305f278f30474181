#pragma once
// Classes of students: reading a class file (".TCL", one 13-byte record per student),
// finding a student by name, and the students' history files beside the class file.
#include "cards/card_record.h"
#include "students/student_records.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace tav {

// Class names serve as the extension of the students' history file names.
constexpr std::size_t kMaxClassNameLength = 3;

// Reads a class file into the student list; the first student becomes current. Answers
// false when the file cannot be opened, and the previous list is then untouched.
bool loadClassFile(StudentState &students, const std::string &path);
void freeStudentList(StudentState &students);

// The student chosen by a text typed in "Elève courant": the student of that exact name,
// else the first one whose name differs only by letter case; null when none.
const Student *findStudent(const StudentState &students, const std::string &text);

// The name of a student's history file (Windows-1252): student name + "." + class name.
std::string studentFileName(const StudentState &students, const Student &student);
// The path of a student history file named `fileName` (Windows-1252, as cards store it) in
// the class file's folder, found ignoring letter case when the exact name is absent.
// nullopt when the name is not a plain file name of that folder.
std::optional<std::string> studentFilePath(const StudentState &students, const std::string &fileName);
// studentFilePath of the student's own history file.
std::optional<std::string> studentHistoryPath(const StudentState &students, const Student &student);

// Appends the entries of the current student's history file to studentHistory. Answers
// false when there is no current student or the file cannot be opened.
bool loadStudentHistory(StudentState &students);
void freeStudentHistory(StudentState &students);
// The memory the students of a class file, the entries of a student history file of
// `fileSize` bytes take once loaded (for the memory guard).
std::int64_t studentListBytes(std::uint64_t fileSize);
std::int64_t studentHistoryBytes(std::uint64_t fileSize);

} // namespace tav
