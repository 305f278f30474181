#pragma once
// What the logic asks of the main window's screen: the status boxes, the card views,
// the window title and the selection indicator. The main window implements it; tests
// use a recording fake.
#include <string>

namespace tav {

class Screen
{
public:
    virtual ~Screen() = default;

    virtual void paintRankBox(int level) = 0;
    virtual void paintTotalBox() = 0;
    virtual void paintSelectionBox() = 0;
    virtual void paintClassBox() = 0;
    virtual void paintStudentBox() = 0;

    virtual void setWindowTitle(const std::string &title) = 0;
    // The indicator shows whether a selection is active; called after a search or a cancellation.
    virtual void invalidateSelectionIndicator() = 0;

    // The data-entry view is created or destroyed; the display view takes the other place.
    virtual void showEntryView() = 0;
    virtual void showDisplayView() = 0;
    // The entry model changed (texts, lists, modified flags): the entry view reloads its controls.
    virtual void entryViewChanged() = 0;
    // The display view reloads fields 1..13 and the offerers of the current card.
    virtual void displayViewChanged() = 0;
    // Shows or hides the control of the Niveau field in the view that exists.
    virtual void setLevelFieldVisible(bool visible) = 0;
};

} // namespace tav
