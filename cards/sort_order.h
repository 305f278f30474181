#pragma once
// The sorted order of the cards: key comparison, insertion of one card, renumbering of
// the rank words, rebuilding of the whole order and the sort-key command.
#include "cards/card_list.h"
#include "common/progress.h"

#include <array>
#include <string>

namespace tav {

// The nine sortable fields, in the order the sort dialog offers them (labels 1..9).
inline constexpr std::array<int, 9> kSortableFields = { FieldNumber, FieldClassCode, FieldTitle, FieldIndex1,
    FieldIndex2, FieldIndex3, FieldIndex4, FieldYear, FieldCreator };

// Number of sort keys of a header, at most 9.
int sortKeyCount(const HeaderRecord &header);
// Field number of sort key k (1-based); 0 when the header names no text field there.
int sortKeyField(const HeaderRecord &header, int k);
// Whether field f is one of the header's sort keys.
bool isSortKey(const HeaderRecord &header, int f);

// Compares the upper-cased texts of sort key k (1-based) of two cards byte by byte:
// negative, zero or positive; a text that is a prefix of the other is smaller.
int compareKeys(const CardList &list, const CardRecord &a, const CardRecord &b, int k);
// Inserts a card that is not in the sorted order at its place: with one key before the
// cards of an equal key, with several keys after the cards of equal keys.
void insertSorted(CardList &list, CardRecord *card);
// Takes a card out of the sorted order (nothing happens when it has no sorted neighbour).
void unlinkSorted(CardList &list, CardRecord *card);
// Re-places a card (in the sorted order or not yet) at its place and renumbers the rank
// words: the result of unlinkSorted, insertSorted and renumberRanks, in the one walk that
// inserts. The ranks of the other cards are taken to follow the sorted order already, as
// every change of the order leaves them: the walk renumbers the cards up to the new place,
// then on to the old place, and stops at the first card past both whose ranks are right.
void replaceSorted(CardList &list, CardRecord *card);
// Renumbers the rank words of levels 0..currentLevel along the sorted order.
void renumberRanks(CardList &list);
// Rebuilds the whole order from the sort keys, with the progress window (opened for the
// file at `path`) above 100 cards.
void rebuildSortedOrder(CardList &list, Progress &progress, const std::string &path);
void sortedAsFileOrder(CardList &list);

} // namespace tav
