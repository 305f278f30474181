// dump: prints a file of Tavorne as JSON Lines, one object per record in file order, read
// by the core library's own readers.
#include "banks/classification_records.h"
#include "banks/offerers_bank_records.h"
#include "common/ansi.h"
#include "common/file_lookup.h"
#include "groups/group_file.h"
#include "students/brevet_history.h"
#include "students/classes.h"
#include "tools/card_files.h"
#include "tools/commands.h"
#include "tools/tool_support.h"

#include <algorithm>
#include <filesystem>
#include <iostream>

namespace tav::tool {
namespace {

// Ends the line with '\n' rather than std::endl, so a dump of many thousand records is not flushed
// at each one. An object must hold no raw line break of its own, since one line is one record.
void emit(const JsonLine &line)
{
    std::cout << line.str() << '\n';
}

// The result keeps its dot, as runDump expects: "F/CM2.TCL" gives ".tcl". A name without an
// extension gives an empty string, which matches no known type.
std::string lowerExtension(const std::string &path)
{
    std::string ext = std::filesystem::path(path).extension().string();
    // The parameter is an unsigned char because std::tolower is undefined for negative values
    // other than EOF, which an accented byte would give where char is signed.
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    return ext;
}

// Prints two runs of objects, the offerers and then the links, each numbered from 0. Only the
// links carry a "file" key, which tells the two runs apart. A bank without an index file is
// accepted.
int dumpOffererBank(const std::string &path)
{
    if (!checkRecordFile(path, kBankOffererSize, "banque des offreurs"))
        return kFailed;
    const std::string indexPath = offererIndexPath(path);
    std::error_code ec;
    // With an error_code, exists returns false instead of throwing, so an index that cannot be
    // looked up counts as absent.
    bool hasIndex = std::filesystem::exists(indexPath, ec);
    if (hasIndex && !checkRecordFile(indexPath, kOffererLinkSize, "index des offreurs"))
        return kFailed;
    OffererBank bank;
    switch (readOffererBank(path, bank)) {
    case OffererBankStatus::Ok:
        break;
    case OffererBankStatus::BadSize:
    case OffererBankStatus::BadIndexSize:
        return fail("structure de fichier incompatible : " + path);
    case OffererBankStatus::Missing:
    case OffererBankStatus::ReadError:
        return fail("lecture impossible : " + path);
    }
    long long n = 0;
    for (const BankOfferer &o : bank.offerers)
        emit(JsonLine().number("record", n++).text("name", fixedText(o.name)).number("number", o.number));
    // Counts the links that were kept, not their places in the index file: an index of 5 records
    // with 1 ignored prints records 0 to 3.
    n = 0;
    // Both ends are dereferenced without a test, so this loop relies on readOffererBank keeping
    // only links whose two offerers are in the bank.
    for (const OffererLink &l : bank.links)
        emit(JsonLine()
                 .utf8("file", "index")
                 .number("record", n++)
                 .number("fromNumber", l.fromNumber)
                 .number("toNumber", l.toNumber)
                 .text("from", fixedText(l.from->name))
                 .text("to", fixedText(l.to->name)));
    if (hasIndex) {
        // Compares the records on disk with the links kept: 10 records and 8 links report 2
        // ignored. The error code is tested before the count is used, because a failed file_size
        // returns a huge value. The message goes to std::cerr so that standard output stays pure
        // JSON Lines, and the dump still succeeds.
        auto records = std::filesystem::file_size(indexPath, ec) / kOffererLinkSize;
        if (!ec && records > bank.links.size())
            std::cerr << "tavorne-tool : " << records - bank.links.size()
                      << " lien(s) de l'index nomment un numéro absent de la banque et sont ignorés\n";
    }
    return kOk;
}

// The settings come out as record 0 and the sections follow from record 1.
int dumpClassification(const std::string &path)
{
    if (!checkRecordFile(path, kClassificationRecordSize, "banque de classification"))
        return kFailed;
    ClassificationBank bank;
    switch (readClassificationBank(path, bank)) {
    case ClassificationStatus::Ok:
        break;
    // An empty bank is a success that prints nothing, not even the settings object.
    case ClassificationStatus::Empty:
        return kOk;
    case ClassificationStatus::BadSize:
        return fail("structure de fichier incompatible : " + path);
    case ClassificationStatus::Missing:
    case ClassificationStatus::ReadError:
        return fail("lecture impossible : " + path);
    }
    std::vector<std::string> colors, pictures;
    // Both lists get one element for each slot, used or not, so position k in "colors" and in
    // "pictures" is the same class.
    for (int k = 0; k < kClassSlotCount; ++k) {
        colors.push_back(colorText(bank.settings.colors[k]));
        pictures.emplace_back(fixedText(bank.settings.pictures[k]));
    }
    emit(JsonLine()
             .number("record", 0)
             .number("markKind", bank.settings.markKind)
             .texts("colors", colors)
             .texts("pictures", pictures));
    long long n = 1;
    for (const ClassificationEntry &e : bank.entries)
        emit(JsonLine().number("record", n++).text("text", fixedText(e.text)));
    return kOk;
}

// The members are all read before the first object is printed, so a read failure leaves no partial
// output.
int dumpGroup(const std::string &path)
{
    if (!checkRecordFile(path, kGroupRecordSize, "fichier de groupe"))
        return kFailed;
    std::vector<GroupMember> members;
    if (readGroupFile(path, members) != GroupFileStatus::Ok)
        return fail("lecture impossible : " + path);
    long long n = 0;
    for (const GroupMember &m : members)
        emit(JsonLine()
                 .number("record", n++)
                 .text("path", fixedText(m.path))
                 .number("foundMark", m.foundMark)
                 .number("zoomMark", m.zoomMark));
    return kOk;
}

int dumpClassFile(const std::string &path)
{
    if (!checkRecordFile(path, kStudentRecordSize, "fichier de classe"))
        return kFailed;
    StudentState students;
    if (!loadClassFile(students, path))
        return fail("lecture impossible : " + path);
    long long n = 0;
    for (const Student &s : students.studentList)
        emit(JsonLine().number("record", n++).text("name", fixedText(s.name)));
    return kOk;
}

// The reader takes a StudentState and no path, so this builds a state with one student from the
// file name. "F/PAUL.CM2" gives the class path "F/CM2.TCL", the class name "CM2" and the student
// "PAUL". The class file itself is not opened here.
int dumpStudentHistory(const std::string &path)
{
    if (!checkRecordFile(path, kStudentHistoryEntrySize, "historique d'élève"))
        return kFailed;
    // The program reads a student's history as the file "student.class" of the class
    // folder: the file name gives both parts.
    const std::string name = fileNameOf(path);
    // The last dot is the one that splits: "A.B.CM2" is student "A.B" of class "CM2". Names such
    // as "CM2", ".CM2" and "PAUL." are refused, since one part would be missing.
    std::size_t dot = name.rfind('.');
    if (dot == std::string::npos || dot == 0 || dot + 1 == name.size())
        return fail("un historique d'élève se nomme ÉLÈVE.CLASSE : " + path);
    StudentState students;
    students.classPath = joinPath(folderOf(path), name.substr(dot + 1) + ".TCL");
    // The names in the state are ANSI text, while the path stays in the encoding of the command
    // line.
    students.className = utf8ToAnsi(name.substr(dot + 1));
    Student &student = students.studentList.emplace_back();
    setFixedText(student.name, utf8ToAnsi(name.substr(0, dot)));
    // The state owns the student and currentStudent only points to it; both must be in place
    // before loadStudentHistory.
    students.currentStudent = &student;
    if (!loadStudentHistory(students))
        return fail("lecture impossible : " + path);
    long long n = 0;
    for (const StudentHistoryEntry &e : students.studentHistory)
        emit(JsonLine()
                 .number("record", n++)
                 .text("title", fixedText(e.title))
                 .text("number", fixedText(e.number))
                 .number("preparedYear", e.preparedYear)
                 .number("preparedMonth", e.preparedMonth)
                 .number("preparedDay", e.preparedDay)
                 .number("preparedDayOfWeek", e.preparedDayOfWeek)
                 .number("validatedYear", e.validatedYear)
                 .number("validatedMonth", e.validatedMonth)
                 .number("validatedDay", e.validatedDay)
                 .number("validatedDayOfWeek", e.validatedDayOfWeek));
    return kOk;
}

// Reads and prints one record at a time, so the objects before a failing record are already on
// standard output when the error is reported. A count of 0 prints nothing and succeeds.
int dumpHistory(const std::string &path)
{
    if (!checkRecordFile(path, kHistoryRecordSize, "historique des brevets"))
        return kFailed;
    std::uint32_t count = historyRecordCount(path);
    for (std::uint32_t n = 0; n < count; ++n) {
        BrevetHistoryRecord r;
        if (!readHistoryRecordAt(path, n, r))
            return fail("lecture impossible : " + path + ", enregistrement " + std::to_string(n));
        emit(JsonLine()
                 .number("record", n)
                 .text("learningMethods", fixedText(r.learningMethods))
                 .text("validationTests", fixedText(r.validationTests))
                 .text("studentFile", fixedText(r.studentFile))
                 .number("studentEntry", r.studentEntry));
    }
    return kOk;
}

} // namespace

// Checks the command line first, then lets --as win over the extension, and only then chooses the
// reader by extension.
int runDump(const Args &args)
{
    ParsedArgs p;
    std::string error;
    if (!parseArgs(args, { "as" }, false, p, error))
        return usage(error);
    if (p.positional.size() != 1)
        return usage("dump : il faut un seul fichier");
    const std::string &path = p.positional[0];
    // Every path through the body returns, so the first entry decides. The option is needed
    // because a student's history ends in its class name: "PAUL.CM2" has the extension ".cm2",
    // which none of the tests below knows.
    for (const auto &[name, value] : p.options) {
        if (value != "student-history")
            return usage("--as ne connaît que student-history");
        return dumpStudentHistory(path);
    }
    const std::string ext = lowerExtension(path);
    if (ext == ".tvg")
        return dumpCardFile(path);
    if (ext == ".tv0")
        return dumpHistory(path);
    if (ext == ".tmc")
        return dumpOffererBank(path);
    if (ext == ".tcs")
        return dumpClassification(path);
    if (ext == ".tcl")
        return dumpClassFile(path);
    if (ext == ".tgr")
        return dumpGroup(path);
    return fail("extension inconnue : " + path
        + " (.tvg, .tv0, .tmc, .tcs, .tcl, .tgr, ou --as student-history pour un historique d'élève)");
}

} // namespace tav::tool
