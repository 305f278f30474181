/*
 * Checks class and student names given in UTF-8, and builds the two kinds of fixed-size record
 * files. Each check converts the name to Windows-1252 before measuring it and hands that form
 * back, which is the form writeClassFile expects. The writers encode record after record into one
 * buffer and leave the replacement of the file, and the message on failure, to writeFile.
 */
#include "tools/student_files.h"

#include "cards/card_record.h"
#include "common/file_lookup.h"
#include "students/classes.h"
#include "tools/tool_support.h"

namespace tav::tool {

std::optional<std::string> classNameOf(const std::string &classFilePath, std::string &error)
{
    std::string base = baseNameOf(classFilePath);
    std::optional<std::string> ansi = toAnsi(base);
    if (!ansi || ansi->empty() || ansi->size() > kMaxClassNameLength || !isPlainFileName(base)) {
        error = "le nom de la classe « " + base
            + " » doit avoir de 1 à 3 caractères : il sert d'extension aux fichiers des élèves";
        return std::nullopt;
    }
    return ansi;
}

std::optional<std::string> studentNameOf(const std::string &name, std::string &error)
{
    std::optional<std::string> ansi = toAnsi(name);
    if (!ansi) {
        error = "le nom « " + name + " » contient un caractère que Tavorne ne sait pas écrire";
        return std::nullopt;
    }
    if (ansi->empty()) {
        error = "un nom d'élève est vide";
        return std::nullopt;
    }
    // Windows-1252 has one byte per character, so size() counts characters: "Zoé" takes 4 bytes in
    // UTF-8 but counts 3 here.
    if (ansi->size() > 8) {
        error = "le nom « " + name + " » a plus de 8 caractères (" + std::to_string(utf8Length(name)) + ")";
        return std::nullopt;
    }
    // The name is the first part of the student's history file name: it may not name a folder.
    if (name.find_first_of("/\\:") != std::string::npos || name == "." || name == "..") {
        error = "le nom « " + name + " » ne peut pas servir de nom de fichier";
        return std::nullopt;
    }
    return ansi;
}

bool writeClassFile(const std::string &path, const std::vector<std::string> &ansiNames)
{
    // The position of a name in the list is the position of its record. An empty list gives a file
    // of 0 bytes.
    std::vector<std::uint8_t> bytes;
    for (const std::string &n : ansiNames) {
        Student s;
        setFixedText(s.name, n);
        auto r = encodeStudent(s);
        bytes.insert(bytes.end(), r.begin(), r.end());
    }
    return writeFile(path, bytes);
}

bool writeStudentHistoryFile(const std::string &path, const std::vector<StudentHistoryEntry> &entries)
{
    std::vector<std::uint8_t> bytes;
    for (const StudentHistoryEntry &e : entries) {
        auto r = encodeStudentHistoryEntry(e);
        bytes.insert(bytes.end(), r.begin(), r.end());
    }
    return writeFile(path, bytes);
}

} // namespace tav::tool
