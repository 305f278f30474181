#pragma once
// The card file as the tool reads and writes it, through the core library's card file
// reader and writer: a card file with its two companions and its brevet history file.
#include "cards/card_list.h"
#include "students/brevet_history_record.h"

#include <string>
#include <vector>

namespace tav::tool {

// Loads a card file and its companions, the sorted order rebuilt from the saved ranks.
// Prints the message and answers false when the file is missing, malformed or unreadable.
bool loadCardFile(const std::string &path, CardList &list);

// Writes a new card file, its two companions and its brevet history file (named by the
// header; one record per sequence number: `history[n]` when given, else an empty record).
// Prints the message and answers false on failure.
bool writeNewCardFile(
    const std::string &path, CardList &list, const std::vector<BrevetHistoryRecord> &history);

// A companion's path: the card file's path with its last character replaced.
std::string companionPath(const std::string &cardFilePath, char last);
// The path of a card file's brevet history file (the card file's last character replaced by "0").
std::string historyPathOf(const std::string &cardFilePath);

// dump of a card file: the header, the cards, then the records of the two companions.
int dumpCardFile(const std::string &path);

} // namespace tav::tool
