#include "app/command_table.h"

#include "app/help_window.h"
#include "app/main_window.h"
#include "banks/card_offerers.h"
#include "banks/classification_commands.h"
#include "banks/offerer_bank.h"
#include "cards/card_operations.h"
#include "cards/complement_info.h"
#include "cards/sort_order.h"
#include "charts/chart_commands.h"
#include "groups/group_commands.h"
#include "print/print_commands.h"
#include "search/brevet_count_search.h"
#include "search/cotation_search.h"
#include "search/criteria_search.h"
#include "search/offerer_search.h"
#include "search/selection.h"
#include "search/student_search.h"
#include "search/title_search.h"
#include "session/card_views.h"
#include "session/command_states.h"
#include "session/file_commands.h"
#include "session/navigation.h"
#include "session/workspace.h"
#include "students/brevets.h"
#include "students/classes.h"

namespace tav {

namespace {

// Runs a command that needs only the workspace.
template <auto operation> void onWorkspace(MainWindow &, Workspace &ws)
{
    operation(ws);
}

const Command kSeparator {};

} // namespace

QString Command::menuText() const
{
    QString shown = QString::fromUtf8(text);
    if (key != Qt::Key(0))
        shown += QLatin1Char('\t') + shortcut().toString(QKeySequence::PortableText);
    return shown;
}

QKeySequence Command::shortcut() const
{
    return key == Qt::Key(0) ? QKeySequence() : QKeySequence(key);
}

const std::vector<MenuDef> &menuTable()
{
    // id, text, key, checkable, function
    static const std::vector<MenuDef> table = {
        { "&Fichier",
            { { cmd::New, "&Nouveau", {}, false, onWorkspace<newCardFile> },
                { cmd::Open, "&Ouvrir", {}, false, onWorkspace<openCardFile> },
                { cmd::Save, "&Enregistrer", {}, false, onWorkspace<saveCardFile> },
                { cmd::SaveAs, "Enregistrer &sous", {}, false, onWorkspace<saveCardFileAs> }, kSeparator,
                { cmd::PrintComplete, "&Impression complète", {}, false, onWorkspace<printCompleteCards> },
                { cmd::PrintPartial, "Impression &partielle", {}, false, onWorkspace<printPartialCards> },
                { cmd::PrintQuarters, "Impression des &quarts", {}, false, onWorkspace<printQuarters> },
                { cmd::PrintLabels, "Impression des &étiquettes", {}, false, onWorkspace<printLabels> },
                { cmd::PrinterSetup, "&Configurer l'imprimante", {}, false, onWorkspace<setupPrinter> },
                kSeparator,
                { cmd::Quit, "&Quitter", {}, false, [](MainWindow &w, Workspace &) { w.quit(); } } } },
        { "&Edition",
            { { cmd::DataEntryMode, "&Mode Saisie", Qt::Key_F9, true, onWorkspace<toggleDataEntryMode> },
                kSeparator,
                { cmd::Cut, "&Couper", {}, false, [](MainWindow &w, Workspace &) { w.clipboard(cmd::Cut); } },
                { cmd::Copy, "C&opier", {}, false,
                    [](MainWindow &w, Workspace &) { w.clipboard(cmd::Copy); } },
                { cmd::Paste, "Co&ller", {}, false,
                    [](MainWindow &w, Workspace &) { w.clipboard(cmd::Paste); } },
                { cmd::Clear, "&Effacer", {}, false,
                    [](MainWindow &w, Workspace &) { w.clipboard(cmd::Clear); } },
                kSeparator, { cmd::Goto, "&Atteindre", {}, false, onWorkspace<gotoCard> } } },
        { "&Saisie",
            { { cmd::NewCard, "&Nouvelle fiche", Qt::Key_F2, false, onWorkspace<newCard> },
                { cmd::DeleteCard, "&Supprimer la fiche", {}, false, onWorkspace<deleteCard> },
                { cmd::DuplicateCard, "&Dupliquer la fiche", Qt::Key_F3, false, onWorkspace<duplicateCard> },
                { cmd::RestoreCard, "&Restaurer la fiche", {}, false, onWorkspace<restoreCard> }, kSeparator,
                { cmd::CardOfferers, "Sélection des &offreurs", {}, false, onWorkspace<editCardOfferers> },
                { cmd::LinkOfferers, "&Liaison des offreurs", {}, false, onWorkspace<editOffererLinks> },
                { cmd::LinkedOfferers, "Lis&te des offreurs liés", {}, false,
                    onWorkspace<showLinkedOfferers> },
                { cmd::Classification, "&Classification", Qt::Key_F6, false, onWorkspace<classifyCard> },
                kSeparator,
                { cmd::AutoNumbering, "N&umérotation automatique", {}, true,
                    onWorkspace<toggleAutoNumbering> },
                { cmd::LevelField, "N&iveau", {}, true, onWorkspace<toggleLevelField> }, kSeparator,
                { cmd::SortCards, "Classement des &fiches", {}, false, onWorkspace<chooseSortKeys> } } },
        { "&Recherche",
            { { cmd::SearchTitle, "Sélection par le &Titre", {}, false, onWorkspace<searchByTitle> },
                { cmd::SearchStudent, "Sélection par l'&Elève", {}, false, onWorkspace<searchByStudent> },
                { cmd::SearchBrevetCount, "Sélection par nom&bre de brevets", {}, false,
                    onWorkspace<searchByBrevetCount> },
                kSeparator,
                { cmd::SearchOfferers, "Sélection par &Offreurs", {}, false, onWorkspace<searchByOfferers> },
                { cmd::SearchCotation, "Sélection par la &Cotation", {}, false,
                    onWorkspace<searchByCotation> },
                { cmd::SearchOther, "Autres c&ritères", {}, false, onWorkspace<searchByCriteria> },
                { cmd::SearchHistory, "&Historique de la recherche", {}, false,
                    onWorkspace<showSearchHistory> },
                kSeparator,
                { cmd::CancelSelections, "&Annulation des sélections", Qt::Key_F4, false,
                    onWorkspace<cancelSelections> },
                { cmd::ModifyLevel, "Modification d'un &niveau", {}, false, onWorkspace<modifyLevel> } } },
        { "Gr&oupe",
            { { cmd::OpenGroup, "&Ouvrir un groupe", {}, false, onWorkspace<openGroup> },
                { cmd::Scan, "&Balayage", {}, false, onWorkspace<scanCommand> },
                { cmd::GroupConfiguration, "&Configuration", {}, false, onWorkspace<showGroupFiles> } } },
        { "&Noms",
            { { cmd::OpenClass, "&Ouvrir une classe", {}, false, onWorkspace<openClass> },
                { cmd::Student, "&Elève", {}, false, onWorkspace<chooseStudent> },
                { cmd::StudentHistory, "&Historique élève", {}, false, onWorkspace<showStudentHistory> },
                kSeparator,
                { cmd::BrevetCount, "&Nombre de brevets", {}, false, onWorkspace<showBrevetCount> } } },
        { "&Graphiques",
            { { cmd::ChartFile, "&Composition du fonds", {}, false, onWorkspace<showCollectionChart> },
                { cmd::ChartSelection, "Composition de la Sélection", {}, false,
                    onWorkspace<showSelectionChart> },
                kSeparator,
                { cmd::ChartStudent, "Graphique &Elève", {}, false, onWorkspace<showStudentChart> },
                { cmd::ChartClass, "&Graphique Classe", {}, false, onWorkspace<showClassChart> } } },
        { "&Banques",
            { { cmd::OfferersBank, "Fichier &Offreurs", {}, false, onWorkspace<chooseOffererBank> },
                { cmd::ClassificationBank, "Fichier &Classification", {}, false,
                    onWorkspace<chooseClassificationBank> },
                { cmd::BanksConfiguration, "C&onfiguration", {}, false,
                    onWorkspace<showBankConfiguration> } } },
        { "&Doc",
            { { cmd::About, "&A propos de", {}, false, [](MainWindow &w, Workspace &) { w.showAbout(); } },
                { cmd::Help, "A&ide", {}, false, [](MainWindow &w, Workspace &) { showHelp(&w); } },
                { cmd::Memory, "&Mémoire", {}, false,
                    [](MainWindow &w, Workspace &) { w.showMemory(); } } } },
    };
    return table;
}

const std::vector<Command> &stripButtons()
{
    // id, caption, key, checkable, function, left edge
    static const std::vector<Command> table = {
        { cmd::First, "Première", {}, false, onWorkspace<goFirst>, 0 },
        { cmd::Previous, "Précédente", {}, false, onWorkspace<goPrevious>, 87 },
        { cmd::Next, "Suivante", {}, false, onWorkspace<goNext>, 174 },
        { cmd::Last, "Dernière", {}, false, onWorkspace<goLast>, 261 },
        { cmd::Complement, "Complément", {}, false, onWorkspace<editComplementaryInfo>, 376 },
        { cmd::Prepared, "Préparé", {}, false, onWorkspace<prepareBrevet>, 463 },
        { cmd::Validate, "Valider", {}, false, onWorkspace<validateBrevet>, 550 },
    };
    return table;
}

const Command *findCommand(int id)
{
    if (id == 0)
        return nullptr;
    for (const MenuDef &menu : menuTable())
        for (const Command &c : menu.items)
            if (c.id == id)
                return &c;
    for (const Command &c : stripButtons())
        if (c.id == id)
            return &c;
    return nullptr;
}

} // namespace tav
