/*
 * Holds the program's commands as constant rows and looks them up by id. menuTable() and
 * stripButtons() each build their rows once, on the first call, and hand out a reference to that
 * same vector afterwards. commandKeys() is a separate list that gives extra keys to the same ids,
 * so a row and its key meet only through the cmd:: constant. findCommand() and commandKey() walk
 * these lists from the front. The rows carry no current state: a caller takes a row and calls its
 * run pointer with the workspace and the window.
 */
#include "session/command_table.h"

#include "banks/card_offerers.h"
#include "banks/offerer_bank.h"
#include "cards/sort_order.h"
#include "search/cotation_search.h"
#include "search/selection.h"
#include "session/brevet_commands.h"
#include "session/brevet_count_search_commands.h"
#include "session/card_commands.h"
#include "session/card_offerer_commands.h"
#include "session/card_views.h"
#include "session/chart_commands.h"
#include "session/classification_commands.h"
#include "session/command_states.h"
#include "session/complement_info.h"
#include "session/cotation_search_commands.h"
#include "session/criteria_search_commands.h"
#include "session/csv_commands.h"
#include "session/file_commands.h"
#include "session/group_commands.h"
#include "session/navigation.h"
#include "session/offerer_bank_commands.h"
#include "session/offerer_search_commands.h"
#include "session/print_commands.h"
#include "session/selection_commands.h"
#include "session/sort_commands.h"
#include "session/student_commands.h"
#include "session/student_search_commands.h"
#include "session/title_search_commands.h"
#include "session/workspace.h"
#include "students/brevets.h"
#include "students/classes.h"

