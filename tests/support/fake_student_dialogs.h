#pragma once
// Scripted dialogs of classes and students for tests.
#include "students/student_dialogs.h"

#include <deque>
#include <string>
#include <vector>

namespace tav::test {

class FakeStudentDialogs : public StudentDialogs
{
public:
    // Texts typed into "Elève courant" and confirmed with OK, one after the other, while
    // the logic refuses them; an empty queue then cancels.
    std::deque<std::string> typedNames;
    // The names each run of "Elève courant" offered, and how many OK presses it took.
    std::vector<std::vector<std::string>> offeredNames;
    int okPresses = 0;
    // What each run of "Historique des élèves" showed.
    std::vector<StudentHistoryView> historyViews;

    bool runChooseStudent(const std::vector<std::string> &names,
        const std::function<bool(const std::string &)> &choose) override
    {
        offeredNames.push_back(names);
        while (!typedNames.empty()) {
            std::string text = typedNames.front();
            typedNames.pop_front();
            ++okPresses;
            if (choose(text))
                return true;
        }
        return false;
    }

    void runStudentHistory(const StudentHistoryView &view) override { historyViews.push_back(view); }
};

} // namespace tav::test
