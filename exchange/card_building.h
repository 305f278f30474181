#pragma once
// Building a new card file in memory from texts (a CSV import, the demo): the header of a
// new file, the cards in order with their sequence numbers and automatic inventory numbers,
// the file's offerers and the card-offerer links, and then the invariants of a card list
// (sorted order and ranks, one listed flag per distinct value, class marks).
#include "banks/classification_records.h"
#include "cards/card_list.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace tav {

// One card to build: its 13 texts (Windows-1252, index 1..13) and its offerers in order,
// and what a card file holds of it besides: its brevet count, the entry of its preparation
// in the student's history file and its sequence number (the record of its history).
struct CardTexts
{
    std::array<std::string, kFieldCount + 1> fields;
    std::vector<std::string> offerers;
    std::size_t line = 0; // where it comes from, for messages
    std::uint16_t brevetCount = 0;
    std::uint16_t studentEntry = 0;
    std::optional<std::uint16_t> sequenceNo; // the next number after the previous card's when absent
    bool numberAsGiven = false; // the inventory number is stored as it is, never normalised
};

// Checks the texts of a card: each fits its field, no line break, no offerer named twice,
// offerer names of 1..30 characters. Answers the message of the first fault.
std::optional<std::string> checkCardTexts(const CardTexts &texts);

// Fills `list` (emptied first) with a header as a new card file's and one card per entry,
// in order: the sequence numbers given, or 0, 1, ... (one more than the previous card's), the
// automatic number where `number` is empty (any other number follows the inventory-number
// rule unless `numberAsGiven`), the file's offerers in order of first use and
// one link per (card, offerer). The history file name is the card file's base name + ".tv0".
void buildCardList(CardList &list, const std::vector<CardTexts> &cards, const std::string &cardFilePath);

// The classification settings applied to a new file: the header's class colours and the
// class codes (the 16 smallest one-character codes, in increasing order), the cards' marks.
void applyClassification(CardList &list, const ClassificationBank &bank);

// Puts the cards in the sorted order of the header's keys (file order without keys),
// numbers the ranks of level 0, gives each distinct value of fields 6..13 one listed flag
// (the first card holding it in file order) and numbers the records and links as a save does.
void finishCardList(CardList &list);

// The base name of a card file must leave room for its history file name (".tv0" added,
// 12 characters at most). nullopt when it fits, else the message.
std::optional<std::string> checkCardFileName(const std::string &cardFilePath);

} // namespace tav
