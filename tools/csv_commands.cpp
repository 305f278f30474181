// export-csv and import-csv: the cards of a card file as a spreadsheet and back.
#include "cards/field_labels.h"
#include "common/ansi.h"
#include "common/file_lookup.h"
#include "tools/card_building.h"
#include "tools/card_files.h"
#include "tools/commands.h"
#include "tools/tool_support.h"

#include <iostream>

namespace tav::tool {
namespace {

// String-table entry of each field's label, by field number.
constexpr int kLabelOfField[kFieldCount + 1] = { 0, 1, 2, 3, 12, 14, 13, 4, 5, 6, 7, 9, 11, 8 };
const std::string kOfferersColumn = "Offreurs";
const std::string kStdin = "entrée standard";

// A field's column name: its label without the colon and the blanks before it.
std::string columnName(int field)
{
    std::string label = fieldLabel(kLabelOfField[field]);
    if (!label.empty() && label.back() == ':')
        label.pop_back();
    while (!label.empty() && label.back() == ' ')
        label.pop_back();
    return label;
}

std::vector<std::string> headerRow()
{
    std::vector<std::string> row;
    for (int f = 1; f <= kFieldCount; ++f)
        row.push_back(columnName(f));
    row.push_back(kOfferersColumn);
    return row;
}

std::string trimBlanks(const std::string &s)
{
    std::size_t a = s.find_first_not_of(' ');
    if (a == std::string::npos)
        return {};
    std::size_t b = s.find_last_not_of(' ');
    return s.substr(a, b - a + 1);
}

} // namespace

std::string cardsAsCsv(const CardList &list)
{
    std::string out = csvRecord(headerRow());
    for (const CardRecord *c : list.sorted()) {
        std::vector<std::string> row;
        for (int f = 1; f <= kFieldCount; ++f)
            row.push_back(ansiToUtf8(fieldView(*c, f)));
        std::string names;
        for (const CardOffererLink *l : CardList::linksOf(*c)) {
            if (!names.empty())
                names += "; ";
            names += ansiToUtf8(fixedText(l->offerer->name));
        }
        row.push_back(names);
        out += csvRecord(row);
    }
    return out;
}

// Reads the cards of a CSV text (UTF-8) into `cards`. Answers kOk or the failure, printed
// with its line number. The columns are those of cardsAsCsv, in any order; a missing
// column leaves its field empty.
int cardsFromCsv(std::string_view text, const std::string &source, std::vector<CardTexts> &cards)
{
    if (text.substr(0, 3) == "\xEF\xBB\xBF") // a spreadsheet's byte order mark
        text.remove_prefix(3);
    std::vector<CsvRow> rows;
    std::string error;
    std::size_t errorLine = 0;
    if (!parseCsv(text, rows, error, errorLine))
        return failAtLine(source, errorLine, error);
    if (rows.empty())
        return fail(source + " : pas de ligne d'en-tête");

    // Column i of the file feeds field columnField[i] (1..13), or the offerers (0).
    std::vector<int> columnField;
    std::vector<bool> seen(kFieldCount + 2, false);
    for (const std::string &name : rows[0].fields) {
        int field = -1;
        for (int f = 1; f <= kFieldCount; ++f)
            if (name == columnName(f))
                field = f;
        if (name == kOfferersColumn)
            field = 0;
        if (field < 0)
            return failAtLine(source, rows[0].line, "colonne inconnue : « " + name + " »");
        if (seen[static_cast<std::size_t>(field)])
            return failAtLine(source, rows[0].line, "colonne donnée deux fois : « " + name + " »");
        seen[static_cast<std::size_t>(field)] = true;
        columnField.push_back(field);
    }

    for (std::size_t r = 1; r < rows.size(); ++r) {
        const CsvRow &row = rows[r];
        if (row.fields.size() != columnField.size())
            return failAtLine(source, row.line,
                std::to_string(row.fields.size()) + " champs au lieu de "
                    + std::to_string(columnField.size()));
        CardTexts card;
        card.line = row.line;
        for (std::size_t i = 0; i < columnField.size(); ++i) {
            std::optional<std::string> ansi = toAnsi(row.fields[i]);
            if (!ansi)
                return failAtLine(
                    source, row.line, "caractère que Tavorne ne sait pas écrire : « " + row.fields[i] + " »");
            if (columnField[i] > 0) {
                card.fields[static_cast<std::size_t>(columnField[i])] = *ansi;
                continue;
            }
            // "A; B; C": the names around the semicolons, without their blanks.
            if (trimBlanks(*ansi).empty())
                continue;
            for (std::size_t start = 0;;) {
                std::size_t semi = ansi->find(';', start);
                card.offerers.push_back(
                    trimBlanks(ansi->substr(start, semi == std::string::npos ? semi : semi - start)));
                if (semi == std::string::npos)
                    break;
                start = semi + 1;
            }
        }
        if (std::optional<std::string> fault = checkCardTexts(card))
            return failAtLine(source, row.line, *fault);
        cards.push_back(std::move(card));
    }
    if (cards.empty())
        return fail(source + " : aucune fiche ; un fichier de fiches en a au moins une");
    if (cards.size() > 65535)
        return fail(source + " : plus de 65535 fiches");
    return kOk;
}

int runExportCsv(const Args &args)
{
    ParsedArgs p;
    std::string error;
    if (!parseArgs(args, {}, false, p, error))
        return usage(error);
    if (p.positional.size() != 1)
        return usage("export-csv : il faut un seul fichier de fiches");
    CardList list;
    if (!loadCardFile(p.positional[0], list))
        return kFailed;
    for (const FileOfferer *o : list.offerers())
        if (fixedText(o->name).find(';') != std::string_view::npos)
            std::cerr << "tavorne-tool : l'offreur « " << ansiToUtf8(fixedText(o->name))
                      << " » contient « ; » : un import le lirait comme plusieurs offreurs\n";
    std::cout << cardsAsCsv(list);
    std::cout.flush();
    return std::cout ? kOk : fail("écriture impossible sur la sortie standard");
}

int runImportCsv(const Args &args, std::istream &in)
{
    ParsedArgs p;
    std::string error;
    if (!parseArgs(args, {}, false, p, error))
        return usage(error);
    if (p.positional.size() != 1)
        return usage("import-csv : il faut un seul fichier de fiches");
    const std::string &path = p.positional[0];
    if (std::optional<std::string> fault = checkCardFileName(path))
        return fail(*fault);
    // A new file only: neither the card file nor its companions or history may exist.
    for (const std::string &target :
        { path, companionPath(path, '1'), companionPath(path, '2'), historyPathOf(path) })
        if (!mayWrite(target, false))
            return kFailed;

    std::vector<CardTexts> cards;
    if (int status = cardsFromCsv(readAll(in), kStdin, cards); status != kOk)
        return status;
    for (const CardTexts &c : cards)
        if (!c.fields[FieldObtainedBy].empty())
            return failAtLine(kStdin, c.line,
                "« Obtenu par » doit être vide : le nouvel historique des brevets ne connaît "
                "aucune préparation, Tavorne l'effacerait à l'ouverture");

    CardList list;
    buildCardList(list, cards, path);
    // The classification bank of the folder, when there is one, gives the class marks
    // that Tavorne would apply at the first opening.
    ClassificationBank bank;
    if (readClassificationBank(resolveExisting(folderOf(path), "stdclass.tcs"), bank)
        == ClassificationStatus::Ok)
        applyClassification(list, bank);
    finishCardList(list);
    return writeNewCardFile(path, list, {}) ? kOk : kFailed;
}

} // namespace tav::tool
