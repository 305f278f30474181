// Temporary bodies so that the modules calling them link; replaced by the history file.
#include "students/brevet_history.h"

namespace tav {

std::string historyFilePath(const Workspace &) { return {}; }
bool createHistoryFile(Workspace &) { return false; }
void writeHistoryRecord(Workspace &) { }
int readHistoryRecord(Workspace &, CardRecord &) { return 1; }
int reconcileHistory(Workspace &) { return 1; }
void copyHistoryFile(Workspace &, const std::string &) { }
std::uint32_t historyRecordCount(const std::string &) { return 0; }
bool readHistoryRecordAt(const std::string &, std::uint32_t, BrevetHistoryRecord &) { return false; }
bool writeHistoryRecordAt(const std::string &, std::uint32_t, const BrevetHistoryRecord &) { return false; }

} // namespace tav
