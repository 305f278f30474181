/*
 * Converts card files to CSV tables and back. An exported table holds rows of settings, a row of
 * column names and one row per card, and the import reads that same layout. Bytes are decoded,
 * then `readHeader`, `readCards` and `readSettings` fill card texts, history records and a header,
 * while one `Reader` gathers the errors so that a single run reports many. The card list is built
 * when no error remains, through `buildCardList`, the class marks and `finishCardList`, and then
 * put in its sorted order. `writeNewCardFiles` stores the outcome on disk.
 */
#include "exchange/card_csv.h"

#include "banks/classification_records.h"
#include "cards/availability.h"
#include "cards/card_file.h"
#include "cards/field_labels.h"
#include "cards/sort_order.h"
#include "common/ansi.h"
#include "common/file_lookup.h"
#include "common/safe_file.h"
#include "common/services.h"
#include "students/brevet_history.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <set>
#include <unordered_map>

namespace tav {
namespace {

// The columns of the table besides the 13 fields (which are columns 1..13).
enum Column
{
    // Numbered right after the 13 fields, so that a column number up to `kFieldCount` is also a
    // field number. Number 0 is left for "no column", which is why arrays indexed by column have
    // `ColumnCount` + 1 entries.
    ColumnOfferers = 14,
    ColumnLearningMethods,
    ColumnValidationTests,
    ColumnBrevetCount,
    ColumnStudentEntry,
    ColumnSequence,
    ColumnCount = ColumnSequence, // the last column
};

// String-table entry of each field's label, by field number.
constexpr int kLabelOfField[kFieldCount + 1] = { 0, 1, 2, 3, 12, 14, 13, 4, 5, 6, 7, 9, 11, 8 };

// A field's column name: its label without the colon and the blanks before it (UTF-8).
std::string fieldColumnName(int field)
{
    // The colon goes first and then the blanks before it: "Cote :" becomes "Cote". Export and
    // import both take their names from here, so they agree.
    std::string label = fieldLabel(kLabelOfField[field]);
    if (!label.empty() && label.back() == ':')
        label.pop_back();
    while (!label.empty() && label.back() == ' ')
        label.pop_back();
    return label;
}

const std::vector<std::string> &columnNames()
{
    // Built on the first call and kept, so references to the names stay valid for the whole run.
    // The index is the column number and entry 0 stays empty.
    static const std::vector<std::string> names = [] {
        std::vector<std::string> n(ColumnCount + 1);
        for (int f = 1; f <= kFieldCount; ++f)
            n[static_cast<std::size_t>(f)] = fieldColumnName(f);
        n[ColumnOfferers] = "Offreurs";
        n[ColumnLearningMethods] = "Modalités d'apprentissages";
        n[ColumnValidationTests] = "Epreuves validant le brevet";
        n[ColumnBrevetCount] = "Nombre de brevets";
        n[ColumnStudentEntry] = "Entrée de l'élève";
        n[ColumnSequence] = "Séquence";
        return n;
    }();
    return names;
}

int columnOf(std::string_view name)
{
    // The match is exact, accents and case included. The search starts at 1 so that an empty name
    // answers 0 instead of matching the empty entry.
    const auto &names = columnNames();
    for (std::size_t c = 1; c < names.size(); ++c)
        if (names[c] == name)
            return static_cast<int>(c);
    return 0;
}

// The rows of settings above the column header: their first field names the setting.
const char *const kSortKeysRow = "Classement";
const char *const kClassificationRow = "Banque de classification";
const char *const kOfferersBankRow = "Banque des offreurs";
const char *const kHistoryRow = "Historique";
const char *const kMarkCharRow = "Caractère de la classe dans la Cote";
const char *const kMarkKindRow = "Marque des classes";
const char *const kClassCodesRow = "Codes des classes";
const char *const kClassColorsRow = "Couleurs des classes";
const char *const kLabelsRow = "Étiquettes";
// Every setting name must be listed here: `readHeader` takes the first row whose name is not in
// this list for the row of column names.
const std::vector<std::string> kSettingRows = { kSortKeysRow, kClassificationRow, kOfferersBankRow,
    kHistoryRow, kMarkCharRow, kMarkKindRow, kClassCodesRow, kClassColorsRow, kLabelsRow };

bool isSettingRow(std::string_view name)
{
    return std::find(kSettingRows.begin(), kSettingRows.end(), name) != kSettingRows.end();
}

bool isColumnName(std::string_view name)
{
    return columnOf(name) != 0;
}

std::string colourText(std::uint32_t c)
{
    // The lowest byte is written first: 0x00332211 gives "#112233". A highest byte that is not
    // zero adds a fourth pair, 0x44332211 giving "#11223344", so `colourValue` can restore the
    // whole value.
    char buf[16];
    if (c >> 24)
        std::snprintf(
            buf, sizeof buf, "#%02X%02X%02X%02X", c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF, c >> 24);
    else
        std::snprintf(buf, sizeof buf, "#%02X%02X%02X", c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
    return buf;
}

std::optional<std::uint32_t> colourValue(std::string_view t)
{
    // Three or four pairs of digits after the "#"; any other length is refused before a digit is
    // read.
    if ((t.size() != 7 && t.size() != 9) || t[0] != '#')
        return std::nullopt;
    std::uint32_t v[4] = { 0, 0, 0, 0 };
    for (std::size_t i = 1; i < t.size(); ++i) {
        const char c = t[i];
        int d;
        if (c >= '0' && c <= '9')
            d = c - '0';
        else if (c >= 'a' && c <= 'f')
            d = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            d = c - 'A' + 10;
        else
            return std::nullopt;
        // Two digits share one entry, characters 1 and 2 going to `v[0]`, 3 and 4 to `v[1]`.
        // "#112233" gives 0x11, 0x22, 0x33 and 0, put together as 0x00332211.
        v[(i - 1) / 2] = v[(i - 1) / 2] << 4 | static_cast<std::uint32_t>(d);
    }
    return v[0] | v[1] << 8 | v[2] << 16 | v[3] << 24;
}

// A whole decimal number of at most `max`; nullopt for anything else.
std::optional<std::uint32_t> decimal(std::string_view t, std::uint32_t max)
{
    // Nine digits make at most 999999999, which fits 32 bits, so the sum below cannot overflow.
    // Leading zeros count towards the nine.
    if (t.empty() || t.size() > 9)
        return std::nullopt;
    std::uint32_t n = 0;
    for (char c : t) {
        if (c < '0' || c > '9')
            return std::nullopt;
        n = n * 10 + static_cast<std::uint32_t>(c - '0');
    }
    if (n > max)
        return std::nullopt;
    return n;
}

// True for an empty text as well; callers that need at least one digit test for that themselves.
bool allDigits(std::string_view t)
{
    return std::all_of(t.begin(), t.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Record texts keep their lines separated by CR LF; a spreadsheet gives them back with LF.
std::string recordLines(std::string_view text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A CR LF pair, a lone CR and a lone LF each become one CR LF: the LF of a pair is skipped
        // so that it does not add a second line.
        if (text[i] == '\r') {
            out += "\r\n";
            if (i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
        } else if (text[i] == '\n') {
            out += "\r\n";
        } else {
            out += text[i];
        }
    }
    return out;
}

// A record text as a cell: its lines separated by LF, as spreadsheets keep them in a cell.
std::string cellLines(std::string_view text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Drops a CR that stands before an LF; a lone CR is kept.
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            continue;
        out += text[i];
    }
    return out;
}

// Whether a student's history file name is a plain file name: no folder, not "." or "..".
bool plainFileName(std::string_view name)
{
    // An empty name is refused too, so a caller that accepts an empty value must test it first.
    return !name.empty() && name.find_first_of("/\\:") == std::string_view::npos && name != "."
        && name != "..";
}

// ---------------------------------------------------------------- reading the table

struct Table
{
    // `settings` points into this vector, so it must not grow or move once `readHeader` has filled
    // the map.
    std::vector<CsvRecord> records;
    // The cards start at the record after this one.
    std::size_t headerIndex = 0;
    std::vector<int> columns; // per field of the header: its column (0: unnamed, ignored)
    std::map<std::string, const CsvRecord *> settings;
    // Tells an absent column from one with empty cells, which `readRow` needs for its default
    // values.
    bool found[ColumnCount + 1] = {};
};

struct Reader
{
    // Grows through the whole import. `readRow` compares its size before and after to learn
    // whether a row failed.
    std::vector<std::string> errors;

    void error(std::size_t row, const std::string &message)
    {
        errors.push_back("ligne " + std::to_string(row) + " : " + message);
    }
    // `field` counts from 1, so callers holding an index pass it plus one.
    void error(std::size_t row, std::size_t field, const std::string &message)
    {
        errors.push_back(
            "ligne " + std::to_string(row) + " : " + message + " (colonne " + spreadsheetColumn(field) + ")");
    }
};

// The value of a field: the text of a ="…" formula, in Windows-1252; nullopt (with the
// error) when a character has no Windows-1252 form.
std::optional<std::string> ansiValue(
    Reader &r, std::size_t row, std::size_t field, std::string_view raw, bool *formula = nullptr)
{
    const std::string utf8 = csvFieldValue(raw, formula);
    std::string ansi = utf8ToAnsi(utf8);
    // A character lost in the conversion makes the text differ when converted back; comparing the
    // two finds it without a table of allowed characters.
    if (ansiToUtf8(ansi) != utf8) {
        r.error(row, field, "caractère que Tavorne ne sait pas écrire : « " + shownText(utf8) + " »");
        return std::nullopt;
    }
    return ansi;
}

bool readHeader(Reader &r, std::string_view text, char separator, Table &t)
{
    CsvSyntaxError syntax;
    // A syntax error ends the reading with its own message, before any row is looked at.
    if (!parseCsvText(text, separator, t.records, syntax)) {
        r.error(syntax.row, syntax.field, syntax.message);
        return false;
    }
    // Also true for a record without fields, so the rows that get past this test have a first
    // field to read.
    auto blank = [](const CsvRecord &rec) {
        return std::all_of(
            rec.fields.begin(), rec.fields.end(), [](const std::string &f) { return f.empty(); });
    };
    std::size_t i = 0;
    for (; i < t.records.size(); ++i) {
        const CsvRecord &rec = t.records[i];
        if (blank(rec))
            continue;
        const std::string first = csvFieldValue(rec.fields[0]);
        if (!isSettingRow(first))
            break;
        // When a setting appears twice, the later row replaces the earlier one.
        t.settings[first] = &rec;
    }
    // The loop ran out of rows, having met nothing but blank rows and settings.
    if (i == t.records.size()) {
        r.errors.push_back("pas de ligne d'en-tête : la première ligne nomme les colonnes (Numéro, Cote, "
                           "Intitulé…)");
        return false;
    }
    t.headerIndex = i;
    const CsvRecord &header = t.records[i];
    // Separators left at the end of the header are not columns: "Cote;Intitulé;;" has two named
    // columns. An empty name between two others still counts and keeps the later ones in place.
    std::size_t named = header.fields.size();
    while (named > 0 && header.fields[named - 1].empty())
        --named;
    // Faults in names are gathered over the whole header, so that the user sees all of them at
    // once.
    bool ok = true;
    for (std::size_t f = 0; f < header.fields.size(); ++f) {
        const std::string name = csvFieldValue(header.fields[f]);
        int column = 0;
        if (!name.empty()) {
            column = columnOf(name);
            if (column == 0) {
                r.error(header.row, f + 1, "colonne inconnue : « " + shownText(name) + " »");
                ok = false;
            } else if (t.found[column]) {
                r.error(header.row, f + 1, "colonne donnée deux fois : « " + name + " »");
                ok = false;
            }
            t.found[column] = true;
        }
        t.columns.push_back(f < named ? column : -1);
    }
    // Cuts the entries past the last named column; the length is then the number of fields
    // `readRow` expects.
    t.columns.resize(named);
    if (!ok)
        return false;
    // Tested once the names are known to be good; otherwise a misspelt "Cote" would be reported
    // both as unknown and as absent.
    for (int needed : { static_cast<int>(FieldClassCode), static_cast<int>(FieldTitle) })
        if (!t.found[needed]) {
            r.error(header.row,
                "colonne « " + columnNames()[static_cast<std::size_t>(needed)]
                    + " » absente : l'en-tête doit nommer au moins « Cote » et « Intitulé »");
            ok = false;
        }
    return ok;
}

// One row of cards: its values checked and stored in `card`, `history`. False when refused.
bool readRow(Reader &r, const Table &t, const CsvRecord &rec, CardTexts &card, BrevetHistoryRecord &history)
{
    const std::size_t before = r.errors.size();
    const std::size_t columns = t.columns.size();
    // Every column is read by its index below, so a short row is refused before the loop.
    if (rec.fields.size() < columns) {
        r.error(rec.row, countText(rec.fields.size(), "champ") + " au lieu de " + std::to_string(columns));
        return false;
    }
    // Extra cells are let through while they are empty, as a spreadsheet may pad its rows.
    for (std::size_t f = columns; f < rec.fields.size(); ++f)
        if (!rec.fields[f].empty()) {
            r.error(
                rec.row, countText(rec.fields.size(), "champ") + " au lieu de " + std::to_string(columns));
            return false;
        }
    card.line = rec.row;
    // Defaults for a table without these columns. A column that is present overrides them: an
    // empty "Nombre" stays empty, and an empty availability is refused.
    card.fields[FieldAvailability] = kAvailable;
    if (!t.found[FieldCount])
        card.fields[FieldCount] = "1";
    bool numberFormula = false;
    // Positions counted from 1 for the messages after the loop; 0 means that the table has no such
    // column.
    std::size_t availabilityField = 0, studentField = 0;

    for (std::size_t f = 0; f < columns; ++f) {
        const int column = t.columns[f];
        const std::size_t at = f + 1;
        // A value under an empty column name has nowhere to go, so it is an error rather than a
        // silent loss.
        if (column <= 0) {
            if (column == 0 && !rec.fields[f].empty())
                r.error(rec.row, at, "valeur dans une colonne sans nom");
            continue;
        }
        bool formula = false;
        std::optional<std::string> value = ansiValue(r, rec.row, at, rec.fields[f], &formula);
        // The error is already recorded; the other cells are still read so that their faults show
        // in the same run.
        if (!value)
            continue;
        std::string &v = *value;
        const std::string &name = columnNames()[static_cast<std::size_t>(column)];
        if (v.find('\0') != std::string::npos) {
            r.error(rec.row, at,
                column == ColumnOfferers ? std::string("un nom d'offreur contient un caractère nul")
                                         : "le champ « " + name + " » contient un caractère nul");
            continue;
        }
        if (column <= kFieldCount) {
            // Trailing blanks go, as the card views drop them when an edit is stored; the
            // availability "préparé " keeps its own.
            if (column != FieldAvailability)
                trimRight(v);
            if (v.find_first_of("\r\n") != std::string::npos) {
                r.error(rec.row, at, "le champ « " + name + " » contient un retour à la ligne");
                continue;
            }
            // Measured after trimming, so trailing blanks do not count against the limit for the
            // trimmed fields, and in Windows-1252, where a byte is a character.
            if (v.size() > fieldSize(column) - 1u) {
                r.error(rec.row, at,
                    "le champ « " + name + " » a plus de " + std::to_string(fieldSize(column) - 1)
                        + " caractères");
                continue;
            }
            // In this switch `break` leads to the storing of the value below, while `continue`
            // moves on to the next cell and leaves the value out.
            switch (column) {
            case FieldNumber:
                numberFormula = formula;
                break;
            case FieldCount:
                // An empty cell passes this test and is stored empty.
                if (!allDigits(v)) {
                    r.error(rec.row, at,
                        "« " + ansiToUtf8(v) + " » n'est pas un nombre (« Nombre » : de 0 à 999)");
                    continue;
                }
                break;
            case FieldAvailability: {
                // "préparé " ends with a blank that a spreadsheet may drop.
                std::string trimmed = v;
                trimRight(trimmed);
                // The comparison is made without blanks, then the stored constant with its final
                // blank is put back, because later tests compare the exact text.
                v = trimmed == "pr\xE9par\xE9" ? std::string(kAvailablePrepared) : trimmed;
                if (v != kAvailable && v != kUnavailable && v != kAvailablePrepared
                    && v != kAvailableBrevete) {
                    r.error(rec.row, at,
                        "disponibilité « " + ansiToUtf8(v)
                            + " » inconnue : « disponible », « indisponible », « préparé » ou « breveté »");
                    continue;
                }
                availabilityField = at;
                break;
            }
            case FieldObtainedBy:
                studentField = at;
                // An empty cell means no student. Otherwise the name needs a dot: "NOM.3A" passes,
                // "NOM" and "X/NOM.3A" do not.
                if (!v.empty() && (!plainFileName(v) || v.find('.') == std::string::npos)) {
                    r.error(rec.row, at,
                        "« " + ansiToUtf8(v)
                            + " » n'est pas le nom du fichier d'un élève (NOM.CLASSE, sans dossier)");
                    continue;
                }
                break;
            case FieldYear:
                if (!v.empty() && (v.size() != 4 || !allDigits(v))) {
                    r.error(rec.row, at, "« " + ansiToUtf8(v) + " » n'est pas une année de quatre chiffres");
                    continue;
                }
                break;
            default:
                break;
            }
            card.fields[static_cast<std::size_t>(column)] = v;
            continue;
        }
        // These columns are no card fields; here `break` merely ends the switch and the loop goes
        // on.
        switch (column) {
        case ColumnOfferers: {
            // "A; B; C": the names around the semicolons, without their blanks.
            auto trim = [](std::string s) {
                // A text of blanks has no first character to keep and gives an empty name. Once
                // one is found, the search from the end finds one too.
                std::size_t a = s.find_first_not_of(' ');
                if (a == std::string::npos)
                    return std::string();
                return s.substr(a, s.find_last_not_of(' ') - a + 1);
            };
            // An empty cell means no offerer; splitting it would yield one empty name, which is
            // refused below.
            if (trim(v).empty())
                break;
            for (std::size_t start = 0;;) {
                // "A; B" gives A and B. "A; B;" gives a third, empty name, which `checkCardTexts`
                // refuses.
                const std::size_t semi = v.find(';', start);
                card.offerers.push_back(
                    trim(v.substr(start, semi == std::string::npos ? semi : semi - start)));
                if (semi == std::string::npos)
                    break;
                start = semi + 1;
            }
            // A card with nothing but offerers, so that the shared check tests the names and finds
            // no fault in the empty fields.
            CardTexts only;
            only.offerers = card.offerers;
            if (std::optional<std::string> fault = checkCardTexts(only))
                r.error(rec.row, at, *fault);
            break;
        }
        case ColumnLearningMethods:
        case ColumnValidationTests: {
            // The limit applies to the text as stored, where each line break takes two characters
            // even if the cell had one.
            const std::string lines = recordLines(v);
            if (lines.size() > 1000) {
                r.error(rec.row, at, "le texte « " + name + " » a plus de 1000 caractères");
                break;
            }
            setFixedText(
                column == ColumnLearningMethods ? history.learningMethods : history.validationTests, lines);
            break;
        }
        case ColumnBrevetCount:
        case ColumnStudentEntry:
        case ColumnSequence: {
            // An empty cell keeps the default: 0 for the two counts, and no sequence number, which
            // lets `importCardsCsv` assign one.
            if (v.empty())
                break;
            std::optional<std::uint32_t> n = decimal(v, 65535);
            if (!n) {
                r.error(rec.row, at,
                    "« " + name + " » : « " + shownText(ansiToUtf8(v))
                        + " » n'est pas un nombre de 0 à 65535");
                break;
            }
            const auto n16 = static_cast<std::uint16_t>(*n);
            if (column == ColumnBrevetCount)
                card.brevetCount = n16;
            else if (column == ColumnStudentEntry)
                card.studentEntry = n16;
            else
                card.sequenceNo = n16;
            break;
        }
        default:
            break;
        }
    }
    // The rules below compare several columns and make sense when each value was accepted on its
    // own.
    if (r.errors.size() != before)
        return false;

    // The number: a bare whole number, as a spreadsheet gives it back, is right-aligned as
    // the automatic numbers are; the text of a ="…" formula, or any other text, stays as it is.
    std::string &number = card.fields[FieldNumber];
    if (!number.empty() && !numberFormula) {
        std::string_view digits = number;
        if (!digits.empty() && digits[0] == '-')
            digits.remove_prefix(1);
        // "42", "0" and "-5" are bare numbers; "007" and "12A" are not and keep their form, as do
        // leading zeros typed on purpose.
        const bool bare = !digits.empty() && allDigits(digits) && (digits.size() == 1 || digits[0] != '0');
        if (bare)
            number = normaliseNumber(number);
    }
    // The number has its final form here, so `buildCardList` must not normalise it again. An empty
    // one still becomes the automatic number.
    card.numberAsGiven = true;

    // A student prepares the brevet exactly when the availability says so.
    const std::string &availability = card.fields[FieldAvailability];
    // Either availability needs a student, and a student needs one of the two.
    const bool prepared = availability == kAvailablePrepared || availability == kAvailableBrevete;
    const std::string &student = card.fields[FieldObtainedBy];
    if (!student.empty() && !prepared)
        r.error(rec.row, studentField,
            "« Obtenu par » nomme un élève mais la disponibilité est « " + ansiToUtf8(availability)
                + " » (« breveté » ou « préparé » attendu)");
    else if (student.empty() && prepared)
        r.error(rec.row, availabilityField ? availabilityField : studentField,
            "la disponibilité « " + ansiToUtf8(availability)
                + " » demande l'élève qui prépare le brevet (« Obtenu par »)");
    // Without a student the history record keeps its empty name and default entry, though the card
    // itself still holds the entry it was given.
    if (!student.empty()) {
        setFixedText(history.studentFile, student);
        history.studentEntry = card.studentEntry;
    }
    return r.errors.size() == before;
}

// The settings rows: the header record of the new file. Answers whether class settings were given.
bool readSettings(
    Reader &r, const Table &t, HeaderRecord &h, std::uint8_t &markKind, const std::string &cardFilePath)
{
    // Collects the cells after the setting's name, or answers null when the row is absent so that
    // the caller keeps its default. Empty cells at the end are dropped; those in between stay, as
    // their position is the slot number.
    auto values = [&](const char *name, std::vector<std::string> &out) -> const CsvRecord * {
        auto it = t.settings.find(name);
        if (it == t.settings.end())
            return nullptr;
        out.clear();
        for (std::size_t f = 1; f < it->second->fields.size(); ++f)
            out.push_back(csvFieldValue(it->second->fields[f]));
        while (!out.empty() && out.back().empty())
            out.pop_back();
        return it->second;
    };
    // Shared by all the blocks below and refilled by each call of `values`, so each block must
    // finish with it before the next call.
    std::vector<std::string> v;
    auto fileName = [&](const char *name, std::array<char, 13> &field) {
        if (const CsvRecord *rec = values(name, v)) {
            const std::string ansi = v.empty() ? std::string() : utf8ToAnsi(v[0]);
            // A row that is present must hold exactly one name; leaving the cell empty is an
            // error, whereas leaving the row out keeps the default.
            if (v.size() != 1 || ansi.size() > 12 || !plainFileName(ansi))
                r.error(rec->row, 2,
                    "« " + std::string(name)
                        + " » : un nom de fichier sans dossier, de 12 caractères au plus");
            else
                setFixedText(field, ansi);
        }
    };
    if (const CsvRecord *rec = values(kSortKeysRow, v)) {
        // The keys beyond the ninth are reported once and then passed over by the loop.
        if (v.size() > 9)
            r.error(rec->row, 11, "au plus 9 clés de classement");
        std::uint8_t n = 0;
        for (std::size_t k = 0; k < v.size() && k < 9; ++k) {
            const int field = columnOf(v[k]);
            if (std::find(kSortableFields.begin(), kSortableFields.end(), field) == kSortableFields.end()) {
                r.error(rec->row, k + 2, "« " + shownText(v[k]) + " » n'est pas un champ de classement");
                continue;
            }
            // `n` advances for accepted keys, so a refused one leaves no gap among the stored
            // keys.
            h.sortKeys[n++] = static_cast<std::uint8_t>(field);
        }
        h.sortKeyCount = n;
    }
    fileName(kClassificationRow, h.classificationBankName);
    fileName(kOfferersBankRow, h.offererBankName);
    if (values(kHistoryRow, v)) {
        // The history file keeps its spelling when it names this card file's history.
        const std::string ansi = v.empty() ? std::string() : utf8ToAnsi(v[0]);
        // Any other name is passed over without an error, and `importCardsCsv` then sets the one
        // derived from the card file.
        if (v.size() == 1 && ansiEqualIgnoringCase(ansi, utf8ToAnsi(historyFileNameAtSaveAs(cardFilePath))))
            setFixedText(h.historyFileName, ansi);
    }
    auto number = [&](const CsvRecord *rec, std::size_t k, std::uint32_t max, auto &out) {
        // A missing cell is refused like a bad one. `k` counts from 0 after the setting's name,
        // hence `k` + 2 as the column in the message.
        std::optional<std::uint32_t> n = k < v.size() ? decimal(v[k], max) : std::nullopt;
        if (!n)
            r.error(rec->row, k + 2, "un nombre de 0 à " + std::to_string(max) + " est attendu");
        else
            out = static_cast<std::remove_reference_t<decltype(out)>>(*n);
    };
    if (const CsvRecord *rec = values(kMarkCharRow, v))
        number(rec, 0, 20, h.markCharPos);
    // Set by any one of the three class rows. `importCardsCsv` then marks the cards from this
    // table and does not read the classification bank.
    bool classes = false;
    if (const CsvRecord *rec = values(kMarkKindRow, v)) {
        number(rec, 0, 2, markKind);
        classes = true;
    }
    if (const CsvRecord *rec = values(kClassCodesRow, v)) {
        classes = true;
        for (std::size_t k = 0; k < v.size(); ++k) {
            const std::string ansi = utf8ToAnsi(v[k]);
            // The slot number is tested before it is used as an index, so a seventeenth code is
            // reported and not stored.
            if (k >= static_cast<std::size_t>(kClassSlotCount) || ansi.size() > 1)
                r.error(rec->row, k + 2, "au plus 16 codes de classe d'un caractère");
            else
                setFixedText(h.classCodes[k], ansi);
        }
    }
    if (const CsvRecord *rec = values(kClassColorsRow, v)) {
        classes = true;
        for (std::size_t k = 0; k < v.size(); ++k) {
            std::optional<std::uint32_t> c = colourValue(v[k]);
            if (k >= static_cast<std::size_t>(kClassSlotCount) || !c)
                r.error(rec->row, k + 2, "au plus 16 couleurs #RRVVBB");
            else
                h.classColors[k] = *c;
        }
    }
    if (const CsvRecord *rec = values(kLabelsRow, v)) {
        // A row of label settings must give all three numbers; each one missing is reported.
        number(rec, 0, 32767, h.labelsPerLine);
        number(rec, 1, 32767, h.labelPitchX);
        number(rec, 2, 32767, h.labelPitchY);
    }
    return classes;
}

// Reads the table's card rows: cards in row order with their history records.
bool readCards(Reader &r, const Table &t, std::vector<CardTexts> &cards,
    std::vector<BrevetHistoryRecord> &records, std::size_t &blankRows)
{
    for (std::size_t i = t.headerIndex + 1; i < t.records.size(); ++i) {
        const CsvRecord &rec = t.records[i];
        // A blank row (a spreadsheet's empty line, or a row of separators) is no card.
        if (std::all_of(
                rec.fields.begin(), rec.fields.end(), [](const std::string &f) { return f.empty(); })) {
            ++blankRows;
            continue;
        }
        CardTexts card;
        BrevetHistoryRecord history;
        if (readRow(r, t, rec, card, history)) {
            // Cards and history records are added together, so the same index in both vectors
            // belongs to the same row. A refused row adds to neither, and the reading goes on to
            // find further errors.
            cards.push_back(std::move(card));
            records.push_back(history);
        }
    }
    return r.errors.empty();
}

std::size_t fieldOfColumn(const Table &t, int column)
{
    // Answers the position counted from 1 for use in messages, or 0 when the table has no such
    // column.
    for (std::size_t f = 0; f < t.columns.size(); ++f)
        if (t.columns[f] == column)
            return f + 1;
    return 0;
}

// The order "Classement des fiches" gives: the cards by their key texts; with one key a
// card goes before the cards of an equal key inserted before it (the reverse of the file
// order), with several keys after them (the file order).
void sortByKeys(CardList &list)
{
    std::vector<CardRecord *> cards;
    for (CardRecord *c : list.cards())
        cards.push_back(c);
    const int keys = sortKeyCount(*list.header);
    // The sort below keeps equal cards in their incoming order, so reversing first puts the later
    // card ahead. With file order a, b, c and keys X, X, A, one key gives c, b, a; without the
    // reversal it would be c, a, b.
    if (keys == 1)
        std::reverse(cards.begin(), cards.end());
    std::stable_sort(cards.begin(), cards.end(), [&](const CardRecord *a, const CardRecord *b) {
        // The first key on which the two cards differ decides; cards equal on all the keys count
        // as equivalent.
        for (int k = 1; k <= keys; ++k)
            if (int c = compareKeys(list, *a, *b, k))
                return c < 0;
        return false;
    });
    // The ranks are numbered from the new order, so this comes first.
    list.setSortedOrder(cards);
    renumberRanks(list);
}

} // namespace

std::vector<const CardRecord *> sortedCards(const CardList &list)
{
    std::vector<const CardRecord *> out;
    for (const CardRecord *c : list.sorted())
        out.push_back(c);
    return out;
}

std::vector<const CardRecord *> levelCards(const CardList &list, int level)
{
    std::vector<const CardRecord *> out;
    // Level 0 or below takes every card of the sorted order; a higher level takes the cards with a
    // rank of their own at that level, still in sorted order.
    for (const CardRecord *c : list.sorted())
        if (level <= 0 || c->levelRank[static_cast<std::size_t>(level)] != 0)
            out.push_back(c);
    return out;
}

CsvExport exportCardsCsv(const CardList &list, const std::vector<const CardRecord *> &cards,
    const std::string &historyPath, const CsvExportOptions &options)
{
    CsvExport out;
    const char sep = options.separator;
    std::string text;
    const HeaderRecord &h = *list.header;

    // The settings of the card file, one row each.
    auto row = [&](const char *name, std::vector<std::string> values) {
        values.insert(values.begin(), name);
        text += csvLine(values, sep);
    };
    std::vector<std::string> keys;
    // Keys are written by column name, which is what `readSettings` looks up; a key without a
    // field is left out.
    for (int k = 1; k <= sortKeyCount(h); ++k)
        if (int f = sortKeyField(h, k))
            keys.push_back(fieldColumnName(f));
    row(kSortKeysRow, keys);
    row(kClassificationRow, { ansiToUtf8(fixedText(h.classificationBankName)) });
    row(kOfferersBankRow, { ansiToUtf8(fixedText(h.offererBankName)) });
    row(kHistoryRow, { ansiToUtf8(fixedText(h.historyFileName)) });
    row(kMarkCharRow, { std::to_string(h.markCharPos) });
    // The mark kind of the bank the cards' marks come from.
    std::uint8_t markKind = 0;
    // The header does not supply this value, so it is taken from the first card that has a mark; 0
    // when none has.
    for (const CardRecord *c : list.cards())
        if (c->markKind != 0) {
            markKind = c->markKind;
            break;
        }
    row(kMarkKindRow, { std::to_string(markKind) });
    std::vector<std::string> codes, colours;
    for (int k = 0; k < kClassSlotCount; ++k) {
        codes.push_back(ansiToUtf8(fixedText(h.classCodes[static_cast<std::size_t>(k)])));
        colours.push_back(colourText(h.classColors[static_cast<std::size_t>(k)]));
    }
    // Empty codes at the end are cut, while the colours are written for every slot because any
    // value may be meant.
    while (!codes.empty() && codes.back().empty())
        codes.pop_back();
    row(kClassCodesRow, codes);
    row(kClassColorsRow, colours);
    row(kLabelsRow,
        { std::to_string(h.labelsPerLine), std::to_string(h.labelPitchX), std::to_string(h.labelPitchY) });

    // Skips entry 0, which stands for no column.
    text += csvLine(std::vector<std::string>(columnNames().begin() + 1, columnNames().end()), sep);

    const bool hasHistory = !historyPath.empty() && historyRecordCount(historyPath) > 0;
    // Looks at every offerer of the file, including those whose cards are not among the ones
    // exported.
    for (const FileOfferer *o : list.offerers())
        if (fixedText(o->name).find(';') != std::string_view::npos)
            out.warnings.push_back("l'offreur « " + ansiToUtf8(fixedText(o->name))
                + " » contient « ; » : un import le lirait comme plusieurs offreurs");
    for (const CardRecord *c : cards) {
        std::vector<std::string> fields;
        fields.reserve(ColumnCount);
        for (int f = 1; f <= kFieldCount; ++f)
            fields.push_back(ansiToUtf8(fieldView(*c, f)));
        std::string names;
        for (const CardOffererLink *l : CardList::linksOf(*c)) {
            // The blank after the semicolon is for reading; the import trims it off.
            if (!names.empty())
                names += "; ";
            names += ansiToUtf8(fixedText(l->offerer->name));
        }
        fields.push_back(names);
        BrevetHistoryRecord record;
        // A failed read may leave part of a record behind, so it is reset and the two text cells
        // come out empty.
        if (hasHistory && !readHistoryRecordAt(historyPath, c->sequenceNo, record))
            record = BrevetHistoryRecord();
        fields.push_back(ansiToUtf8(cellLines(fixedText(record.learningMethods))));
        fields.push_back(ansiToUtf8(cellLines(fixedText(record.validationTests))));
        fields.push_back(std::to_string(c->brevetCount));
        fields.push_back(std::to_string(c->studentEntry));
        fields.push_back(std::to_string(c->sequenceNo));
        // The inventory number is written as a formula even when it is a whole number: the
        // import right-aligns a bare whole number, and this one is stored as it is.
        text += csvField(fields[0], sep) + sep;
        // The number is already in `text`, so it is taken out before the remaining columns are
        // written.
        fields.erase(fields.begin());
        text += csvLine(fields, sep);
        ++out.cards;
    }
    // The text is assembled in UTF-8 and converted here in one go; the byte order mark belongs to
    // UTF-8 and is not written in the other encoding.
    if (options.encoding == CsvEncoding::Windows1252)
        out.bytes = utf8ToAnsi(text);
    else
        out.bytes = (options.byteOrderMark ? "\xEF\xBB\xBF" : "") + text;
    return out;
}

CsvImport importCardsCsv(
    std::string_view bytes, const std::string &cardFilePath, const CsvImportOptions &options)
{
    CsvImport result;
    Reader r;
    if (std::optional<std::string> what = recognisedNonCsvFile(bytes)) {
        result.errors.push_back(*what);
        return result;
    }
    DecodedCsv decoded = decodeCsvBytes(bytes, options.encoding);
    if (!decoded.ok) {
        result.errors.push_back(decoded.error);
        return result;
    }
    result.encoding = decoded.encoding;
    std::optional<char> named = takeSeparatorLine(decoded.text);
    // The caller's choice comes first, then the separator the file names in its own first line,
    // then detection from known column and setting names.
    result.separator = options.separator ? *options.separator
        : named                          ? *named
                                         : detectCsvSeparator(decoded.text, isColumnName, isSettingRow);
    // Tested after the separator line is taken off, so a file holding nothing else counts as empty
    // too.
    if (decoded.text.empty()) {
        result.errors.push_back("pas de ligne d'en-tête : le fichier est vide");
        return result;
    }

    Table t;
    if (!readHeader(r, decoded.text, result.separator, t)) {
        result.errors = std::move(r.errors);
        return result;
    }
    std::vector<CardTexts> rows;
    std::vector<BrevetHistoryRecord> records;
    // The answer is not needed here: errors stay in `r`, and the settings and numbers are still
    // checked so that all the faults appear together.
    readCards(r, t, rows, records, result.blankRows);

    HeaderRecord header;
    // Default banks, replaced when the table has the matching setting rows.
    setFixedText(header.classificationBankName, "stdclass.tcs");
    setFixedText(header.offererBankName, "stdmcle.tmc");
    std::uint8_t markKind = 0;
    const bool classes = readSettings(r, t, header, markKind, cardFilePath);

    // Numbers and sequence numbers are each one card's own.
    const std::size_t numberField = fieldOfColumn(t, FieldNumber);
    const std::size_t sequenceField = fieldOfColumn(t, ColumnSequence);
    std::unordered_map<std::uint16_t, std::size_t> sequences;
    std::uint32_t nextSequence = 0;
    for (const CardTexts &c : rows)
        if (c.sequenceNo) {
            // On a repeated number `emplace` keeps the first row, whose line the message then
            // names.
            auto [it, fresh] = sequences.emplace(*c.sequenceNo, c.line);
            if (!fresh)
                r.error(c.line, sequenceField,
                    "la séquence " + std::to_string(*c.sequenceNo) + " est déjà celle de la ligne "
                        + std::to_string(it->second) + " (videz-la pour une nouvelle fiche)");
            // Kept in 32 bits so that 65535 + 1 stays 65536 and does not wrap to a number in use.
            nextSequence = std::max<std::uint32_t>(nextSequence, *c.sequenceNo + 1u);
        }
    // The file order follows the sequence numbers, so that a new card, which takes the last
    // card's number + 1, never shares a history record; rows without one come last, in order.
    std::vector<std::size_t> order(rows.size());
    // Holds indexes into `rows` in file order. The rows themselves stay in table order, which is
    // needed below to make the sorted order.
    for (std::size_t i = 0; i < rows.size(); ++i)
        order[i] = i;
    for (CardTexts &c : rows)
        if (!c.sequenceNo) {
            if (nextSequence > 65535) {
                r.error(c.line, sequenceField ? sequenceField : 1, "plus de séquence libre (65535 au plus)");
                break;
            }
            // Free numbers follow the highest one given: rows with 3, none, 5 and none end with 3,
            // 6, 5 and 7.
            c.sequenceNo = static_cast<std::uint16_t>(nextSequence++);
        }
    std::stable_sort(order.begin(), order.end(),
        [&](std::size_t a, std::size_t b) { return *rows[a].sequenceNo < *rows[b].sequenceNo; });
    std::unordered_map<std::string, std::size_t> numbers;
    for (CardTexts &c : rows) {
        const bool automatic = c.fields[FieldNumber].empty();
        // Automatic numbers take part in the comparison, so a typed number cannot equal one that
        // is about to be generated.
        const std::string number = automatic ? automaticNumber(*c.sequenceNo) : c.fields[FieldNumber];
        auto [it, fresh] = numbers.emplace(number, c.line);
        if (!fresh)
            r.error(c.line, numberField ? numberField : 1,
                std::string(automatic ? "le numéro automatique « " : "le numéro « ")
                    + shownText(ansiToUtf8(number)) + " » est déjà celui de la ligne "
                    + std::to_string(it->second));
    }

    // Added when nothing else failed; rows that were refused would otherwise be reported as absent
    // cards as well.
    if (r.errors.empty() && rows.empty())
        r.errors.push_back("aucune fiche ; un fichier de fiches en a au moins une");
    if (rows.size() > kMaxCards)
        r.errors.push_back("plus de 65535 fiches (" + std::to_string(rows.size()) + ")");
    // Nothing is built before this point, so a refused import hands back an empty list with its
    // errors.
    if (!r.errors.empty()) {
        result.errors = std::move(r.errors);
        return result;
    }

    std::vector<CardTexts> fileOrder;
    fileOrder.reserve(rows.size());
    for (std::size_t i : order)
        fileOrder.push_back(rows[i]);
    buildCardList(result.list, fileOrder, cardFilePath);
    HeaderRecord &h = *result.list.header;
    // Copied as a string before the next line overwrites the header that the view reads from.
    const std::string historyName(fixedText(h.historyFileName));
    h = header;
    if (fixedText(h.historyFileName).empty())
        setFixedText(h.historyFileName, historyName);

    if (classes) {
        // The codes and colours came with the table and are already in `h`, so just the marks are
        // left to compute.
        for (CardRecord *c : result.list.cards())
            updateClassMark(*c, h, markKind);
    } else {
        // The classification bank of the folder, when there is one, gives the class marks
        // that Tavorne would apply at the first opening.
        ClassificationBank bank;
        // When the bank cannot be read, the header and the marks stay as they are and the import
        // still succeeds.
        if (readClassificationBank(
                resolveExisting(folderOf(cardFilePath), std::string(fixedText(h.classificationBankName))),
                bank)
            == ClassificationStatus::Ok)
            applyClassification(result.list, bank);
    }
    // The keys are set once the cards are finished, and the order made below in one sort.
    const std::uint8_t keyCount = h.sortKeyCount;
    // With no keys, `finishCardList` takes the plain file order and skips inserting the cards one
    // by one.
    h.sortKeyCount = 0;
    finishCardList(result.list);
    h.sortKeyCount = keyCount;

    // The sorted order is the order of the rows when it agrees with the sort keys (or when
    // there is none); otherwise the keys make it, as "Classement des fiches" would.
    std::vector<CardRecord *> byRow(rows.size());
    {
        std::size_t k = 0;
        std::vector<CardRecord *> inFile;
        for (CardRecord *c : result.list.cards())
            inFile.push_back(c);
        // Undoes the reordering by sequence. Rows with sequences 5, 2, 9 give `order` 1, 0, 2, so
        // the first card in the file goes to `byRow[1]`, the second to `byRow[0]` and the third to
        // `byRow[2]`.
        for (std::size_t i : order)
            byRow[i] = inFile[k++];
    }
    bool agrees = true;
    const int keys = sortKeyCount(h);
    // Comparing neighbours is enough to know that the rows are sorted. Equal keys pass, so cards
    // that tie keep the order of the table, and without keys the loop does not run at all.
    for (std::size_t i = 1; keys > 0 && agrees && i < byRow.size(); ++i) {
        int cmp = 0;
        for (int k = 1; k <= keys && cmp == 0; ++k)
            cmp = compareKeys(result.list, *byRow[i - 1], *byRow[i], k);
        agrees = cmp <= 0;
    }
    if (agrees) {
        result.list.setSortedOrder(byRow);
        renumberRanks(result.list);
    } else {
        sortByKeys(result.list);
    }
    // Set again because `finishCardList` chose the first card of the temporary file order.
    result.list.currentCard = result.list.firstSorted();

    // The history records by sequence number.
    std::uint32_t last = 0;
    for (const CardTexts &c : rows)
        last = std::max<std::uint32_t>(last, *c.sequenceNo);
    // Indexed by sequence number, with empty records in the gaps: sequences 0 and 3 give four
    // records, of which 1 and 2 are blank.
    result.history.assign(last + 1u, BrevetHistoryRecord());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const BrevetHistoryRecord &rec = records[i];
        // `records` follows the table rows, not the file order, hence the index `i` in both.
        result.history[*rows[i].sequenceNo] = rec;
        // A first byte of 0 means an empty text, so a card adds 0, 1 or 2 to the count.
        result.texts += (rec.learningMethods[0] != 0) + (rec.validationTests[0] != 0);
        result.preparations += rec.studentFile[0] != 0;
    }
    for ([[maybe_unused]] const FileOfferer *o : result.list.offerers())
        ++result.offerers;
    result.ok = true;
    return result;
}

// Reads cards from text that is already decoded and answers just the first error. Setting rows are
// recognised but not applied, and repeated numbers are not looked for. After a failure `cards` may
// hold the rows accepted so far.
std::optional<std::string> readCardRows(std::string_view text, std::vector<CardTexts> &cards)
{
    Reader r;
    Table t;
    if (!readHeader(r, text, detectCsvSeparator(text, isColumnName, isSettingRow), t))
        return r.errors.front();
    std::vector<BrevetHistoryRecord> records;
    std::size_t blank = 0;
    if (!readCards(r, t, cards, records, blank))
        return r.errors.front();
    if (cards.empty())
        return std::string("aucune fiche ; un fichier de fiches en a au moins une");
    return std::nullopt;
}

std::string importSummary(const CsvImport &import)
{
    return countText(import.list.cardCount, "fiche") + ", " + countText(import.offerers, "offreur") + " et "
        + countText(import.texts, "texte") + " importés";
}

std::string importReport(const CsvImport &import, std::size_t shown)
{
    if (import.ok)
        return importSummary(import);
    std::string out;
    const std::size_t n = import.errors.size();
    // With 5 errors and `shown` at 3, three lines are written and a last one counts the other 2.
    for (std::size_t i = 0; i < n && i < shown; ++i)
        out += (i ? "\n" : "") + import.errors[i];
    if (n > shown)
        out += "\n… et " + countText(n - shown, "autre") + (n - shown > 1 ? " erreurs" : " erreur");
    return out;
}

std::vector<std::string> newCardFilePaths(const std::string &path)
{
    // The order matters: `writeNewCardFiles` takes the history path from position 3.
    return { path, companionPath(path, '1'), companionPath(path, '2'), createdHistoryFilePath(path) };
}

bool writeNewCardFiles(const std::string &path, CardList &list,
    const std::vector<BrevetHistoryRecord> &history, std::string &error)
{
    const std::vector<std::string> paths = newCardFilePaths(path);
    const std::string &historyPath = paths[3];
    // Deletes whatever stands at the four paths, a file from before the call included, so `path`
    // must be that of a new card file. Errors are ignored, since some of the files may not exist
    // yet.
    auto removeAll = [&] {
        std::error_code ec;
        for (const std::string &p : paths)
            std::filesystem::remove(p, ec);
    };

    // The history file first, complete on the disk before the card file names it.
    std::uint32_t records = 0;
    // The history needs a record up to the highest sequence number in the list, which may differ
    // from the size of `history`.
    for (const CardRecord *c : list.cards())
        records = std::max<std::uint32_t>(records, c->sequenceNo + 1u);
    {
        SafeFile file(historyPath);
        bool ok = file.open();
        const BrevetHistoryRecord empty;
        for (std::uint32_t n = 0; ok && n < records; ++n) {
            // Sequence numbers past the end of `history` get an empty record, so each card finds
            // one at its own position.
            const auto bytes = encodeHistoryRecord(n < history.size() ? history[n] : empty);
            ok = file.write(bytes.data(), bytes.size());
        }
        // A failed write skips the commit; in either case of failure the files are removed and no
        // card file is written.
        if (!ok || !file.commit()) {
            file.discard();
            removeAll();
            error = "écriture impossible : " + historyPath;
            return false;
        }
    }
    // Written last; if it fails, the finished history file is removed with the rest.
    CardFileWrite written = writeCardFile(list, path);
    if (!written.ok) {
        removeAll();
        error = "écriture impossible : " + written.failedPath;
        return false;
    }
    return true;
}

} // namespace tav
