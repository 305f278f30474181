/*
 * Moves cards between a workspace and CSV tables, and recognises a CSV path given to the ordinary
 * open command. Import collects its answers first (unsaved changes, CSV path, options, name of the
 * new card file), then reads and converts the table, writes the new files and opens them through
 * openCardFileAt; the open file is replaced only at that last step. Export commits the entry view,
 * builds the whole table in memory from the chosen cards and then writes it. Both rely on
 * ws.currentPath for the folder or name they propose.
 */
#include "session/csv_commands.h"

#include "common/file_io.h"
#include "common/file_lookup.h"
#include "common/safe_file.h"
#include "exchange/card_csv.h"
#include "session/card_views.h"
#include "session/file_commands.h"
#include "session/selection_commands.h"
#include "students/brevet_history.h"

#include <filesystem>

namespace tav {
namespace {

constexpr const char *kImportCaption = "Importer un fichier CSV";
constexpr const char *kImportRefused = "Importation impossible";
constexpr const char *kExportCaption = "Exporter en CSV";
// Refused values the message box lists before "… et N autres erreurs".
constexpr std::size_t kShownErrors = 10;

// Whether a path ends with a suffix of ASCII letters, in either letter case.
bool endsWithIgnoringCase(const std::string &path, const std::string &suffix)
{
    // Without this test the unsigned subtraction below would wrap for a path shorter than the
    // suffix, such as "a" against ".csv".
    if (path.size() < suffix.size())
        return false;
    for (std::size_t i = 0; i < suffix.size(); ++i) {
        char c = path[path.size() - suffix.size() + i];
        // Only the path's letter is lowered, so the suffix must be given in lower case:
        // "NOTES.CSV" matches ".csv", but nothing matches ".CSV".
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
        if (c != suffix[i])
            return false;
    }
    return true;
}

// The path with its extension replaced (or added).
std::string withExtension(const std::string &path, const std::string &extension)
{
    // The dot is looked for in the file name alone, so that a dot in a folder name is not taken
    // for an extension.
    const std::string name = fileNameOf(path);
    const std::size_t dot = name.rfind('.');
    // Only the last extension goes: "a.b.tvg" with ".csv" gives "a.b.csv". A name without a dot,
    // or whose only dot comes first, is kept whole: ".notes" gives ".notes.csv".
    const std::string base = dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
    return joinPath(folderOf(path), base + extension);
}

// Turns each line feed of a report into the CR LF pair the message texts here use. The report must
// hold bare line feeds, since an existing pair would come out as CR CR LF.
std::string lines(const std::string &report)
{
    std::string out;
    for (char c : report)
        out += c == '\n' ? std::string("\r\n") : std::string(1, c);
    return out;
}

// Only shows the message; the caller still has to return to stop the import.
void refuse(Workspace &ws, const std::string &text)
{
    ws.platform.messageBox(
        MessageOwner::MainWindow, text, kImportRefused, MessageIcon::Exclamation, MessageButtons::Ok);
}

} // namespace

// Judges by the extension without opening the file. loadCardFile shows the text and stops before
// it touches anything on the disk.
std::optional<std::string> csvFileOpenedAsCardFile(const std::string &path)
{
    if (!endsWithIgnoringCase(path, ".csv"))
        return std::nullopt;
    return std::string(
        "Chargement impossible\r\nCe fichier est un tableau CSV, pas un fichier de fiches :\r\n"
        "« Fichier », « Importer un fichier CSV… » en fait un fichier de fiches");
}

void importCsvFile(Workspace &ws)
{
    // The prompts of "Nouveau": the pending edits, the selections, the unsaved changes.
    if (ws.entry.exists)
        commitEdits(ws);
    cancelSelections(ws);
    // Both a successful save and a No clear fileModified, so the second confirmClose, run by
    // openCardFileAt at the end, does not ask about the card file again.
    if (!confirmClose(ws))
        return;

    // The path goes in as a pattern in the open file's folder and comes back as the file chosen.
    std::string csvPath = joinPath(folderOf(ws.currentPath), "*.csv");
    if (!ws.platform.chooseFileToOpen(csvPath, "CSV"))
        return;
    CsvImportOptions options;
    if (!ws.dialogs.runCsvImportOptions(options))
        return;
    // Proposes a card file beside the table: "notes.csv" gives "notes.tvg".
    std::string cardPath = withExtension(csvPath, ".tvg");
    if (!ws.platform.chooseFileToSave(cardPath, "TVG"))
        return;
    // The extension is added before the checks below, so that they judge the name really written.
    // Any dot in the name counts as an extension: "notes" becomes "notes.tvg", "notes.2" stays.
    if (fileNameOf(cardPath).find('.') == std::string::npos)
        cardPath += ".tvg";
    if (std::optional<std::string> fault = checkCardFileName(cardPath)) {
        refuse(ws, "Le nom du fichier de fiches ne convient pas :\r\n" + *fault);
        return;
    }
    // An import only creates files: one occupied path among those the new card file needs refuses
    // the whole import before the table is read.
    for (const std::string &p : newCardFilePaths(cardPath)) {
        std::error_code ec;
        // symlink_status looks at the link itself, so a link whose target is gone still counts as
        // an existing file. The error code keeps a failed query from throwing.
        if (std::filesystem::exists(std::filesystem::symlink_status(p, ec))) {
            refuse(ws,
                "Le fichier " + p
                    + " existe déjà.\r\nL'importation écrit un nouveau fichier de fiches : "
                      "choisissez un autre nom.");
            return;
        }
    }

    std::vector<std::uint8_t> bytes;
    int error = 0;
    const FileOpenStatus read = readWholeFile(csvPath, bytes, error);
    if (read != FileOpenStatus::Ok) {
        refuse(ws, "Lecture impossible\r\n" + csvPath);
        return;
    }
    ws.platform.setWaitCursor(true);
    // The view borrows the buffer instead of copying it, so the bytes must stay in place until the
    // call returns.
    CsvImport import = importCardsCsv(
        std::string_view(reinterpret_cast<const char *>(bytes.data()), bytes.size()), cardPath, options);
    bytes.clear();
    std::string failure;
    // A refused table never reaches the write. `written` is then false too, which is why import.ok
    // is tested first below: `failure` has a text only for a write that was tried.
    const bool written = import.ok && writeNewCardFiles(cardPath, import.list, import.history, failure);
    ws.platform.setWaitCursor(false);
    if (!import.ok) {
        refuse(ws,
            "Le fichier " + csvPath + " n'est pas importé, rien n'est écrit :\r\n"
                + lines(importReport(import, kShownErrors)));
        return;
    }
    if (!written) {
        refuse(ws, "Importation impossible, rien n'est écrit :\r\n" + failure);
        return;
    }

    // The new file opens as "Ouvrir" opens it; its prompts were answered above. A modified
    // offerers bank the user chose not to save is let go with the card file it belonged to.
    const bool offerersModified = ws.banks.offerersModified;
    ws.banks.offerersModified = false;
    openCardFileAt(ws, cardPath);
    // openCardFileAt returns nothing, so the path tells whether the file was opened. If not, the
    // previous file and its bank are still there and the bank's modified mark is put back; the
    // imported files stay on the disk.
    if (ws.currentPath != cardPath) {
        ws.banks.offerersModified = offerersModified;
        return;
    }
    std::string report = importSummary(import) + "\r\ndans " + cardPath;
    if (import.blankRows > 0)
        report += "\r\n(" + countText(import.blankRows, "ligne vide ignorée", "lignes vides ignorées") + ")";
    for (const std::string &w : import.warnings)
        report += "\r\n" + w;
    ws.platform.messageBox(
        MessageOwner::MainWindow, report, kImportCaption, MessageIcon::Information, MessageButtons::Ok);
}

void exportCsvFile(Workspace &ws)
{
    // The export reads ws.cards, so text still being typed has to be committed first or the table
    // would miss it.
    if (ws.entry.exists && commitEdits(ws))
        ws.screen.paintRankBox(0);
    CsvExportOptions options;
    // Level 0 means no selection. With a current level the dialog starts on the selection, and the
    // user may switch to the whole file.
    bool selection = ws.cards.currentLevel > 0;
    if (!ws.dialogs.runCsvExportOptions(options, selection, ws.cards.currentLevel > 0))
        return;
    std::string csvPath = withExtension(ws.currentPath, ".csv");
    if (!ws.platform.chooseFileToSave(csvPath, "CSV"))
        return;
    if (fileNameOf(csvPath).find('.') == std::string::npos)
        csvPath += ".csv";

    ws.platform.setWaitCursor(true);
    // These are pointers to the workspace's own cards: the list must not change before the table
    // is built.
    const std::vector<const CardRecord *> cards
        = selection ? levelCards(ws.cards, ws.cards.currentLevel) : sortedCards(ws.cards);
    const CsvExport out = exportCardsCsv(ws.cards, cards, historyFilePath(ws.cards, ws.currentPath), options);
    SafeFile file(csvPath);
    // The steps stop at the first failure, so the commit is reached only once every byte was
    // written; file.error() then explains the step that failed.
    const bool ok = file.open() && file.write(out.bytes.data(), out.bytes.size()) && file.commit();
    ws.platform.setWaitCursor(false);
    if (!ok) {
        ws.platform.messageBox(MessageOwner::MainWindow,
            "Exportation impossible\r\n" + csvPath + "\r\n" + writeErrorText(file.error()), kExportCaption,
            MessageIcon::Exclamation, MessageButtons::Ok);
        return;
    }
    // The number comes from the export's own count, not from the size of the list handed to it.
    std::string report = countText(out.cards, "fiche exportée", "fiches exportées") + "\r\ndans " + csvPath;
    for (const std::string &w : out.warnings)
        report += "\r\n" + w;
    ws.platform.messageBox(
        MessageOwner::MainWindow, report, kExportCaption, MessageIcon::Information, MessageButtons::Ok);
}

} // namespace tav
