// import-csv and export-csv: an import then an export gives the same CSV; the file written
// keeps the invariants of a card file and has its history file; every refusal writes nothing.
#include "banks/classification_records.h"
#include "card_invariants.h"
#include "cards/card_file.h"
#include "students/brevet_history.h"
#include "tool_runner.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <filesystem>

namespace tav {
namespace {

using test::runTool;

// Fourteen columns, separated by commas here, whereas export-csv writes semicolons unless told
// otherwise.
const std::string kHeader
    = "Numéro,Cote,Intitulé,Nombre,Obtenu par,Disponibilité,Index1,Index2,Index3,Index4,"
      "Créateur,Niveau,Année,Offreurs\r\n";

// Rows as export-csv writes them: CR LF, quotes only where needed.
const std::string kCards = kHeader
    + "     1,BR FLA,Lecteur à voix haute,1,,disponible,lecture,oral,,,Mme Lefèvre,CM2,2024,Médiathèque; "
      "École\r\n"
      "    12,BR MNT,\"Tables de 2, 3 et 5\",3,,indisponible,calcul,\"dit \"\"par cœur\"\"\",,,M. "
      "Durand,CE2,2025,\r\n"
      "B-7,BR FLB,Chercheur,1,,disponible,lecture,,,,Mme Lefèvre,CM1,2024,École\r\n"
      "     4,BR XYZ,Sans classe,1,ELEVEA.CM2,préparé ,oral,,,,,,2024,Médiathèque; Mairie; École\r\n";

TEST(CsvImport, ThenExportGivesTheSameCsv)
{
    // The table of an earlier export (commas, no settings rows) imports; its export imports
    // again into the same card file, and exports the same table.
    test::TempDir dir;
    test::ToolRun run = runTool(dir.path(), { "import-csv", "fiches.tvg" }, kCards);
    ASSERT_EQ(run.status, 0) << run.err;
    run = runTool(dir.path(), { "export-csv", "fiches.tvg" });
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string exported = run.out;
    run = runTool(dir.path(), { "import-csv", "autre.tvg" }, exported);
    ASSERT_EQ(run.status, 0) << run.err;
    run = runTool(dir.path(), { "export-csv", "autre.tvg" });
    ASSERT_EQ(run.status, 0) << run.err;
    // The two tables differ only by the history file each names.
    std::string expected = exported;
    // The 10 is the length of "fiches.tv0". One occurrence is replaced, so the comparison below
    // also requires the history file name to appear exactly once in the export.
    expected.replace(expected.find("fiches.tv0"), 10, "autre.tv0");
    EXPECT_EQ(run.out, expected);
    // The rows of the cards hold the texts of the first table.
    EXPECT_NE(exported.find(";BR FLA;Lecteur à voix haute;1;;disponible;lecture;oral;;;Mme Lefèvre;CM2;2024;"
                            "\"Médiathèque; École\";"),
        std::string::npos)
        << exported;
    // Decoded from CSV, the field is ="préparé " with its trailing space. The outer quotes and the
    // doubled inner ones are CSV quoting around that formula form.
    EXPECT_NE(exported.find("ELEVEA.CM2;\"=\"\"préparé \"\"\""), std::string::npos) << exported;
}

// A named pipe, a folder or a device as the folder's classification bank neither blocks
// the import nor fills the memory: the cards are imported without class marks.
TEST(CsvImport, ASpecialClassificationBankIsNotRead)
{
    // Opening a pipe that has no writer blocks a plain reader, and /dev/zero never reaches an end
    // of file, so a regression shows as a hang or as growing memory rather than as a failed
    // comparison.
    for (int kind = 0; kind < 3; ++kind) {
        test::TempDir dir;
        const std::string bank = dir.file("stdclass.tcs");
        if (kind == 0)
            ASSERT_EQ(::mkfifo(bank.c_str(), 0644), 0);
        else if (kind == 1)
            std::filesystem::create_directory(bank);
        else
            std::filesystem::create_symlink("/dev/zero", bank);
        test::ToolRun run = runTool(dir.path(), { "import-csv", "fiches.tvg" }, kCards);
        ASSERT_EQ(run.status, 0) << kind << ": " << run.err;
        CardList list;
        ASSERT_TRUE(test::loadWithCoreReader(dir.file("fiches.tvg"), list));
        EXPECT_EQ(list.cardCount, 4u);
    }
}

// Follows one import through everything it writes: the card file, its header, the class marks, the
// history file and the two offerer files.
TEST(CsvImport, WritesACardFileWithItsCompanionsAndHistory)
{
    test::TempDir dir;
    // A classification bank beside the file gives the class marks at once.
    ClassificationBank bank;
    bank.settings.markKind = 1;
    // The first literal is split after \xE7 because the "a" of "ais" is a hexadecimal digit and
    // would otherwise be taken into the escape.
    for (const char *s : { "F Fran\xE7"
                           "ais",
             "FL Lecture", "M Math\xE9matiques" }) {
        ClassificationEntry e;
        setFixedText(e.text, s);
        bank.entries.push_back(e);
    }
    // The bank has to be in the folder before the import runs, since the class marks are set
    // during the import.
    ASSERT_TRUE(writeClassificationBank(dir.file("stdclass.tcs"), bank));

    test::ToolRun run = runTool(dir.path(), { "import-csv", "fiches.tvg" }, kCards);
    ASSERT_EQ(run.status, 0) << run.err;
    CardList list;
    ASSERT_TRUE(test::loadWithCoreReader(dir.file("fiches.tvg"), list));
    EXPECT_EQ(test::cardFileFaults(dir.file("fiches.tvg"), list), std::vector<std::string> {});
    ASSERT_EQ(list.cardCount, 4u);
    EXPECT_EQ(fixedText(list.header->historyFileName), "fiches.tv0");
    // Of the three bank entries, only those with a one-letter code become classes: F and M take
    // places 0 and 1, and FL is passed over.
    EXPECT_EQ(fixedText(list.header->classCodes[0]), "F");
    EXPECT_EQ(fixedText(list.header->classCodes[1]), "M");

    const CardRecord *first = list.firstCard();
    EXPECT_EQ(first->sequenceNo, 0);
    EXPECT_EQ(first->markKind, 1);
    // "BR FLA" falls in class F, so the index is that letter's place in the header's classCodes.
    EXPECT_EQ(first->classIndex, 0);
    const CardRecord *last
        = CardList::nextInFile(CardList::nextInFile(CardList::nextInFile(list.firstCard())));
    EXPECT_EQ(last->classIndex, kNoClass); // "X" is no class of the bank
    // sequenceNo counts the rows from 0, so the fourth row has 3. It is also the index of the
    // card's record in the history file, which is why record 3 below names the student.
    EXPECT_EQ(last->sequenceNo, 3);

    // One history record per card, empty but for the student who prepares the fourth brevet.
    const std::string history = dir.file("fiches.tv0");
    ASSERT_EQ(historyRecordCount(history), 4u);
    for (std::uint32_t n = 0; n < 4; ++n) {
        BrevetHistoryRecord r;
        ASSERT_TRUE(readHistoryRecordAt(history, n, r));
        // The bitwise or is 0 only if both bytes are 0.
        EXPECT_EQ(r.learningMethods[0] | r.validationTests[0], 0) << n;
        EXPECT_EQ(fixedText(r.studentFile), n == 3 ? "ELEVEA.CM2" : "") << n;
    }
    // The four rows name 2, 0, 1 and 3 offerers. That makes 6 links in .tv2, but only three
    // different names, Médiathèque, École and Mairie, in .tv1.
    EXPECT_EQ(test::fileBytes(dir.path() / "fiches.tv1").size(), 3u * kFileOffererSize);
    EXPECT_EQ(test::fileBytes(dir.path() / "fiches.tv2").size(), 6u * kCardOffererLinkSize);
}

TEST(CsvImport, GivesAutomaticNumbersAndTakesColumnsInAnyOrder)
{
    test::TempDir dir;
    // The header gives three of the fourteen columns, in an order other than the export's, and the
    // lines end with a bare LF.
    const std::string csv = "Intitulé,Numéro,Cote\n"
                            "Premier,,\n"
                            "Deuxième,7,\n"
                            "Troisième,,\n";
    ASSERT_EQ(runTool(dir.path(), { "import-csv", "n.tvg" }, csv).status, 0);
    CardList list;
    ASSERT_TRUE(test::loadWithCoreReader(dir.file("n.tvg"), list));
    std::vector<std::string> numbers;
    // The third card gets 3, not 2: its automatic number comes from its place among the rows, not
    // from a count of the empty numbers before it.
    for (const CardRecord *c : list.cards())
        numbers.emplace_back(fieldView(*c, FieldNumber));
    // Empty numbers are sequenceNo + 1 in 6 characters; given ones follow the inventory-number rule.
    EXPECT_EQ(numbers, (std::vector<std::string> { "     1", "     7", "     3" }));
}

TEST(CsvImport, Refusals)
{
    struct Case
    {
        const char *what;
        // A std::string, because two cases contain a NUL byte. They pass an explicit length,
        // without which the text would end at the NUL. The lengths 19 and 30 count bytes, with "é"
        // taking two in UTF-8, and stop just before the final newline.
        std::string csv;
        const char *message;
    };
    // One character more than the 60 the title field accepts.
    const std::string title61(61, 't');
    const std::vector<Case> cases = {
        { "title longer than its field", "Intitulé,Cote\nA,B\n" + title61 + ",C\n",
            "ligne 3 : le champ « Intitulé » a plus de 60" },
        { "year of five characters", "Cote,Intitulé,Année\n,,2024\n,,20245\n",
            "ligne 3 : le champ « Année » a plus de 4" },
        { "unknown column", "Intitulé,Couleur\nA,B\n", "ligne 1 : colonne inconnue : « Couleur »" },
        { "column given twice", "Cote,Cote\nA,B\n", "ligne 1 : colonne donnée deux fois" },
        { "row with a missing field", "Intitulé,Cote\nA,B\nC\n", "ligne 3 : 1 champ au lieu de 2" },
        { "unclosed quote", "Intitulé,Cote\nA,\n\"B\n", "ligne 3 : guillemet ouvert" },
        { "quote inside a field", "Intitulé,Cote\nA\"B,\n", "ligne 2 : guillemet" },
        { "offerer longer than 30", "Cote,Intitulé,Offreurs\n,A," + std::string(31, 'o') + "\n",
            "ligne 2 : l'offreur" },
        { "offerer named twice", "Cote,Intitulé,Offreurs\n,A,X; Y; X\n",
            "ligne 2 : l'offreur « X » est nommé deux fois" },
        { "student of an available brevet", "Cote,Intitulé,Obtenu par\n,A,ELEVEA.CM2\n",
            "ligne 2 : « Obtenu par » nomme un élève mais la disponibilité est « disponible »" },
        { "student file in another folder", "Cote,Intitulé,Obtenu par,Disponibilité\n,A,../A.CM2,breveté\n",
            "ligne 2 : « ../A.CM2 » n'est pas le nom du fichier d'un élève" },
        { "NUL inside a title", std::string("Cote,Intitulé\n,A\0B\n", 19),
            "ligne 2 : le champ « Intitulé » contient un caractère nul" },
        { "NUL inside an offerer", std::string("Cote,Intitulé,Offreurs\n,A,X\0Y\n", 30),
            "ligne 2 : un nom d'offreur contient un caractère nul" },
        { "no card", "Intitulé,Cote\n", "aucune fiche" },
        { "nothing at all", "", "pas de ligne d'en-tête" },
    };
    for (const Case &c : cases) {
        // A new folder for each case keeps the check for an empty folder independent of the cases
        // before it.
        test::TempDir dir;
        test::ToolRun run = runTool(dir.path(), { "import-csv", "f.tvg" }, c.csv);
        EXPECT_EQ(run.status, 1) << c.what;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << c.what << ": " << run.err;
        EXPECT_TRUE(test::folderFiles(dir.path()).empty()) << c.what;
    }
}

TEST(CsvImport, NeverOverwrites)
{
    // An import writes four files, and finding any one of them already there is enough to refuse,
    // even when the card file itself is absent.
    for (const char *existing : { "f.tvg", "f.tv1", "f.tv2", "f.tv0" }) {
        test::TempDir dir;
        test::writeBytes(dir.path() / existing, { 'x' });
        test::ToolRun run = runTool(dir.path(), { "import-csv", "f.tvg" }, "Intitulé;Cote\nA;\n");
        EXPECT_EQ(run.status, 1) << existing;
        EXPECT_NE(run.err.find("existe déjà"), std::string::npos) << run.err;
        // No option is promised that the import refuses.
        EXPECT_EQ(run.err.find("--force"), std::string::npos) << run.err;
        // The folder still holds the one existing file, so the refusal comes before the other
        // three are created.
        EXPECT_EQ(test::folderFiles(dir.path()), std::vector<std::string> { existing });
        EXPECT_EQ(test::fileBytes(dir.path() / existing), std::vector<std::uint8_t> { 'x' });
        // There is no --force for an import, and the refusal says so.
        run = runTool(dir.path(), { "import-csv", "f.tvg", "--force" }, "Intitulé;Cote\nA;\n");
        // Status 2 is for a command line that is refused, status 1 for data or files that are.
        EXPECT_EQ(run.status, 2);
        EXPECT_NE(run.err.find("n'écrase jamais"), std::string::npos) << run.err;
        EXPECT_EQ(test::fileBytes(dir.path() / existing), std::vector<std::uint8_t> { 'x' });
    }
    // A base name that leaves no room for the history file name in the header.
    test::TempDir dir;
    // "inventaire.tv0" needs 14 characters, whereas "fiches.tv0", with 10, is stored whole in the
    // import test above.
    test::ToolRun run = runTool(dir.path(), { "import-csv", "inventaire.tvg" }, "Intitulé;Cote\nA;\n");
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(test::folderFiles(dir.path()).empty());
}

TEST(CsvExport, FollowsTheSortedOrder)
{
    test::TempDir dir;
    ASSERT_EQ(runTool(dir.path(), { "import-csv", "s.tvg" }, "Intitulé;Cote\nA;\nB;\nC;\n").status, 0);
    // Reverse the saved ranks: the sorted order becomes C, B, A.
    CardList list;
    ASSERT_TRUE(test::loadWithCoreReader(dir.file("s.tvg"), list));
    // In file order A, B, C receive 3, 2, 1. Only the saved ranks need changing, because a load
    // rebuilds the sorted order from them; the list in memory is not sorted again.
    std::uint16_t rank = 3;
    for (CardRecord *c : list.cards())
        c->levelRank[0] = rank--;
    ASSERT_TRUE(writeCardFile(list, dir.file("s.tvg")).ok);

    test::ToolRun run = runTool(dir.path(), { "export-csv", "s.tvg" });
    ASSERT_EQ(run.status, 0) << run.err;
    std::vector<std::string> rows = test::lines(run.out);
    // Counting from 0, the header is row 9 and the cards are rows 10 to 12.
    ASSERT_EQ(rows.size(), 13u); // 9 rows of settings, the header, 3 cards
    // The 17 characters cover the number as a quoted formula, the empty Cote and the title. C
    // keeps the automatic number 3 from its import, so sorting changes the place of a row and not
    // its number.
    EXPECT_EQ(rows[10].substr(0, 17), "\"=\"\"     3\"\"\";;C;");
    EXPECT_EQ(rows[12].substr(0, 17), "\"=\"\"     1\"\"\";;A;");

    EXPECT_EQ(runTool(dir.path(), { "export-csv", "absent.tvg" }).status, 1);
}

} // namespace
} // namespace tav

