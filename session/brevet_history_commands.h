#pragma once
// The brevet history file of the open card file: the operations of students/brevet_history.h
// on the workspace's card list and path, through its historyBuffer and its progress window.
#include "session/workspace.h"
#include "students/brevet_history.h"

#include <string>

namespace tav {

inline std::string historyFilePath(const Workspace &ws)
{
    return historyFilePath(ws.cards, ws.currentPath);
}
inline bool createHistoryFile(Workspace &ws)
{
    return createHistoryFile(ws.cards, ws.currentPath);
}
// Writes historyBuffer as the record of the current card.
inline int writeHistoryRecord(Workspace &ws)
{
    return writeHistoryRecord(ws.cards, ws.currentPath, ws.historyBuffer);
}
// Reads the record of `card` into historyBuffer.
inline int readHistoryRecord(Workspace &ws, CardRecord &card)
{
    return readHistoryRecord(ws.cards, ws.currentPath, card, ws.historyBuffer);
}
inline int reconcileHistory(Workspace &ws)
{
    return reconcileHistory(ws.cards, ws.currentPath, ws.progress);
}
inline int copyHistoryFile(Workspace &ws, const std::string &oldPath)
{
    return copyHistoryFile(ws.cards, ws.currentPath, oldPath);
}

} // namespace tav
