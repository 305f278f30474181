#pragma once
// Classes of students: opening a class file (".TCL", one 13-byte record per student),
// choosing the current student, the students' history files beside the class file, and
// the texts of the class and student boxes of the status strip.
#include "session/workspace.h"

#include <cstdint>
#include <optional>
#include <string>

namespace tav {

// Class names serve as the extension of the students' history file names.
constexpr std::size_t kMaxClassNameLength = 3;

// Command 704: chooses a class file and opens it. Answers true when a class was opened.
bool openClass(Workspace &ws);
// Command 701: "dialog_14" (Elève courant). Answers true when a student was chosen.
bool chooseStudent(Workspace &ws);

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

// Button 115 is enabled when the class has a student and the card file has a name
// (the new file has no brevet history file yet), grayed otherwise.
void updatePreparedButton(Workspace &ws);

// Texts (UTF-8) of the class box and of the student box of the status strip.
std::string classBoxText(const Workspace &ws);
std::string studentBoxText(const Workspace &ws);

} // namespace tav
