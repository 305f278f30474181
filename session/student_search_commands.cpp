/*
 * Narrows the current level to the cards obtained by one student, or by the students of one class.
 * searchByStudent gathers the choices from the cards of the level and opens the dialog, prefilled
 * from the modified history group; a submitted form goes to attempt, which refuses unlisted text,
 * adds a history entry and numbers the new level. Both lists come from the same card field, a
 * class being the part after the first dot.
 */
#include "session/student_search_commands.h"

#include "search/choice_list.h"
#include "search/selection.h"
#include "session/selection_commands.h"

#include <string_view>

namespace tav {
namespace {

constexpr const char *kCaption = "Recherche sur Breveté";
constexpr std::size_t kTextLength = 60;

// The class part of a student text: what follows its first ".", or nothing without one.
bool classPart(std::string_view studentText, std::string_view &part)
{
    // With 12.ABC.X the part is ABC.X, and a text ending in its only dot gives an empty part but
    // still answers true.
    const std::size_t dot = studentText.find('.');
    if (dot == std::string_view::npos)
        return false;
    part = studentText.substr(dot + 1);
    return true;
}

StudentSearchForm initialForm(const Workspace &ws)
{
    StudentSearchForm form;
    for (const SearchHistoryEntry *e : modifiedGroupEntries(ws)) {
        if (e->kind == kind::Student) {
            form.student = fixedText(e->valueText);
        } else if (e->kind == kind::Class) {
            form.className = fixedText(e->valueText);
            form.byStudent = false;
        }
    }
    return form;
}

AttemptOutcome attempt(
    Workspace &ws, const ChoiceList &students, const ChoiceList &classes, const StudentSearchForm &form)
{
    const bool byStudent = form.byStudent;
    const std::string_view text
        = std::string_view(byStudent ? form.student : form.className).substr(0, kTextLength);
    if (!(byStudent ? students : classes).isListed(text))
        return AttemptOutcome::Incomplete;
    // The group exists before the outcome is known, so it is handed to settleAttempt together with
    // the count.
    const auto group
        = appendGroup(ws, { makeHistoryEntry(ws, byStudent ? kind::Student : kind::Class, "=", text) });
    const std::uint32_t n = numberNewLevel(ws, [byStudent, text](const CardRecord &c) {
        const std::string_view studentText = fieldView(c, FieldObtainedBy);
        if (byStudent)
            return studentText == text;
        std::string_view part;
        return classPart(studentText, part) && part == text;
    });
    return settleAttempt(ws, n, kCaption, group);
}

} // namespace

void searchByStudent(Workspace &ws)
{
    searchCommand(ws, [&ws] {
        ChoiceList students;
        ChoiceList classes;
        const int level = ws.cards.currentLevel;
        for (const CardRecord *c : ws.cards.sorted()) {
            if (!inLevel(*c, level))
                continue;
            const std::string_view studentText = fieldView(*c, FieldObtainedBy);
            // A student already listed had its class added at that time, so both steps can be
            // skipped.
            if (studentText.empty() || students.isListed(studentText))
                continue;
            students.addIfAbsent(studentText);
            std::string_view part;
            if (classPart(studentText, part))
                classes.addIfAbsent(part);
        }
        return ws.searchDialogs.runStudentSearch(students.entries(), classes.entries(), initialForm(ws),
            [&](const StudentSearchForm &form) { return attempt(ws, students, classes, form); });
    });
}

} // namespace tav