namespace tav {
namespace {

// The dump of a card file, with the folder it was read in.
std::string dumpOf(const test::TempDir &dir, const std::string &name)
{
    test::ToolRun run = runTool(dir.path(), { "dump", name });
    EXPECT_EQ(run.status, 0) << run.err;
    return run.out;
}

// Takes the demo card file through each export form and back. The dump and the bytes of the
// history file must come out unchanged, which shows that no form loses data.
TEST(CsvExchangeTool, EveryExportFormImportsIntoTheSameDump)
{
    test::TempDir source;
    test::ToolRun run = runTool(source.path(), { "demo", "." });
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string original = dumpOf(source, "demo.tvg");
    const std::vector<std::uint8_t> history = test::fileBytes(source.path() / "demo.tv0");

    const std::vector<std::vector<std::string>> forms = {
        {},
        { "--separator", "," },
        { "--separator=tab", "--no-bom" },
        { "--encoding", "windows-1252", "--separator", "," },
    };
    for (const std::vector<std::string> &form : forms) {
        std::vector<std::string> args = { "export-csv", "demo.tvg" };
        args.insert(args.end(), form.begin(), form.end());
        run = runTool(source.path(), args);
        ASSERT_EQ(run.status, 0) << run.err;
        const std::string csv = run.out;
        // A byte order mark is expected in the default form and in the one whose second argument
        // is the comma. In the other two forms form[1] is "--no-bom" or "windows-1252", so the
        // right side is false.
        EXPECT_EQ(csv.substr(0, 3) == "\xEF\xBB\xBF", form.empty() || form[1] == ",") << form.size();
        test::TempDir target;
        // No option tells the import which separator or encoding was used, so it has to recognise
        // both from the contents. The target has the same name as the source, which lets the whole
        // dumps be equal.
        run = runTool(target.path(), { "import-csv", "demo.tvg" }, csv);
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.out, "61 fiches, 14 offreurs et 12 textes importés dans demo.tvg\n");
        EXPECT_EQ(dumpOf(target, "demo.tvg"), original);
        EXPECT_EQ(test::fileBytes(target.path() / "demo.tv0"), history);
    }

