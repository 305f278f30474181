// "Importer un fichier CSV…" and "Exporter en CSV…" of the Fichier menu: the prompts of
// "Nouveau" first, the new card file written and opened, a refused table that writes
// nothing and lists its errors, the whole file or the selection exported, and "Ouvrir"
// pointing a CSV table to the import.
#include "common/file_io.h"
#include "common/safe_file.h"
#include "exchange/card_csv.h"
#include "search/selection.h"
#include "session/csv_commands.h"
#include "session/file_commands.h"
#include "students/brevet_history.h"
#include "support/fake_dialog_set.h"
#include "support/fake_dialogs.h"
#include "support/fake_platform.h"
#include "support/fake_screen.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace tav {
namespace {

namespace fs = std::filesystem;

const std::string kPrompt = "Enregistrer les modifications avant de quitter ?";
const std::string kTable = "\xEF\xBB\xBF"
                           "Cote;Intitulé;Disponibilité;Obtenu par;Modalités d'apprentissages\r\n"
                           "BR A;Lecteur;disponible;;\"Lire\nà deux\"\r\n"
                           "BR B;Chanteur;breveté;ELEVEA.CM2;\r\n"
                           "BR C;Nageur;disponible;;\r\n";

struct CsvCommandsTest : ::testing::Test
{
    test::TempDir dir;
    test::FakePlatform platform;
    test::FakeScreen screen;
    test::FakeDialogs dialogs;
    test::FakeDialogSet fakes;
    Workspace ws { platform, screen, dialogs, fakes.all() };

    CsvCommandsTest() { buildNewCardList(ws); }

