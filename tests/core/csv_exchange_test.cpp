// The CSV exchange of cards with a spreadsheet: the tables a French spreadsheet writes
// (separators, encodings, byte order marks, quoting, line ends, formulas evaluated or not)
// import alike; values a spreadsheet would convert are written so that they come back as
// they were; an export imports again into the same card file and history; every value the
// card views would never store is refused with its line and column, and nothing is written.
#include "cards/card_file.h"
#include "common/ansi.h"
#include "common/safe_file.h"
#include "exchange/card_csv.h"
#include "students/brevet_history.h"
#include "support/fake_platform.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace tav {
namespace {

namespace fs = std::filesystem;

// Cards with what a user edits: sort keys, class codes and colours, texts on several lines,
// brevet counts, a preparation, offerers, and values a spreadsheet would turn into numbers,
// dates or formulas. Rows in sorted order (Cote, Intitulé), sequence numbers with a gap.
const std::string kTable
    = "Classement;Cote;Intitulé\r\n"
      "Caractère de la classe dans la Cote;1\r\n"
      "Marque des classes;1\r\n"
      "Codes des classes;B;C\r\n"
      "Couleurs des classes;#C03020;#2050A0\r\n"
      "Étiquettes;2;650;400\r\n"
      "Numéro;Cote;Intitulé;Nombre;Obtenu par;Disponibilité;Index1;Année;Offreurs;"
      "Modalités d'apprentissages;Epreuves validant le brevet;Nombre de brevets;"
      "Entrée de l'élève;Séquence\r\n"
      "\"=\"\"007\"\"\";\"=\"\"1E5\"\"\";\"=\"\"=1+1\"\"\";\"=\"\"03\"\"\";;disponible;"
      "\"=\"\"01/02/2024\"\"\";\"=\"\"0024\"\"\";Mairie;\"Lire\nà voix haute\";;0;0;0\r\n"
      "\"=\"\"     2\"\"\";BR FLA;Lecteur;1;ELEVEA.CM2;\"=\"\"préparé \"\"\";lecture;2024;"
      "\"Mairie; Club\";;\"Un texte \"\"cité\"\"\";2;1;4\r\n"
      "\"=\"\"     9\"\"\";CR;Chanteur;1;;indisponible;VRAI;2025;;;;7;0;2\r\n";

CsvImport imported(const std::string &bytes, const CsvImportOptions &options = {})
{
    return importCardsCsv(bytes, "/nulle/part/fiches.tvg", options);
}

// Everything the import builds, as text: the header's bytes, each card's record in file
// order with its offerers, the sorted order, the history records.
std::string snapshot(const CsvImport &import)
{
    std::string out;
    if (!import.ok)
        return "refused";
    const RecordImage header = encodeHeader(*import.list.header);
    out.append(header.begin(), header.end());
    for (const CardRecord *c : import.list.cards()) {
        const RecordImage image = encodeCard(*c);
        out.append(image.begin() + 4, image.begin() + 387); // without the link bytes
        for (const CardOffererLink *l : CardList::linksOf(*c))
            out += "|" + std::string(fixedText(l->offerer->name));
        out += "\n";
    }
    for (const CardRecord *c : import.list.sorted())
        out += std::string(fieldView(*c, FieldTitle)) + ">";
    for (const BrevetHistoryRecord &r : import.history) {
        const auto bytes = encodeHistoryRecord(r);
        out.append(bytes.begin(), bytes.end());
    }
    return out;
}

// A table written again as a spreadsheet saves it.
struct Shape
{
    const char *what;
    char separator = ';';
    CsvEncoding encoding = CsvEncoding::Utf8;
    bool byteOrderMark = false;
    bool quoteAll = false;
    const char *lineEnd = "\r\n";
    bool formulasEvaluated = false; // ="007" saved as its value 007
    bool padded = false; // every row as wide as the widest, as a spreadsheet's used range
    bool separatorLine = false; // "sep=;" first
};

std::string utf16(const std::string &utf8, bool bigEndian)
{
    std::string out;
    std::u32string points;
    for (std::size_t i = 0; i < utf8.size();) {
        const auto c = static_cast<unsigned char>(utf8[i]);
        std::size_t n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        char32_t cp = n == 1 ? c : n == 2 ? c & 0x1F : n == 3 ? c & 0x0F : c & 0x07;
        for (std::size_t k = 1; k < n; ++k)
            cp = cp << 6 | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
        points.push_back(cp);
        i += n;
    }
    auto unit = [&](unsigned u) {
        out += static_cast<char>(bigEndian ? u >> 8 : u & 0xFF);
        out += static_cast<char>(bigEndian ? u & 0xFF : u >> 8);
    };
    for (char32_t cp : points) {
        if (cp >= 0x10000) {
            unit(0xD800 + ((cp - 0x10000) >> 10));
            unit(0xDC00 + ((cp - 0x10000) & 0x3FF));
        } else {
            unit(static_cast<unsigned>(cp));
        }
    }
    return out;
}

std::string reshaped(const std::string &table, const Shape &shape)
{
    std::vector<CsvRecord> records;
    CsvSyntaxError error;
    EXPECT_TRUE(parseCsvText(table, ';', records, error)) << error.message;
    std::size_t width = 0;
    for (const CsvRecord &r : records)
        width = std::max(width, r.fields.size());
    std::string text = shape.separatorLine ? std::string("sep=") + shape.separator + shape.lineEnd : "";
    for (CsvRecord &r : records) {
        if (shape.padded)
            r.fields.resize(width);
        for (std::size_t i = 0; i < r.fields.size(); ++i) {
            std::string v = r.fields[i];
            if (shape.formulasEvaluated)
                v = csvFieldValue(v);
            std::string line;
            for (std::size_t k = 0; k < v.size(); ++k) {
                // Line breaks inside a cell come back as the spreadsheet keeps them.
                if (v[k] == '\n')
                    line += std::string(shape.lineEnd) == "\r\n" ? "\n" : shape.lineEnd;
                else
                    line += v[k];
            }
            v = line;
            const bool quote = shape.quoteAll
                || v.find_first_of(std::string("\"\r\n") + shape.separator) != std::string::npos;
            if (i)
                text += shape.separator;
            if (!quote) {
                text += v;
                continue;
            }
            text += '"';
            for (char c : v)
                text += c == '"' ? std::string("\"\"") : std::string(1, c);
            text += '"';
        }
        text += shape.lineEnd;
    }
    switch (shape.encoding) {
    case CsvEncoding::Windows1252:
        return utf8ToAnsi(text);
    case CsvEncoding::Utf16Le:
        return (shape.byteOrderMark ? std::string("\xFF\xFE") : "") + utf16(text, false);
    case CsvEncoding::Utf16Be:
        return (shape.byteOrderMark ? std::string("\xFE\xFF") : "") + utf16(text, true);
    default:
        return (shape.byteOrderMark ? std::string("\xEF\xBB\xBF") : "") + text;
    }
}

TEST(CsvExchange, SpreadsheetShapedTablesImportAlike)
{
    const CsvImport reference = imported(kTable);
    ASSERT_TRUE(reference.ok) << importReport(reference, 20);
    ASSERT_EQ(reference.list.cardCount, 3u);

    std::vector<Shape> shapes = {
        { "semicolons, UTF-8 with BOM, CR LF" },
        { "semicolons, formulas evaluated" },
        { "commas, UTF-8 without BOM, LF" },
        { "tabs, Windows-1252" },
        { "semicolons, Windows-1252, every field quoted, padded rows" },
        { "commas, UTF-16 little-endian with BOM" },
        { "tabs, UTF-16 big-endian with BOM" },
        { "semicolons, UTF-16 little-endian without BOM" },
        { "commas, CR alone, sep= line, formulas evaluated" },
        { "semicolons, LF, padded rows, formulas evaluated, Windows-1252" },
    };
    shapes[0].byteOrderMark = true;
    shapes[1].formulasEvaluated = true;
    shapes[2].separator = ',';
    shapes[2].lineEnd = "\n";
    shapes[3].separator = '\t';
    shapes[3].encoding = CsvEncoding::Windows1252;
    shapes[4].encoding = CsvEncoding::Windows1252;
    shapes[4].quoteAll = true;
    shapes[4].padded = true;
    shapes[5].separator = ',';
    shapes[5].encoding = CsvEncoding::Utf16Le;
    shapes[5].byteOrderMark = true;
    shapes[6].separator = '\t';
    shapes[6].encoding = CsvEncoding::Utf16Be;
    shapes[6].byteOrderMark = true;
    shapes[7].encoding = CsvEncoding::Utf16Le;
    shapes[8].separator = ',';
    shapes[8].lineEnd = "\r";
    shapes[8].separatorLine = true;
    shapes[8].formulasEvaluated = true;
    shapes[9].lineEnd = "\n";
    shapes[9].padded = true;
    shapes[9].formulasEvaluated = true;
    shapes[9].encoding = CsvEncoding::Windows1252;

    for (const Shape &shape : shapes) {
        const CsvImport again = imported(reshaped(kTable, shape));
        EXPECT_TRUE(again.ok) << shape.what << ": " << importReport(again, 20);
        EXPECT_EQ(again.separator, shape.separator) << shape.what;
        EXPECT_EQ(snapshot(again), snapshot(reference)) << shape.what;
    }

    // The options choose what the file does not say: a Windows-1252 table read as UTF-8 is
    // refused, as Windows-1252 it imports.
    const std::string ansi = reshaped(kTable, shapes[3]);
    CsvImportOptions asUtf8;
    asUtf8.encoding = CsvEncoding::Utf8;
    const CsvImport wrong = imported(ansi, asUtf8);
    ASSERT_FALSE(wrong.ok);
    EXPECT_NE(wrong.errors[0].find("pas de l'UTF-8"), std::string::npos) << wrong.errors[0];
    CsvImportOptions forced;
    forced.encoding = CsvEncoding::Windows1252;
    forced.separator = '\t';
    EXPECT_EQ(snapshot(imported(ansi, forced)), snapshot(reference));
    // A separator forced against the file: the header names no known column.
    CsvImportOptions commas;
    commas.separator = ',';
    EXPECT_FALSE(imported(kTable, commas).ok);
}

TEST(CsvExchange, ValuesSpreadsheetsWouldConvertStayText)
{
    struct Case
    {
        std::string text;
        bool converted;
    };
    const std::vector<Case> cases = {
        { "007", true },
        { "1E5", true },
        { "01/02/2024", true },
        { "=1+1", true },
        { "-5", true },
        { "+33 1 23", true },
        { "VRAI", true },
        { "faux", true },
        { "12:30", true },
        { "50 %", true },
        { " devant", true },
        { "derrière ", true },
        { "préparé ", true },
        { "#N/A", true },
        { "@somme", true },
        { "(5)", true },
        { ",5", true },
        { "2024", true },
        { "\"=\"\"x\"\"\"", false },
        { "=\"x\"", true },
        { "Lecture à voix haute", false },
        { "BR FLA", false },
        { "#C03020", false },
        { "", false },
        { "1. Lire\n2. Écrire", false },
        { "=A1\nB", true },
    };
    for (const Case &c : cases) {
        EXPECT_EQ(spreadsheetWouldConvert(c.text), c.converted) << c.text;
        for (char sep : { ';', ',', '\t' }) {
            // Written, parsed as a spreadsheet reads the field, then read back.
            const std::string line = csvLine({ c.text, "x" }, sep);
            std::vector<CsvRecord> records;
            CsvSyntaxError error;
            ASSERT_TRUE(parseCsvText(line, sep, records, error)) << c.text;
            ASSERT_EQ(records.size(), 1u) << c.text;
            ASSERT_EQ(records[0].fields.size(), 2u) << c.text;
            bool formula = false;
            EXPECT_EQ(csvFieldValue(records[0].fields[0], &formula), c.text) << c.text;
            // A spreadsheet that evaluates the formula keeps the text as its value.
            EXPECT_EQ(formula, c.converted && !wholeNumber(c.text)) << c.text;
        }
    }
    EXPECT_EQ(csvField("007", ';'), "\"=\"\"007\"\"\"");
    EXPECT_EQ(csvField("2024", ';', true), "2024");
    EXPECT_EQ(csvField("2024", ';'), "\"=\"\"2024\"\"\"");
    EXPECT_EQ(csvField("a;b", ';'), "\"a;b\"");
    EXPECT_EQ(csvField("a;b", ','), "a;b");
}

TEST(CsvExchange, ExportThenImportGivesTheSameFileAndHistory)
{
    test::TempDir dir;
    const std::string path = dir.file("fiches.tvg");
    CsvImport first = imported(kTable);
    ASSERT_TRUE(first.ok) << importReport(first, 20);
    std::string error;
    ASSERT_TRUE(writeNewCardFiles(path, first.list, first.history, error)) << error;

    const CardRecord *card = first.list.firstSorted();
    EXPECT_EQ(fieldView(*card, FieldNumber), "007");
    EXPECT_EQ(fieldView(*card, FieldClassCode), "1E5");
    EXPECT_EQ(fieldView(*card, FieldTitle), "=1+1");
    EXPECT_EQ(fieldView(*card, FieldYear), "0024");
    EXPECT_EQ(fieldView(*card, FieldIndex1), "01/02/2024");
    const HeaderRecord &h = *first.list.header;
    EXPECT_EQ(h.sortKeyCount, 2);
    EXPECT_EQ(h.markCharPos, 1);
    EXPECT_EQ(fixedText(h.classCodes[1]), "C");
    EXPECT_EQ(h.classColors[0], 0x2030C0u);
    EXPECT_EQ(h.labelsPerLine, 2);
    // The file order follows the sequence numbers: 0, 2, 4; the history has one record per number.
    std::vector<int> sequence;
    for (const CardRecord *c : first.list.cards())
        sequence.push_back(c->sequenceNo);
    EXPECT_EQ(sequence, (std::vector<int> { 0, 2, 4 }));
    ASSERT_EQ(historyRecordCount(dir.file("fiches.tv0")), 5u);
    BrevetHistoryRecord record;
    ASSERT_TRUE(readHistoryRecordAt(dir.file("fiches.tv0"), 4, record));
    EXPECT_EQ(fixedText(record.studentFile), "ELEVEA.CM2");
    EXPECT_EQ(record.studentEntry, 1);
    EXPECT_EQ(fixedText(record.validationTests), "Un texte \"cit\xE9\"");
    ASSERT_TRUE(readHistoryRecordAt(dir.file("fiches.tv0"), 0, record));
    EXPECT_EQ(fixedText(record.learningMethods), "Lire\r\n\xE0 voix haute"); // lines as the dialog keeps them
    EXPECT_EQ(first.texts, 2u);
    EXPECT_EQ(importSummary(first), "3 fiches, 2 offreurs et 2 textes importés");

    // Exported (each encoding and separator), imported again: the same cards, header and history.
    for (const CsvExportOptions &options :
        { CsvExportOptions {}, CsvExportOptions { ',', CsvEncoding::Utf8, false },
            CsvExportOptions { '\t', CsvEncoding::Windows1252, false } }) {
        CardList list;
        test::FakePlatform platform;
        Progress none(platform);
        ASSERT_EQ(readCardFile(path, list, none), CardFileRead::Ok);
        rebuildOrderFromRanks(list, none);
        const CsvExport out = exportCardsCsv(list, sortedCards(list), dir.file("fiches.tv0"), options);
        EXPECT_EQ(out.cards, 3u);
        EXPECT_EQ(out.bytes.substr(0, 3) == "\xEF\xBB\xBF",
            options.byteOrderMark && options.encoding == CsvEncoding::Utf8);
        const CsvImport again = imported(out.bytes);
        ASSERT_TRUE(again.ok) << importReport(again, 20);
        EXPECT_EQ(snapshot(again), snapshot(first)) << options.separator;
    }
}

TEST(CsvExchange, RowsThatDisagreeWithTheSortKeysAreSortedByThem)
{
    const std::string table = "Classement;Intitulé\r\nCote;Intitulé;Disponibilité\r\nX;Zèbre;disponible\r\n"
                              "X;Âne;disponible\r\nX;Cheval;disponible\r\n";
    const CsvImport import = imported(table);
    ASSERT_TRUE(import.ok) << importReport(import, 20);
    std::string order;
    for (const CardRecord *c : import.list.sorted())
        order += std::string(fieldView(*c, FieldTitle)) + " ";
    EXPECT_EQ(order,
        "Cheval Z\xE8"
        "bre \xC2ne "); // upper-cased bytes: Â (0xC2) after Z
    // Without sort keys the rows give the order.
    const CsvImport unsorted = imported("Cote;Intitulé\r\nX;Zèbre\r\nX;Âne\r\n");
    ASSERT_TRUE(unsorted.ok);
    EXPECT_EQ(fieldView(*unsorted.list.firstSorted(), FieldTitle),
        "Z\xE8"
        "bre");
}

TEST(CsvExchange, RefusesValuesTheCardViewsNeverStore)
{
    struct Case
    {
        const char *what;
        std::string table;
        std::string message; // in the first error
    };
    const std::string head
        = "Numéro;Cote;Intitulé;Nombre;Obtenu par;Disponibilité;Année;Offreurs;Séquence\r\n";
    const std::vector<Case> cases = {
        { "availability with a capital", head + "1;C;T;1;;Disponible;2024;;\r\n",
            "ligne 2 : disponibilité « Disponible » inconnue" },
        { "availability of no kind", head + "1;C;T;1;;n importe;2024;;\r\n",
            "ligne 2 : disponibilité « n importe »" },
        { "empty availability", head + "1;C;T;1;;;2024;;\r\n", "(colonne F)" },
        { "count not a number", head + "1;C;T;abc;;disponible;2024;;\r\n",
            "ligne 2 : « abc » n'est pas un nombre (« Nombre » : de 0 à 999) (colonne D)" },
        { "year of letters", head + "1;C;T;1;;disponible;abcd;;\r\n",
            "ligne 2 : « abcd » n'est pas une année de quatre chiffres (colonne G)" },
        { "year of two digits", head + "1;C;T;1;;disponible;24;;\r\n",
            "n'est pas une année de quatre chiffres" },
        { "no Cote column", "Intitulé\r\nA\r\n", "ligne 1 : colonne « Cote » absente" },
        { "no Intitulé column", "Cote;Numéro\r\nA;1\r\n", "ligne 1 : colonne « Intitulé » absente" },
        { "number given twice", head + "7;C;A;1;;disponible;2024;;\r\n7;C;B;1;;disponible;2024;;\r\n",
            "ligne 3 : le numéro «      7 » est déjà celui de la ligne 2 (colonne A)" },
        { "automatic number of another card",
            head + ";C;A;1;;disponible;2024;;4\r\n5;C;B;1;;disponible;2024;;\r\n",
            "ligne 3 : le numéro «      5 » est déjà celui de la ligne 2" },
        { "line break in an offerer", head + "1;C;T;1;;disponible;2024;\"Mai\nrie\";\r\n",
            "ligne 2 : l'offreur « Mai » contient un retour à la ligne (colonne H)" },
        { "sequence given twice", head + "1;C;A;1;;disponible;2024;;3\r\n2;C;B;1;;disponible;2024;;3\r\n",
            "ligne 3 : la séquence 3 est déjà celle de la ligne 2 (videz-la pour une nouvelle fiche) "
            "(colonne I)" },
        { "student of an available brevet", head + "1;C;T;1;A.CM2;disponible;2024;;\r\n",
            "« Obtenu par » nomme un élève" },
        { "prepared without student", head + "1;C;T;1;;breveté;2024;;\r\n", "demande l'élève" },
        { "student file with a folder", head + "1;C;T;1;../A.CM2;breveté;2024;;\r\n",
            "n'est pas le nom du fichier d'un élève (NOM.CLASSE, sans dossier)" },
        { "line break in a title", head + "1;C;\"A\nB\";1;;disponible;2024;;\r\n",
            "contient un retour à la ligne" },
        { "too few fields", head + "1;C;T\r\n", "ligne 2 : 3 champs au lieu de 9" },
        { "one field", "Cote;Intitulé\r\nA;B\r\nC\r\n", "ligne 3 : 1 champ au lieu de 2" },
        { "value in an unnamed column", "Cote;;Intitulé\r\nA;x;B\r\n",
            "valeur dans une colonne sans nom (colonne B)" },
        { "character outside Windows-1252", "Cote;Intitulé\r\nA;Ω\r\n",
            "caractère que Tavorne ne sait pas écrire" },
    };
    for (const Case &c : cases) {
        const CsvImport import = imported(c.table);
        ASSERT_FALSE(import.ok) << c.what;
        ASSERT_FALSE(import.errors.empty()) << c.what;
        EXPECT_NE(import.errors[0].find(c.message), std::string::npos) << c.what << ": " << import.errors[0];
    }
    // The accepted forms: a blank Année or Nombre, "préparé" without its blank, a new card
    // without a number (it takes the automatic one).
    const CsvImport ok = imported(head + ";C;T;;;disponible;;;\r\n;C;U;1;B.CM2;préparé;2024;;\r\n");
    ASSERT_TRUE(ok.ok) << importReport(ok, 20);
    const CardRecord *second = CardList::nextInFile(ok.list.firstCard());
    EXPECT_EQ(fieldView(*second, FieldAvailability), kAvailablePrepared);
    EXPECT_EQ(fieldView(*second, FieldNumber), "     2");
    EXPECT_EQ(ok.preparations, 1u);
}

TEST(CsvExchange, ReportsEveryRejectedRowUpToAReadableNumber)
{
    std::string table = "Cote;Intitulé;Année\r\n";
    for (int i = 0; i < 25; ++i)
        table += "C;T" + std::to_string(i) + ";an" + std::to_string(i) + "\r\n";
    table += "C;bon;2024\r\n\r\n";
    const CsvImport import = imported(table);
    ASSERT_FALSE(import.ok);
    ASSERT_EQ(import.errors.size(), 25u);
    for (int i = 0; i < 25; ++i)
        EXPECT_EQ(
            import.errors[static_cast<std::size_t>(i)].rfind("ligne " + std::to_string(i + 2) + " : ", 0), 0u)
            << import.errors[static_cast<std::size_t>(i)];
    const std::string report = importReport(import, 10);
    EXPECT_NE(report.find("ligne 11 : « an9 »"), std::string::npos) << report;
    EXPECT_EQ(report.find("ligne 12 :"), std::string::npos) << report;
    EXPECT_NE(report.find("\n… et 15 autres erreurs"), std::string::npos) << report;
    // One error more than shown is named in the singular.
    CsvImport eleven;
    eleven.errors.assign(import.errors.begin(), import.errors.begin() + 11);
    EXPECT_NE(importReport(eleven, 10).find("… et 1 autre erreur"), std::string::npos);
}

TEST(CsvExchange, BlankRowsAreNoCards)
{
    const CsvImport import = imported("Cote;Intitulé\r\nA;B\r\n;\r\n\r\nC;D\r\n;;;;\r\n\r\n");
    ASSERT_TRUE(import.ok) << importReport(import, 20);
    EXPECT_EQ(import.list.cardCount, 2u);
    EXPECT_EQ(import.blankRows, 4u);
    const CsvImport one = imported("Cote;Intitulé\nA;B\n");
    ASSERT_TRUE(one.ok);
    EXPECT_EQ(importSummary(one), "1 fiche, 0 offreur et 0 texte importés");
    EXPECT_FALSE(imported("Cote;Intitulé\r\n;\r\n\r\n").ok);
}

TEST(CsvExchange, FilesThatAreNotCsvAreNamedForWhatTheyAre)
{
    struct Case
    {
        const char *what;
        std::string bytes;
        const char *message;
    };
    std::string binary("\x01\x00\x04\x00\x02\x03\xFF\x10\x00\x00\x00\x07\x00\x08\x09\x00", 16);
    for (int i = 0; i < 6; ++i)
        binary += binary;
    const std::vector<Case> cases = {
        { "xlsx", std::string("PK\x03\x04\x14\x00\x06\x00", 8) + "[Content_Types].xml xl/workbook.xml",
            "fichier Excel (.xlsx) : enregistrez-le en CSV" },
        { "ods", std::string("PK\x03\x04", 4) + "mimetypeapplication/vnd.oasis.opendocument.spreadsheet",
            "fichier OpenDocument (.ods) : enregistrez-le en CSV" },
        { "xls", std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1\x00\x00", 10), "fichier Excel (.xls)" },
        { "binary", binary, "encodage non reconnu" },
        { "undefined Windows-1252 bytes", "Cote;Intitul\x81\r\n", "encodage non reconnu" },
        { "odd UTF-16",
            "\xFF\xFE"
            "A\x00;",
            "pas un texte UTF-16 valide" },
        { "empty", "", "pas de ligne d'en-tête" },
    };
    for (const Case &c : cases) {
        const CsvImport import = imported(c.bytes);
        ASSERT_FALSE(import.ok) << c.what;
        ASSERT_EQ(import.errors.size(), 1u) << c.what;
        EXPECT_NE(import.errors[0].find(c.message), std::string::npos) << c.what << ": " << import.errors[0];
    }
    // A long unreadable header is not echoed whole: the name shown is cut.
    const CsvImport garbage = imported("Cote;" + std::string(500, 'x') + "\x01;Intitulé\r\n");
    ASSERT_FALSE(garbage.ok);
    EXPECT_NE(garbage.errors[0].find("colonne inconnue"), std::string::npos);
    EXPECT_LT(garbage.errors[0].size(), 120u) << garbage.errors[0];
    EXPECT_NE(garbage.errors[0].find("…"), std::string::npos);
}

TEST(CsvExchange, AFailedWriteLeavesNoFile)
{
    const CsvImport import = imported(kTable);
    ASSERT_TRUE(import.ok);
    for (const char *file : { "fiches.tv0", "fiches.tvg", "fiches.tv1", "fiches.tv2" }) {
        for (int step = 0; step < 3; ++step) {
            test::TempDir dir;
            CsvImport copy = imported(kTable);
            WriteFaults faults;
            faults.onlyFor = file;
            if (step == 0)
                faults.failAfterBytes = 10; // a full disk
            else if (step == 1)
                faults.failOnFlush = true;
            else
                faults.failOnRename = true;
            std::string error;
            {
                ScopedWriteFaults scoped(faults);
                EXPECT_FALSE(writeNewCardFiles(dir.file("fiches.tvg"), copy.list, copy.history, error))
                    << file << " " << step;
            }
            EXPECT_NE(error.find("écriture impossible"), std::string::npos) << error;
            std::vector<std::string> left;
            for (const auto &e : fs::directory_iterator(dir.path()))
                left.push_back(e.path().filename().string());
            EXPECT_TRUE(left.empty()) << file << " " << step << ": " << (left.empty() ? "" : left[0]);
        }
    }
}

} // namespace
} // namespace tav
