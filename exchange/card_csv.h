#pragma once
// The cards of a card file as a CSV table for a spreadsheet, and back: the export writes
// the settings of the card file (sort keys, bank names, class colours and codes, label
// sizes) as a few rows above the column header, then one row per card in sorted order with
// its 13 fields, its offerers, its two complementary texts, its brevet count, the entry of
// its preparation and its sequence number; the import reads such a table (or any table
// naming some of these columns), checks every value against the rules the card views
// keep, and builds a new card file with its history records. Both the command-line tool
// and the window program use it.
#include "cards/card_list.h"
#include "exchange/card_building.h"
#include "exchange/csv_text.h"
#include "students/brevet_history_record.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tav {

struct CsvExportOptions
{
    char separator = ';';
    CsvEncoding encoding = CsvEncoding::Utf8; // UTF-8 or Windows-1252
    bool byteOrderMark = true; // UTF-8 only
};

struct CsvExport
{
    std::string bytes; // the whole file
    std::size_t cards = 0;
    std::vector<std::string> warnings; // French
};

// The table of `cards` (in the order given) of the card list, with the texts and
// preparations of the history file at `historyPath` (empty or missing: none).
CsvExport exportCardsCsv(const CardList &list, const std::vector<const CardRecord *> &cards,
    const std::string &historyPath, const CsvExportOptions &options);
// Every card in sorted order.
std::vector<const CardRecord *> sortedCards(const CardList &list);
// The cards of selection level `level` in sorted order.
std::vector<const CardRecord *> levelCards(const CardList &list, int level);

struct CsvImportOptions
{
    std::optional<char> separator; // found in the file when absent
    std::optional<CsvEncoding> encoding; // found in the file when absent
};

struct CsvImport
{
    bool ok = false;
    // Each refused value, "ligne N : … (colonne C)", or a fault of the whole file.
    std::vector<std::string> errors;
    std::vector<std::string> warnings;
    CardList list; // the new card file, when ok
    std::vector<BrevetHistoryRecord> history; // its history records, by sequence number
    std::size_t offerers = 0;
    std::size_t texts = 0; // non-empty complementary texts
    std::size_t preparations = 0; // cards whose brevet a student prepares
    std::size_t blankRows = 0;
    CsvEncoding encoding = CsvEncoding::Utf8;
    char separator = ';';
};

// Reads a CSV file's bytes into a new card file to be written at `cardFilePath`. When the
// table carries no class settings, the classification bank "stdclass.tcs" of that folder
// (when there is one) gives the class colours, codes and marks.
CsvImport importCardsCsv(
    std::string_view bytes, const std::string &cardFilePath, const CsvImportOptions &options);

// The cards of a CSV text read without settings rows or checks beyond those of the texts'
// sizes, for the demo's own sources: one CardTexts per row. Answers the first fault, or nullopt.
std::optional<std::string> readCardRows(std::string_view text, std::vector<CardTexts> &cards);

// The report of an import for the user: the faults (at most `shown`, then "… et N autres
// erreurs"), or what was imported.
std::string importReport(const CsvImport &import, std::size_t shown);
// "61 fiches, 5 offreurs et 8 textes importés".
std::string importSummary(const CsvImport &import);

// Writes a new card file, its two companions and its history file (one record per sequence
// number up to the last card's: `history[n]` when given, else an empty record); none of
// them may exist. On failure nothing is left behind and `error` says what failed.
bool writeNewCardFiles(const std::string &path, CardList &list,
    const std::vector<BrevetHistoryRecord> &history, std::string &error);
// The files writeNewCardFiles writes for a card file: the card file, its two companions and its history.
std::vector<std::string> newCardFilePaths(const std::string &path);

} // namespace tav
