#pragma once
// Class files (13-byte records, one student name each) and student history files
// (142-byte entries, one per preparation), with the in-memory state of the open class.
#include <array>
#include <cstdint>
#include <list>
#include <string>

namespace tav {

constexpr std::size_t kStudentRecordSize = 13;
constexpr std::size_t kStudentHistoryEntrySize = 142;

struct Student
{
    std::array<char, 9> name {};
};

struct StudentHistoryEntry
{
    std::array<char, 61> title {};
    std::array<char, 61> number {};
    std::uint16_t preparedYear = 0, preparedMonth = 0, preparedDay = 0, preparedDayOfWeek = 0;
    std::uint16_t validatedYear = 0, validatedMonth = 0, validatedDay = 0, validatedDayOfWeek = 0;
};

std::array<std::uint8_t, kStudentRecordSize> encodeStudent(const Student &student);
void decodeStudent(const std::uint8_t *bytes, Student &student);
std::array<std::uint8_t, kStudentHistoryEntrySize> encodeStudentHistoryEntry(
    const StudentHistoryEntry &entry);
void decodeStudentHistoryEntry(const std::uint8_t *bytes, StudentHistoryEntry &entry);

// The open class: its students in file order, the current student, the class file's
// full path and its base name, and the history of one student while it is shown.
struct StudentState
{
    std::list<Student> studentList;
    const Student *currentStudent = nullptr;
    std::string className; // Windows-1252
    std::string classPath; // local file name encoding
    std::list<StudentHistoryEntry> studentHistory;
};

} // namespace tav
