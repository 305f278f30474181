#pragma once
// The two lists of the classification walk dialogs: list 102 of the levels walked (in the
// order they were walked) and list 103 of the sections that can be chosen next (sorted).
// Each item of list 103 keeps the section's own bytes.
#include "banks/classification_walk.h"

#include <QListWidget>

#include <functional>

namespace tav {

// Both lists, with their labels' texts as accessible names.
QListWidget *makeLevelList(QWidget *parent);
QListWidget *makeSectionList(QWidget *parent);

// Refills both lists from the walk without notifying a change of selection.
void showWalkLists(const SectionWalk &walk, QListWidget *levels, QListWidget *sections);

// Calls `chosen(row, sectionText)` when the user changes the selection of list 103, and
// `levelChosen(row)` when the user changes the selection of list 102.
void onWalkChoices(QListWidget *levels, QListWidget *sections, QObject *context,
    std::function<void(int row, std::string_view sectionText)> chosen,
    std::function<void(int row)> levelChosen);

} // namespace tav