    void write(const std::string &name, const std::string &bytes)
    {
        std::ofstream(dir.file(name), std::ios::binary) << bytes;
    }
    std::vector<std::string> files() const
    {
        std::vector<std::string> out;
        for (const auto &e : fs::directory_iterator(dir.path()))
            out.push_back(e.path().filename().string());
        std::sort(out.begin(), out.end());
        return out;
    }
    // Imports `csv` into `card` with the options dialog answered OK.
    void import(const std::string &csv, const std::string &card)
    {
        platform.openPaths.push_back(dir.file(csv));
        dialogs.csvImportAnswers.push_back({});
        platform.savePaths.push_back(dir.file(card));
        importCsvFile(ws);
    }
};

TEST_F(CsvCommandsTest, ImportAsksTheQuestionsOfNewThenOpensTheNewFile)
{
    write("fiches.csv", kTable);
    ws.cards.fileModified = true;
    platform.answers.push_back(MessageAnswer::No); // the save prompt of the open file
    platform.answers.push_back(MessageAnswer::Ok); // the report
    import("fiches.csv", "fiches.tvg");

    ASSERT_GE(platform.messages.size(), 2u);
    EXPECT_EQ(platform.messages.front().text, kPrompt);
    EXPECT_EQ(platform.fileDialogExtensions, (std::vector<std::string> { "CSV", "TVG" }));
    EXPECT_EQ(dialogs.runs, (std::vector<std::string> { "csv-import" }));
    const test::RecordedMessage &report = platform.messages.back();
    EXPECT_EQ(report.caption, "Importer un fichier CSV");
    EXPECT_EQ(report.icon, MessageIcon::Information);
    EXPECT_EQ(report.text, "3 fiches, 0 offreur et 1 texte importés\r\ndans " + dir.file("fiches.tvg"));
    EXPECT_EQ(platform.messages.size(), 2u); // no second prompt when the new file opens

    // The new file is open, with its history: the text and the preparation.
    EXPECT_EQ(ws.currentPath, dir.file("fiches.tvg"));
    EXPECT_EQ(ws.cards.cardCount, 3u);
    EXPECT_EQ(screen.title, "Tavornex  [" + dir.file("fiches.tvg") + "]");
    // Open, the new file carries the lock that tells other programs so.
    EXPECT_EQ(files(),
        (std::vector<std::string> {
            ".fiches.tvg.lock", "fiches.csv", "fiches.tv0", "fiches.tv1", "fiches.tv2", "fiches.tvg" }));
    BrevetHistoryRecord record;
    ASSERT_TRUE(readHistoryRecordAt(dir.file("fiches.tv0"), 1, record));
    EXPECT_EQ(fixedText(record.studentFile), "ELEVEA.CM2");
    ASSERT_TRUE(readHistoryRecordAt(dir.file("fiches.tv0"), 0, record));
    EXPECT_EQ(fixedText(record.learningMethods), "Lire\r\n\xE0 deux");
    // The reconciliation of the open keeps the preparation the history names.
    const CardRecord *second = CardList::nextInFile(ws.cards.firstCard());
    EXPECT_EQ(fieldView(*second, FieldObtainedBy), "ELEVEA.CM2");
    EXPECT_EQ(fieldView(*second, FieldAvailability), kAvailableBrevete);
}

TEST_F(CsvCommandsTest, CancelledPromptOrDialogChangesNothing)
{
    write("fiches.csv", kTable);
    ws.cards.fileModified = true;
    platform.answers.push_back(MessageAnswer::Cancel);
    importCsvFile(ws);
    EXPECT_TRUE(platform.fileDialogExtensions.empty());
    EXPECT_TRUE(ws.cards.fileModified);

    ws.cards.fileModified = false;
    platform.openPaths.push_back(dir.file("fiches.csv"));
    importCsvFile(ws); // the options dialog is cancelled
    EXPECT_EQ(dialogs.runs, (std::vector<std::string> { "csv-import" }));
    EXPECT_EQ(files(), (std::vector<std::string> { "fiches.csv" }));
    EXPECT_EQ(ws.currentPath, kNewFileName);
}

TEST_F(CsvCommandsTest, ARefusedTableWritesNothingAndListsItsErrors)
{
    std::string table = "Cote;Intitulé;Année\r\n";
    for (int i = 0; i < 14; ++i)
        table += "C;T;an\r\n";
    write("faux.csv", table);
    platform.answers.push_back(MessageAnswer::Ok);
    import("faux.csv", "faux.tvg");

    ASSERT_EQ(platform.messages.size(), 1u);
    const test::RecordedMessage &m = platform.messages[0];
    EXPECT_EQ(m.caption, "Importation impossible");
    EXPECT_EQ(m.icon, MessageIcon::Exclamation);
    EXPECT_NE(m.text.find("n'est pas importé, rien n'est écrit"), std::string::npos) << m.text;
    EXPECT_NE(m.text.find("\r\nligne 2 : « an » n'est pas une année de quatre chiffres (colonne C)"),
        std::string::npos)
        << m.text;
    EXPECT_NE(m.text.find("ligne 11 :"), std::string::npos) << m.text;
    EXPECT_EQ(m.text.find("ligne 12 :"), std::string::npos) << m.text;
    EXPECT_NE(m.text.find("… et 4 autres erreurs"), std::string::npos) << m.text;
    EXPECT_EQ(files(), (std::vector<std::string> { "faux.csv" }));
    EXPECT_EQ(ws.currentPath, kNewFileName);
    EXPECT_EQ(ws.cards.cardCount, 1u);
}

TEST_F(CsvCommandsTest, AnExistingCardFileIsNeverReplaced)
{
    write("fiches.csv", kTable);
    write("fiches.tv0", "x");
    platform.answers.push_back(MessageAnswer::Ok);
    import("fiches.csv", "fiches.tvg");
    ASSERT_EQ(platform.messages.size(), 1u);
    EXPECT_NE(platform.messages[0].text.find("existe déjà"), std::string::npos) << platform.messages[0].text;
    EXPECT_EQ(files(), (std::vector<std::string> { "fiches.csv", "fiches.tv0" }));
    EXPECT_EQ(ws.currentPath, kNewFileName);
}

TEST_F(CsvCommandsTest, ExportWritesTheWholeFileOrTheSelection)
{
    write("fiches.csv", kTable);
    platform.answers.push_back(MessageAnswer::Ok);
    import("fiches.csv", "fiches.tvg");
    ASSERT_EQ(ws.cards.cardCount, 3u);

    // The whole file, with commas and no byte order mark.
    dialogs.csvExportAnswers.push_back({ CsvExportOptions { ',', CsvEncoding::Utf8, false }, false });
    platform.savePaths.push_back(dir.file("tout.csv"));
    platform.answers.push_back(MessageAnswer::Ok);
    exportCsvFile(ws);
    EXPECT_FALSE(dialogs.csvSelectionOffered);
    EXPECT_EQ(platform.messages.back().text, "3 fiches exportées\r\ndans " + dir.file("tout.csv"));
    std::vector<std::uint8_t> bytes;
    ASSERT_EQ(readWholeFile(dir.file("tout.csv"), bytes), WholeFileRead::Ok);
    const std::string whole(bytes.begin(), bytes.end());
    EXPECT_EQ(whole,
        exportCardsCsv(ws.cards, sortedCards(ws.cards), dir.file("fiches.tv0"),
            CsvExportOptions { ',', CsvEncoding::Utf8, false })
            .bytes);
    EXPECT_NE(whole.find("Lire\nà deux"), std::string::npos);

    // A selection of one card: the dialog offers it, and the file holds that card only.
    for (CardRecord *c : ws.cards.cards())
        c->levelRank[1] = fieldView(*c, FieldTitle) == "Nageur" ? 1 : 0;
    ws.cards.currentLevel = 1;
    ws.cards.levelCount[1] = 1;
    dialogs.csvExportAnswers.push_back({ CsvExportOptions {}, true });
    platform.savePaths.push_back(dir.file("choix")); // ".csv" is added
    platform.answers.push_back(MessageAnswer::Ok);
    exportCsvFile(ws);
    EXPECT_TRUE(dialogs.csvSelectionOffered);
    EXPECT_EQ(platform.messages.back().text, "1 fiche exportée\r\ndans " + dir.file("choix.csv"));
    ASSERT_EQ(readWholeFile(dir.file("choix.csv"), bytes), WholeFileRead::Ok);
    const std::string chosen(bytes.begin(), bytes.end());
    EXPECT_EQ(chosen.substr(0, 3), "\xEF\xBB\xBF");
    EXPECT_NE(chosen.find("Nageur"), std::string::npos);
    EXPECT_EQ(chosen.find("Lecteur"), std::string::npos);
}

TEST_F(CsvCommandsTest, AFailedExportSaysSoAndLeavesNoFile)
{
    dialogs.csvExportAnswers.push_back({ CsvExportOptions {}, false });
    platform.savePaths.push_back(dir.file("plein.csv"));
    platform.answers.push_back(MessageAnswer::Ok);
    WriteFaults faults;
    faults.failAfterBytes = 10;
    {
        ScopedWriteFaults scoped(faults);
        exportCsvFile(ws);
    }
    ASSERT_EQ(platform.messages.size(), 1u);
    EXPECT_EQ(
        platform.messages[0].text, "Exportation impossible\r\n" + dir.file("plein.csv") + "\r\nDisque plein");
    EXPECT_TRUE(files().empty());
}

TEST_F(CsvCommandsTest, OpeningATablePointsToTheImport)
{
    write("fiches.csv", kTable);
    platform.openPaths.push_back(dir.file("fiches.csv"));
    platform.answers.push_back(MessageAnswer::Ok);
    openCardFile(ws);
    ASSERT_EQ(platform.messages.size(), 1u);
    EXPECT_EQ(platform.messages[0].icon, MessageIcon::Error);
    EXPECT_NE(platform.messages[0].text.find("« Fichier », « Importer un fichier CSV… »"), std::string::npos)
        << platform.messages[0].text;
    EXPECT_EQ(ws.currentPath, kNewFileName);
}

} // namespace
} // namespace tav
