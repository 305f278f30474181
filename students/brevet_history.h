#pragma once
// The brevet history file beside a card file: one 2017-byte record per card, at the
// card's sequenceNo, read and written through the workspace's historyBuffer.
#include "session/workspace.h"

#include <cstdint>
#include <string>

namespace tav {

// Path of the history file named by the header's historyFileName, in the card file's
// folder (found ignoring letter case when the exact name is absent).
std::string historyFilePath(const Workspace &ws);

bool createHistoryFile(Workspace &ws);
void writeHistoryRecord(Workspace &ws);
int readHistoryRecord(Workspace &ws, CardRecord &card);
int reconcileHistory(Workspace &ws);
void copyHistoryFile(Workspace &ws, const std::string &oldPath);

// Record access by number in a history file. A record beyond the end reads as empty.
std::uint32_t historyRecordCount(const std::string &path); // 0 when the file is missing
bool readHistoryRecordAt(const std::string &path, std::uint32_t n, BrevetHistoryRecord &record);
bool writeHistoryRecordAt(const std::string &path, std::uint32_t n, const BrevetHistoryRecord &record);

} // namespace tav
