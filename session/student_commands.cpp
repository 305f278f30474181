#include "session/student_commands.h"

#include "common/ansi.h"
#include "common/file_io.h"
#include "common/file_lookup.h"
#include "common/services.h"
#include "session/file_commands.h"
#include "students/classes.h"

#include <filesystem>
#include <system_error>

namespace tav {
namespace {

std::string_view nameOf(const Student &student)
{
    return fixedText(student.name);
}

} // namespace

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
    if (OpenedFile probe = openRegularFile(path); probe.status == FileOpenStatus::Ok
        && !checkMemory(ws.platform, studentListBytes(probe.size), kMemoryMargin))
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
    StudentState &st = ws.students;
    std::vector<std::string> names;
    for (const Student &s : st.studentList)
        names.emplace_back(nameOf(s));

    const Student *chosen = nullptr;
    bool ok = ws.studentDialogs.runChooseStudent(names, [&](const std::string &text) {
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