    // Options that override what the file says, and their refusals.
    run = runTool(source.path(), { "export-csv", "demo.tvg", "--separator", "x" });
    EXPECT_EQ(run.status, 2);
    test::TempDir target;
    run = runTool(target.path(), { "import-csv", "a.tvg", "--encoding", "ebcdic" }, "Cote;Intitulé\nA;B\n");
    EXPECT_EQ(run.status, 2);
    // With the comma forced, the header is read as a single column whose name contains the
    // semicolon, and that column is unknown.
    run = runTool(target.path(), { "import-csv", "a.tvg", "--separator", "," }, "Cote;Intitulé\nA;B\n");
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("colonne inconnue : « Cote;Intitulé »"), std::string::npos) << run.err;
    // Here "é" is the single byte E9, which is not valid UTF-8 before a newline.
    run = runTool(
        target.path(), { "import-csv", "a.tvg", "--encoding", "windows-1252" }, "Cote;Intitul\xE9\nA;B\n");
    EXPECT_EQ(run.status, 0) << run.err;
    // The target folder is shared by the three imports above. Four files, the card file and its
    // three companions, means the successful one wrote its set and the two refused ones left
    // nothing.
    EXPECT_TRUE(test::folderFiles(target.path()).size() == 4u);
}

TEST(CsvExchangeTool, AFullTableOfRefusalsWritesNothingAndNamesEachRow)
{
    test::TempDir dir;
    std::string csv = "Cote;Intitulé;Nombre;Disponibilité\r\n";
    for (int i = 0; i < 30; ++i)
        csv += "C;T;abc;disponible\r\n";
    csv += "C;T\r\n\r\n"; // a short row, then a blank last line
    test::ToolRun run = runTool(dir.path(), { "import-csv", "f.tvg" }, csv);
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("rien n'est écrit"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("entrée standard, ligne 2 : « abc » n'est pas un nombre"), std::string::npos)
        << run.err;
    EXPECT_NE(run.err.find("entrée standard, ligne 21 :"), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find("ligne 22 :"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("… et 11 autres erreurs"), std::string::npos) << run.err;
    EXPECT_TRUE(test::folderFiles(dir.path()).empty());
    // The short row alone: French count grammar; the blank last line is no error.
    run = runTool(dir.path(), { "import-csv", "f.tvg" }, "Cote;Intitulé\r\nC\r\n\r\n");
    EXPECT_NE(run.err.find("ligne 2 : 1 champ au lieu de 2"), std::string::npos) << run.err;
    run = runTool(dir.path(), { "import-csv", "f.tvg" }, "Cote;Intitulé\r\nC;T\r\n\r\n");
    EXPECT_EQ(run.status, 0) << run.err;
}

// Card ranks are 16-bit numbers starting at 1, so 65535 is the highest a card can have. The test
// fills that range and then goes one row beyond it.
TEST(CsvExchangeTool, ImportsSixtyFiveThousandFiveHundredThirtyFiveRowsAndNoMore)
{
    std::string csv = "Numéro;Cote;Intitulé;Disponibilité;Année\r\n";
    for (int i = 0; i < 65535; ++i)
        csv += ";BR " + std::to_string(i % 97) + ";Titre " + std::to_string(i) + ";disponible;2024\r\n";
    test::TempDir dir;
    const auto start = std::chrono::steady_clock::now();
    test::ToolRun run = runTool(dir.path(), { "import-csv", "grand.tvg" }, csv);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_LT(seconds, 10.0); // about half a second on the machine of the README
    // The 65535 cards and the leading record make 65536 records.
    EXPECT_EQ(test::fileBytes(dir.path() / "grand.tvg").size(), 65536u * kRecordSize);
    // The larger table goes into a folder of its own, since grand.tvg now exists in the first and
    // would cause a different refusal.
    test::TempDir more;
    run = runTool(more.path(), { "import-csv", "grand.tvg" }, csv + ";X;Y;disponible;2024\r\n");
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("plus de 65535 fiches"), std::string::npos) << run.err;
    EXPECT_TRUE(test::folderFiles(more.path()).empty());
}

} // namespace
} // namespace tav
