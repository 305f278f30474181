#pragma once
// The data-entry view as data: the texts of its six edits and seven combo boxes (in
// Windows-1252), their modified flags, the lists of the combo boxes and the offerers list.
// The Qt view mirrors it; commitEdits reads it.
#include <array>
#include <string>
#include <vector>

namespace tav {

struct EntryViewModel
{
    bool exists = false;
    std::array<std::string, 7> edits; // 1..6: fields 1..6 (edits 501..506)
    std::array<bool, 7> editModified {}; // 1..6
    std::array<std::string, 8> combos; // 1..7: edit parts of combos 601..607 (fields 7..13)
    std::array<bool, 8> comboModified {}; // 1..7
    std::array<std::vector<std::string>, 8> comboLists; // 1..7: list entries, in the order added
    std::vector<std::string> offerers; // list 900
    // 1..6 for edit 501..506, 101..107 for combo 601..607 last used, 0 otherwise.
    int currentControl = 0;

    void clearModified()
    {
        editModified.fill(false);
        comboModified.fill(false);
    }
};

} // namespace tav
