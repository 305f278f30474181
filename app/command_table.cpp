#include "app/command_table.h"

#include "session/command_states.h"

namespace tav {

const std::vector<MenuDef> &menuTable()
{
    static const std::vector<MenuDef> table = {
        {"&Fichier",
         {{cmd::New, "&Nouveau"},
          {cmd::Open, "&Ouvrir"},
          {cmd::Save, "&Enregistrer"},
          {cmd::SaveAs, "Enregistrer &sous"},
          {0, ""},
          {cmd::PrintComplete, "&Impression complète"},
          {cmd::PrintPartial, "Impression &partielle"},
          {cmd::PrintQuarters, "Impression des &quarts"},
          {cmd::PrintLabels, "Impression des &étiquettes"},
          {cmd::PrinterSetup, "&Configurer l'imprimante"},
          {0, ""},
          {cmd::Quit, "&Quitter"}}},
        {"&Edition",
         {{cmd::DataEntryMode, "&Mode Saisie\tF9"},
          {0, ""},
          {cmd::Cut, "&Couper"},
          {cmd::Copy, "C&opier"},
          {cmd::Paste, "Co&ller"},
          {cmd::Clear, "&Effacer"},
          {0, ""},
          {cmd::Goto, "&Atteindre"}}},
        {"&Saisie",
         {{cmd::NewCard, "&Nouvelle fiche\tF2"},
          {cmd::DeleteCard, "&Supprimer la fiche"},
          {cmd::DuplicateCard, "&Dupliquer la fiche\tF3"},
          {cmd::RestoreCard, "&Restaurer la fiche"},
          {0, ""},
          {cmd::CardOfferers, "Sélection des &offreurs"},
          {cmd::LinkOfferers, "&Liaison des offreurs"},
          {cmd::LinkedOfferers, "Lis&te des offreurs liés"},
          {cmd::Classification, "&Classification\tF6"},
          {0, ""},
          {cmd::AutoNumbering, "N&umérotation automatique"},
          {cmd::LevelField, "N&iveau"},
          {0, ""},
          {cmd::SortCards, "Classement des &fiches"}}},
        {"&Recherche",
         {{cmd::SearchTitle, "Sélection par le &Titre"},
          {cmd::SearchStudent, "Sélection par l'&Elève"},
          {cmd::SearchBrevetCount, "Sélection par nom&bre de brevets"},
          {0, ""},
          {cmd::SearchOfferers, "Sélection par &Offreurs"},
          {cmd::SearchCotation, "Sélection par la &Cotation"},
          {cmd::SearchOther, "Autres c&ritères"},
          {cmd::SearchHistory, "&Historique de la recherche"},
          {0, ""},
          {cmd::CancelSelections, "&Annulation des sélections\tF4"},
          {cmd::ModifyLevel, "Modification d'un &niveau"}}},
        {"Gr&oupe",
         {{cmd::OpenGroup, "&Ouvrir un groupe"}, {cmd::Scan, "&Balayage"}, {cmd::GroupConfiguration, "&Configuration"}}},
        {"&Noms",
         {{cmd::OpenClass, "&Ouvrir une classe"},
          {cmd::Student, "&Elève"},
          {cmd::StudentHistory, "&Historique élève"},
          {0, ""},
          {cmd::BrevetCount, "&Nombre de brevets"}}},
        {"&Graphiques",
         {{cmd::ChartFile, "&Composition du fonds"},
          {cmd::ChartSelection, "Composition de la Sélection"},
          {0, ""},
          {cmd::ChartStudent, "Graphique &Elève"},
          {cmd::ChartClass, "&Graphique Classe"}}},
        {"&Banques",
         {{cmd::OfferersBank, "Fichier &Offreurs"},
          {cmd::ClassificationBank, "Fichier &Classification"},
          {cmd::BanksConfiguration, "C&onfiguration"}}},
        {"&Doc", {{cmd::About, "&A propos de"}, {cmd::Help, "A&ide"}, {cmd::Memory, "&Mémoire"}}},
    };
    return table;
}

const std::vector<Accelerator> &acceleratorTable()
{
    static const std::vector<Accelerator> table = {
        {cmd::NewCard, Qt::Key_F2},       {cmd::Classification, Qt::Key_F6}, {cmd::DuplicateCard, Qt::Key_F3},
        {cmd::CancelSelections, Qt::Key_F4}, {cmd::DataEntryMode, Qt::Key_F9},
    };
    return table;
}

const std::vector<StripButton> &stripButtons()
{
    static const std::vector<StripButton> table = {
        {cmd::First, "Première", 0},        {cmd::Previous, "Précédente", 87}, {cmd::Next, "Suivante", 174},
        {cmd::Last, "Dernière", 261},       {cmd::Complement, "Complément", 376},
        {cmd::Prepared, "Préparé", 463},    {cmd::Validate, "Valider", 550},
    };
    return table;
}

} // namespace tav
