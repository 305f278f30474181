#pragma once
// CSV text as spreadsheets write and read it: what a file holds (a CSV text or something
// else), its encoding (UTF-8 with or without a byte order mark, Windows-1252, UTF-16), its
// separator (";", "," or tab), its records and fields, and the writing of fields that a
// spreadsheet opens as text without turning them into numbers, dates or formulas.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tav {

enum class CsvEncoding
{
    Utf8,
    Windows1252,
    Utf16, // little- or big-endian, as the byte order mark says (little-endian without one)
    Utf16Le,
    Utf16Be,
};

// The French name of an encoding ("UTF-8", "Windows-1252", "UTF-16").
std::string csvEncodingName(CsvEncoding encoding);
// An encoding named on a command line: "utf-8", "windows-1252" (or "cp1252"), "utf-16",
// "utf-16le", "utf-16be", in either letter case.
std::optional<CsvEncoding> csvEncodingFromName(std::string_view name);
// A separator named on a command line: ";", ",", "tab" (or a tab character).
std::optional<char> csvSeparatorFromName(std::string_view name);
// The French name of a separator ("point-virgule", "virgule", "tabulation").
std::string csvSeparatorName(char separator);

// What a file holds when it is not a CSV text at all: a spreadsheet's own file, a
// compressed folder, a PDF. The message tells what it is and what to do; nullopt for
// anything else.
std::optional<std::string> recognisedNonCsvFile(std::string_view bytes);

struct DecodedCsv
{
    bool ok = false;
    std::string text; // UTF-8, without byte order mark
    CsvEncoding encoding = CsvEncoding::Utf8;
    bool byteOrderMark = false;
    std::string error; // French, when !ok
};
// Decodes the bytes of a CSV file into UTF-8: the encoding is `forced` when given,
// otherwise found by looking at the bytes (byte order marks, the zero bytes of UTF-16,
// valid UTF-8, then Windows-1252). A file that is none of them, or holds zero bytes or
// control characters a text never holds, is refused ("encodage non reconnu").
DecodedCsv decodeCsvBytes(std::string_view bytes, std::optional<CsvEncoding> forced);

// A first line "sep=X" (which some spreadsheets write) names the separator: answers it and
// removes the line from `text`.
std::optional<char> takeSeparatorLine(std::string &text);
// The separator of a text, found on its first record (rows of settings, whose first field
// `isSettingRow` accepts, skipped): the candidate (";", "," or tab) that splits it into the
// most fields that `isColumnName` accepts, then the one that splits it into the most fields;
// when no candidate splits it, the one found least in the whole text (";" first).
char detectCsvSeparator(std::string_view text, bool (*isColumnName)(std::string_view),
    bool (*isSettingRow)(std::string_view) = nullptr);

struct CsvRecord
{
    std::size_t row = 0; // the spreadsheet's row number of the record, from 1
    std::vector<std::string> fields;
};

struct CsvSyntaxError
{
    std::size_t row = 0;
    std::size_t field = 0; // from 1
    std::string message;
};

// Parses a whole CSV text (RFC 4180 with the given separator): quoted fields may hold the
// separator, quotes ("" for one) and line breaks; LF, CR LF or CR alone end a record; an
// empty last line is no record. Answers false with the first syntax error.
bool parseCsvText(
    std::string_view text, char separator, std::vector<CsvRecord> &records, CsvSyntaxError &error);

// One field written for a spreadsheet: a text that a spreadsheet would read as a number, a
// date, a truth value or a formula ("007", "1E5", "01/02/2024", "=1+1", leading or trailing
// blanks) is written as the formula ="…", whose value is the text itself; then the field
// is quoted when it holds the separator, a quote or a line break. With `keepWholeNumbers`,
// a whole number without leading zero ("0", "42", "2024"), which a spreadsheet reads as a
// number and writes back the same, is written as it is.
std::string csvField(std::string_view utf8, char separator, bool keepWholeNumbers = false);
// Whether a text is a whole number a spreadsheet writes back unchanged: digits, no leading zero.
bool wholeNumber(std::string_view utf8);
// One record: the fields joined by the separator (whole numbers kept), ended by CR LF.
std::string csvLine(const std::vector<std::string> &fields, char separator);
// A field read back: the text of a ="…" formula, any other field as it is. `wasFormula`
// tells which.
std::string csvFieldValue(std::string_view field, bool *wasFormula = nullptr);
// Whether a spreadsheet would read the text as something else than this text.
bool spreadsheetWouldConvert(std::string_view utf8);

// The spreadsheet's name of column n (from 1): A, B, … Z, AA, AB …
std::string spreadsheetColumn(std::size_t n);
// A text read from a file, fit to be shown in a message: control characters replaced and
// at most `limit` characters, with "…" when cut.
std::string shownText(std::string_view utf8, std::size_t limit = 40);
// "1 champ", "2 champs", "0 champ": the French count of a noun (its plural adds "s" unless given).
std::string countText(std::size_t n, std::string_view singular, std::string_view plural = {});

} // namespace tav
