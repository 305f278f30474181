#include "students/classes.h"

#include "common/file_io.h"

#include "common/ansi.h"
#include "common/file_lookup.h"
#include "common/services.h"
#include "session/file_commands.h"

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
    for (std::uint64_t n = opened.size / kStudentRecordSize;
         n > 0 && std::fread(record.data(), 1, record.size(), f.get()) == record.size(); --n) {
        Student s;
        decodeStudent(record.data(), s);
        list.push_back(s);
    }
    f.reset();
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

bool openClass(Workspace &ws)
{
    StudentState &st = ws.students;
    std::string path = st.classPath;
    if (!ws.platform.chooseFileToOpen(path, "TCL"))
        return false;

    // The class name becomes the extension of the students' history file names, which
    // keep at most three characters: a longer name cannot designate them.
    const std::string name = utf8ToAnsi(baseNameOf(path));
    if (name.size() > kMaxClassNameLength) {
        ws.platform.messageBox(MessageOwner::MainWindow,
            "Le nom de la classe « " + baseNameOf(path)
                + " » est trop long.\r\nIl sert d'extension aux fichiers des élèves "
                  "et doit avoir au plus 3 caractères.",
            "Ouverture de la classe", MessageIcon::Exclamation, MessageButtons::Ok);
        return false;
    }

    // The students are held in memory a list node each: a large class file is refused
    // with the memory message rather than ending the program.
    if (OpenedFile probe = openRegularFile(path);
        probe.status == FileOpenStatus::Ok && !checkMemory(ws.platform, studentListBytes(probe.size), kMemoryMargin))
        return false;
    if (!loadClassFile(st, path))
        return false;

    std::error_code ec;
    std::filesystem::path full = std::filesystem::absolute(path, ec);
    st.classPath = ec ? path : full.string();
    st.className = name;

    updatePreparedButton(ws);
    for (int id : { cmd::Student, cmd::StudentHistory, cmd::ChartStudent, cmd::ChartClass })
        ws.commands.enable(id);
    ws.screen.paintClassBox();
    ws.screen.paintStudentBox();
    return true;
}

bool chooseStudent(Workspace &ws)
{
    if (!ws.studentDialogs)
        return false;
    StudentState &st = ws.students;
    std::vector<std::string> names;
    for (const Student &s : st.studentList)
        names.emplace_back(nameOf(s));

    const Student *chosen = nullptr;
    bool ok = ws.studentDialogs->runChooseStudent(names, [&](const std::string &text) {
        // The combo's text is taken up to 40 characters.
        chosen = findStudent(st, text.substr(0, 40));
        return chosen != nullptr;
    });
    if (!ok || !chosen)
        return false;
    st.currentStudent = chosen;
    ws.screen.paintStudentBox();
    return true;
}

std::string studentFileName(const StudentState &students, const Student &student)
{
    return std::string(nameOf(student)) + "." + students.className;
}

std::optional<std::string> studentFilePath(const StudentState &students, const std::string &fileName)
{
    const std::string local = ansiToUtf8(fileName);
    if (!isPlainFileName(local))
        return std::nullopt;
    return resolveExisting(folderOf(students.classPath), local);
}

std::optional<std::string> studentHistoryPath(const StudentState &students, const Student &student)
{
    return studentFilePath(students, studentFileName(students, student));
}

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

void updatePreparedButton(Workspace &ws)
{
    bool on = ws.students.currentStudent != nullptr && hasOwnName(ws);
    ws.commands.setEnabled(cmd::Prepared, on);
}

std::string classBoxText(const Workspace &ws)
{
    return "Classe : " + ansiToUtf8(ws.students.className) + "  ";
}

std::string studentBoxText(const Workspace &ws)
{
    const Student *s = ws.students.currentStudent;
    return "Elève : " + (s ? ansiToUtf8(nameOf(*s)) : std::string());
}

} // namespace tav
