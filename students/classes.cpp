/*
 * Loads a class file into the student list, finds students in it and loads the history file of the
 * current one. currentStudent points into studentList, so both change together. A history file's
 * path is built from the student's name, the class name and the folder of classPath, so these must
 * be set before loadStudentHistory is called.
 */
#include "students/classes.h"

#include "common/file_io.h"

#include "common/ansi.h"
#include "common/file_lookup.h"

#include <cstdio>
#include <filesystem>
#include <list>
#include <memory>

namespace tav {
namespace {

std::string_view nameOf(const Student &student)
{
    return fixedText(student.name);
}

} // namespace

// The two pointers stand for the links of a std::list node.
std::int64_t studentListBytes(std::uint64_t fileSize)
{
    return static_cast<std::int64_t>(fileSize / kStudentRecordSize)
        * static_cast<std::int64_t>(sizeof(Student) + 2 * sizeof(void *));
}

std::int64_t studentHistoryBytes(std::uint64_t fileSize)
{
    return static_cast<std::int64_t>(fileSize / kStudentHistoryEntrySize)
        * static_cast<std::int64_t>(sizeof(StudentHistoryEntry) + 2 * sizeof(void *));
}

bool loadClassFile(StudentState &students, const std::string &path)
{
    // A regular file only, read no further than the size it had at the open.
    OpenedFile opened = openRegularFile(path);
    if (opened.status != FileOpenStatus::Ok)
        return false;
    FilePtr f = std::move(opened.file);
    // The new list is built completely before it replaces the old one. A trailing piece
    // shorter than a record is not a student.
    std::list<Student> list;
    std::array<std::uint8_t, kStudentRecordSize> record {};
    // Whole records only: 40 bytes with 13-byte records give 3 students, the last byte being
    // ignored. A short read ends the loop early and keeps the students read so far.
    for (std::uint64_t n = opened.size / kStudentRecordSize;
         n > 0 && std::fread(record.data(), 1, record.size(), f.get()) == record.size(); --n) {
        Student s;
        decodeStudent(record.data(), s);
        list.push_back(s);
    }
    f.reset();
    // Clears currentStudent along with the old nodes, so that it never points to a freed student.
    freeStudentList(students);
    students.studentList.swap(list);
    students.currentStudent = students.studentList.empty() ? nullptr : &students.studentList.front();
    return true;
}

void freeStudentList(StudentState &students)
{
    students.studentList.clear();
    students.currentStudent = nullptr;
}

// The pointer answered leads into studentList and is valid only until that list is freed or
// reloaded.
const Student *findStudent(const StudentState &students, const std::string &text)
{
    for (const Student &s : students.studentList)
        if (nameOf(s) == text)
            return &s;
    // Two students whose names differ only by letter case: the first in class order wins.
    const std::string wanted = ansiUpper(text);
    for (const Student &s : students.studentList)
        if (ansiUpper(nameOf(s)) == wanted)
            return &s;
    return nullptr;
}

std::string studentFileName(const StudentState &students, const Student &student)
{
    return std::string(nameOf(student)) + "." + students.className;
}

std::optional<std::string> studentFilePath(const StudentState &students, const std::string &fileName)
{
    // Converted first, so that the name tested is the very name looked up.
    const std::string local = ansiToUtf8(fileName);
    if (!isPlainFileName(local))
        return std::nullopt;
    return resolveExisting(folderOf(students.classPath), local);
}

std::optional<std::string> studentHistoryPath(const StudentState &students, const Student &student)
{
    return studentFilePath(students, studentFileName(students, student));
}

// Nothing is cleared here: without freeStudentHistory before it, a second call would add the
// entries after those already loaded.
bool loadStudentHistory(StudentState &students)
{
    if (!students.currentStudent)
        return false;
    std::optional<std::string> path = studentHistoryPath(students, *students.currentStudent);
    if (!path)
        return false;
    OpenedFile opened = openRegularFile(*path);
    if (opened.status != FileOpenStatus::Ok)
        return false;
    FilePtr f = std::move(opened.file);
    std::array<std::uint8_t, kStudentHistoryEntrySize> record {};
    for (std::uint64_t n = opened.size / kStudentHistoryEntrySize;
         n > 0 && std::fread(record.data(), 1, record.size(), f.get()) == record.size(); --n) {
        StudentHistoryEntry e;
        decodeStudentHistoryEntry(record.data(), e);
        students.studentHistory.push_back(e);
    }
    return true;
}

void freeStudentHistory(StudentState &students)
{
    students.studentHistory.clear();
}

} // namespace tav