namespace tav {

namespace {

// Runs a command that needs only the workspace.
template <auto operation> void onWorkspace(Workspace &ws, WindowCommands &)
{
    // Each operation named as the template argument yields its own plain function with the
    // signature of Command::run, so a row can store it as a simple pointer. The window argument
    // goes unused, and any value the operation returns is dropped.
    operation(ws);
}

// Keeps every default of Command: id 0 makes isSeparator() true and run stays nullptr, so a caller
// must test for a separator before it calls run. The menus copy this row wherever a dividing line
// belongs, so several rows share id 0.
const Command kSeparator {};

} // namespace

// The values of a row are matched to the members of Command by position, so a member inserted in
// the middle of that struct shifts every row. Menu rows leave out the last one, stripX, which
// stays -1. Commands that need the window use lambdas; these must capture nothing, or they no
// longer convert to the run pointer. Cut, Copy, Paste and Clear share one window function and tell
// it apart by the id they pass. The function keys taken are 2, 3, 4, 6 and 9; a new row needs
// another number. "&Mode Saisie" is checkable but starts unchecked, unlike the two rows with
// Start::Checked.
const std::vector<MenuDef> &menuTable()
{
    // id, text, function key, checkable, first state, function
    static const std::vector<MenuDef> table = {
        { "&Fichier",
            { { cmd::New, "&Nouveau", 0, false, Start::Enabled, onWorkspace<newCardFile> },
                { cmd::Open, "&Ouvrir", 0, false, Start::Enabled, onWorkspace<openCardFile> },
                { cmd::Save, "&Enregistrer", 0, false, Start::Grayed, onWorkspace<saveCardFile> },
                { cmd::SaveAs, "Enregistrer &sous", 0, false, Start::Enabled, onWorkspace<saveCardFileAs> },
                kSeparator,
                { cmd::ImportCsv, "I&mporter un fichier CSV…", 0, false, Start::Enabled,
                    onWorkspace<importCsvFile> },
                { cmd::ExportCsv, "E&xporter en CSV…", 0, false, Start::Enabled, onWorkspace<exportCsvFile> },
                kSeparator,
                { cmd::PrintComplete, "&Impression complète", 0, false, Start::Enabled,
                    onWorkspace<printCompleteCards> },
                { cmd::PrintPartial, "Impression &partielle", 0, false, Start::Enabled,
                    onWorkspace<printPartialCards> },
                { cmd::PrintQuarters, "Impression des &quarts", 0, false, Start::Enabled,
                    onWorkspace<printQuarters> },
                { cmd::PrintLabels, "Impression des &étiquettes", 0, false, Start::Enabled,
                    onWorkspace<printLabels> },
                { cmd::PrinterSetup, "&Configurer l'imprimante", 0, false, Start::Enabled,
                    onWorkspace<setupPrinter> },
                kSeparator,
                { cmd::RecentFiles, "Fichiers &récents", 0, false, Start::Enabled,
                    [](Workspace &, WindowCommands &w) { w.showRecentFiles(); } },
                { cmd::Quit, "&Quitter", 0, false, Start::Enabled,
                    [](Workspace &, WindowCommands &w) { w.quit(); } } } },
        { "&Edition",
            { { cmd::DataEntryMode, "&Mode Saisie", 9, true, Start::Enabled,
                  onWorkspace<toggleDataEntryMode> },
                kSeparator,
                { cmd::Cut, "&Couper", 0, false, Start::Enabled,
                    [](Workspace &, WindowCommands &w) { w.clipboard(cmd::Cut); } },
                { cmd::Copy, "C&opier", 0, false, Start::Enabled,
                    [](Workspace &, WindowCommands &w) { w.clipboard(cmd::Copy); } },
                { cmd::Paste, "Co&ller", 0, false, Start::Enabled,
                    [](Workspace &, WindowCommands &w) { w.clipboard(cmd::Paste); } },
                { cmd::Clear, "&Effacer", 0, false, Start::Enabled,
                    [](Workspace &, WindowCommands &w) { w.clipboard(cmd::Clear); } },
                kSeparator, { cmd::Goto, "&Atteindre", 0, false, Start::Enabled, onWorkspace<gotoCard> } } },
        { "&Saisie",
            { { cmd::NewCard, "&Nouvelle fiche", 2, false, Start::Grayed, onWorkspace<newCard> },
                { cmd::DeleteCard, "&Supprimer la fiche", 0, false, Start::Grayed, onWorkspace<deleteCard> },
                { cmd::DuplicateCard, "&Dupliquer la fiche", 3, false, Start::Grayed,
                    onWorkspace<duplicateCard> },
                { cmd::RestoreCard, "&Restaurer la fiche", 0, false, Start::Grayed,
                    onWorkspace<restoreCard> },
                kSeparator,
                { cmd::CardOfferers, "Sélection des &offreurs", 0, false, Start::Grayed,
                    onWorkspace<editCardOfferers> },
                { cmd::LinkOfferers, "&Liaison des offreurs", 0, false, Start::Grayed,
                    onWorkspace<editOffererLinks> },
                { cmd::LinkedOfferers, "Lis&te des offreurs liés", 0, false, Start::Grayed,
                    onWorkspace<showLinkedOfferers> },
                { cmd::Classification, "&Classification", 6, false, Start::Grayed,
                    onWorkspace<classifyCard> },
                kSeparator,
                { cmd::AutoNumbering, "N&umérotation automatique", 0, true, Start::Checked,
                    onWorkspace<toggleAutoNumbering> },
                { cmd::LevelField, "N&iveau", 0, true, Start::Checked, onWorkspace<toggleLevelField> },
                kSeparator,
                { cmd::SortCards, "Classement des &fiches", 0, false, Start::Enabled,
                    onWorkspace<chooseSortKeys> } } },
        { "&Recherche",
            { { cmd::SearchTitle, "Sélection par le &Titre", 0, false, Start::Enabled,
                  onWorkspace<searchByTitle> },
                { cmd::SearchStudent, "Sélection par l'&Elève", 0, false, Start::Enabled,
                    onWorkspace<searchByStudent> },
                { cmd::SearchBrevetCount, "Sélection par nom&bre de brevets", 0, false, Start::Enabled,
                    onWorkspace<searchByBrevetCount> },
                kSeparator,
                { cmd::SearchOfferers, "Sélection par &Offreurs", 0, false, Start::Enabled,
                    onWorkspace<searchByOfferers> },
                { cmd::SearchCotation, "Sélection par la &Cotation", 0, false, Start::Enabled,
                    onWorkspace<searchByCotation> },
                { cmd::SearchOther, "Autres c&ritères", 0, false, Start::Enabled,
                    onWorkspace<searchByCriteria> },
                { cmd::SearchHistory, "&Historique de la recherche", 0, false, Start::Grayed,
                    onWorkspace<showSearchHistory> },
                kSeparator,
                { cmd::CancelSelections, "&Annulation des sélections", 4, false, Start::Grayed,
                    onWorkspace<cancelSelections> },
                { cmd::ModifyLevel, "Modification d'un &niveau", 0, false, Start::Grayed,
                    onWorkspace<modifyLevel> } } },
        { "Gr&oupe",
            { { cmd::OpenGroup, "&Ouvrir un groupe", 0, false, Start::Enabled, onWorkspace<openGroup> },
                { cmd::Scan, "&Balayage", 0, false, Start::Grayed, onWorkspace<scanCommand> },
                { cmd::GroupConfiguration, "&Configuration", 0, false, Start::Grayed,
                    onWorkspace<showGroupFiles> } } },
        { "&Noms",
            { { cmd::OpenClass, "&Ouvrir une classe", 0, false, Start::Enabled, onWorkspace<openClass> },
                { cmd::Student, "&Elève", 0, false, Start::Grayed, onWorkspace<chooseStudent> },
                { cmd::StudentHistory, "&Historique élève", 0, false, Start::Grayed,
                    onWorkspace<showStudentHistory> },
                kSeparator,
                { cmd::BrevetCount, "&Nombre de brevets", 0, false, Start::Enabled,
                    onWorkspace<showBrevetCount> } } },
        { "&Graphiques",
            { { cmd::ChartFile, "&Composition du fonds", 0, false, Start::Enabled,
                  onWorkspace<showCollectionChart> },
                { cmd::ChartSelection, "Composition de la Sélection", 0, false, Start::Grayed,
                    onWorkspace<showSelectionChart> },
                kSeparator,
                { cmd::ChartStudent, "Graphique &Elève", 0, false, Start::Grayed,
                    onWorkspace<showStudentChart> },
                { cmd::ChartClass, "&Graphique Classe", 0, false, Start::Grayed,
                    onWorkspace<showClassChart> } } },
        { "&Banques",
            { { cmd::OfferersBank, "Fichier &Offreurs", 0, false, Start::Grayed,
                  onWorkspace<chooseOffererBank> },
                { cmd::ClassificationBank, "Fichier &Classification", 0, false, Start::Grayed,
                    onWorkspace<chooseClassificationBank> },
                { cmd::BanksConfiguration, "C&onfiguration", 0, false, Start::Enabled,
                    onWorkspace<showBankConfiguration> } } },
        { "&Doc",
            { { cmd::About, "&A propos de", 0, false, Start::Enabled,
                  [](Workspace &, WindowCommands &w) { w.showAbout(); } },
                { cmd::Help, "A&ide", 0, false, Start::Enabled,
                    [](Workspace &, WindowCommands &w) { w.showHelp(); } },
                { cmd::Memory, "&Mémoire", 0, false, Start::Enabled,
                    [](Workspace &, WindowCommands &w) { w.showMemory(); } } } },
    };
    // The table is a function-local static, so the reference, and pointers to its rows, stay valid
    // until the program shuts down. It is const: a state that changes while the program runs
    // belongs in CommandStates, not in a row.
    return table;
}

// Unlike the menu rows, these give stripX. With buttons 87 wide the first four touch: 0, 87, 174
// and 261, the last ending at 348. A gap of 28 follows, then 376, 463 and 550 touch again and the
// strip ends at 637. A wider button or a new one in between means moving every edge to its right.
// The ids 110 to 116 appear in no menu, so findCommand() reaches them only through this table.
const std::vector<Command> &stripButtons()
{
    // id, caption, function key, checkable, first state, function, left edge
    static const std::vector<Command> table = {
        { cmd::First, "Première", 0, false, Start::Enabled, onWorkspace<goFirst>, 0 },
        { cmd::Previous, "Précédente", 0, false, Start::Enabled, onWorkspace<goPrevious>, 87 },
        { cmd::Next, "Suivante", 0, false, Start::Enabled, onWorkspace<goNext>, 174 },
        { cmd::Last, "Dernière", 0, false, Start::Enabled, onWorkspace<goLast>, 261 },
        { cmd::Complement, "Complément", 0, false, Start::Grayed, onWorkspace<editComplementaryInfo>, 376 },
        { cmd::Prepared, "Préparé", 0, false, Start::Grayed, onWorkspace<prepareBrevet>, 463 },
        { cmd::Validate, "Valider", 0, false, Start::Grayed, onWorkspace<validateBrevet>, 550 },
    };
    // Same lifetime as the menu rows: built once, then shared by reference.
    return table;
}

// Every id here must also have a row in the menus or the strip, since this list holds no function
// to run. The commands listed have function key 0 in their rows, so none of them ends up with two
// keys. "F1" does not clash with the function keys of the menus either, as no row there uses 1.
const std::vector<CommandKey> &commandKeys()
{
    // Each id stands here once, because commandKey() stops at the first match and would hide a
    // second key for the same command. The key texts must differ too, or one key would stand for
    // two commands.
    static const std::vector<CommandKey> table = {
        // The strip: moving between cards, and the three buttons of the current card.
        { cmd::First, "Ctrl+Alt+Home" },
        { cmd::Previous, "Ctrl+PgUp" },
        { cmd::Next, "Ctrl+PgDown" },
        { cmd::Last, "Ctrl+Alt+End" },
        { cmd::Complement, "Ctrl+Shift+C" },
        { cmd::Prepared, "Ctrl+Shift+P" },
        { cmd::Validate, "Ctrl+Shift+V" },
        // The usual keys of a desktop program.
        { cmd::New, "Ctrl+N" },
        { cmd::Open, "Ctrl+O" },
        { cmd::Save, "Ctrl+S" },
        { cmd::SaveAs, "Ctrl+Shift+S" },
        { cmd::PrintComplete, "Ctrl+P" },
        { cmd::Quit, "Ctrl+Q" },
        { cmd::SearchTitle, "Ctrl+F" },
        { cmd::Help, "F1" },
    };
    return table;
}

// Gives the text from commandKeys() alone; a command that has just a function key, such as
// cmd::NewCard with 2, gets "" here.
const char *commandKey(int id)
{
    // A linear search is enough for a list this short, and it leaves the order of the rows free.
    for (const CommandKey &k : commandKeys())
        if (k.id == id)
            return k.key;
    // An empty text rather than nullptr, so the result can be used as a string without a test.
    return "";
}

// The pointer leads into one of the static tables: it stays valid between calls and the caller
// must not delete it. The menus are searched before the strip, so if an id stood in both, the menu
// row would win.
const Command *findCommand(int id)
{
    // Separators carry id 0 as well. Without this test, looking up 0 would return the first
    // separator of "&Fichier", whose run is nullptr, instead of reporting that there is no such
    // command.
    if (id == 0)
        return nullptr;
    // No other id needs special care: separators are passed over because their 0 cannot equal the
    // id sought.
    for (const MenuDef &menu : menuTable())
        for (const Command &c : menu.items)
            if (c.id == id)
                return &c;
    // Reached only for ids that no menu holds, such as cmd::Next (112).
    for (const Command &c : stripButtons())
        if (c.id == id)
            return &c;
    // An unknown id ends here, so callers must test the result before using the row.
    return nullptr;
}

} // namespace tav
