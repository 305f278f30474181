// Temporary bodies so that the modules calling them link; replaced by the views' logic.
#include "session/card_views.h"

namespace tav {

void toggleDataEntryMode(Workspace &ws)
{
    if (!ws.entry.exists)
        enterDataEntryMode(ws);
    else {
        commitEdits(ws);
        leaveDataEntryMode(ws);
    }
}
void enterDataEntryMode(Workspace &ws)
{
    ws.entry.exists = true;
    ws.screen.showEntryView();
}
void leaveDataEntryMode(Workspace &ws)
{
    ws.entry.exists = false;
    ws.screen.showDisplayView();
}
void refreshEntryView(Workspace &ws) { ws.screen.entryViewChanged(); }
void refreshDisplayView(Workspace &ws) { ws.screen.displayViewChanged(); }
void refreshActiveView(Workspace &ws)
{
    if (ws.entry.exists)
        refreshEntryView(ws);
    else
        refreshDisplayView(ws);
}
void fillComboLists(Workspace &) { }
void clearComboLists(Workspace &ws)
{
    for (auto &l : ws.entry.comboLists)
        l.clear();
}
void rebuildComboList(Workspace &, int) { }
bool commitEdits(Workspace &ws)
{
    bool r = ws.cards.orderDirty;
    ws.cards.orderDirty = false;
    return r;
}
std::vector<std::string> offererNames(const CardRecord &card)
{
    std::vector<std::string> names;
    for (const CardOffererLink *l = card.offererLinks; l && l->card == &card; l = l->next)
        if (l->offerer)
            names.emplace_back(fixedText(l->offerer->name));
    return names;
}

} // namespace tav
