/*
 * Lets the user choose the sort keys, writes them into the header and puts the cards in the
 * matching order. Pending edits are committed first, then the dialog works on positions in
 * kSortableFields, which are turned into field numbers for the header. The header must be filled
 * before the rebuild, which takes its keys from there.
 */
#include "session/sort_commands.h"

#include "cards/field_labels.h"
#include "cards/sort_order.h"
#include "session/card_views.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace tav {

void rebuildSortedOrder(Workspace &ws)
{
    rebuildSortedOrder(ws.cards, ws.progress, ws.currentPath);
}

void chooseSortKeys(Workspace &ws)
{
    CardList &list = ws.cards;
    if (!list.header)
        return;
    if (ws.entry.exists)
        commitEdits(ws);

    std::vector<std::string> labels;
    for (int i = 1; i <= static_cast<int>(kSortableFields.size()); ++i)
        labels.emplace_back(fieldLabel(i));
    std::vector<int> selected;
    for (int k = 1; k <= sortKeyCount(*list.header); ++k) {
        auto it = std::find(kSortableFields.begin(), kSortableFields.end(), sortKeyField(*list.header, k));
        if (it != kSortableFields.end())
            selected.push_back(static_cast<int>(it - kSortableFields.begin()));
    }

    // No value leaves the header as it was, while an empty list goes on and clears the keys.
    std::optional<std::vector<int>> chosen = ws.dialogs.runSortKeys(labels, selected);
    if (!chosen)
        return;

    HeaderRecord &header = *list.header;
    header.sortKeys.fill(0);
    std::uint8_t count = 0;
    for (int index : *chosen) {
        // Skipped positions leave no gap: {2, -1, 0} fills slots 0 and 1 and gives a count of 2.
        if (index < 0 || index >= static_cast<int>(kSortableFields.size()) || count >= header.sortKeys.size())
            continue;
        header.sortKeys[count++]
            = static_cast<std::uint8_t>(kSortableFields[static_cast<std::size_t>(index)]);
    }
    header.sortKeyCount = count;

    if (count > 0) {
        ws.platform.setWaitCursor(true);
        rebuildSortedOrder(ws);
        list.fileModified = true;
        ws.platform.setWaitCursor(false);
    } else {
        sortedAsFileOrder(list);
        list.fileModified = true;
    }
    ws.screen.paintRankBox(list.currentLevel > 0 ? list.currentLevel : 0);
}

} // namespace tav
