#pragma once
// Enabled and checked states of the menu commands and of the strip's buttons, by id.
// The main window mirrors this table onto its actions and buttons; the logic changes it.
#include <functional>
#include <map>

namespace tav {

namespace cmd {
// Fichier
constexpr int New = 101, Open = 102, Save = 103, SaveAs = 104, PrintComplete = 105, PrintPartial = 109,
              PrintQuarters = 108, PrintLabels = 150, PrinterSetup = 106, Quit = 107;
// The submenu of the card files opened last, above Quitter.
constexpr int RecentFiles = 120;
// Fichier: the exchange with a spreadsheet
constexpr int ImportCsv = 160, ExportCsv = 161;
// Edition
constexpr int DataEntryMode = 205, Cut = 201, Copy = 202, Paste = 203, Clear = 204, Goto = 206;
// Saisie
constexpr int NewCard = 306, DeleteCard = 307, DuplicateCard = 308, RestoreCard = 311, CardOfferers = 301,
              LinkOfferers = 302, LinkedOfferers = 305, Classification = 304, AutoNumbering = 309,
              LevelField = 310, SortCards = 303;
// Recherche
constexpr int SearchTitle = 403, SearchStudent = 407, SearchBrevetCount = 410, SearchOfferers = 405,
              SearchCotation = 409, SearchOther = 401, SearchHistory = 402, CancelSelections = 404,
              ModifyLevel = 408;
// Groupe
constexpr int OpenGroup = 501, Scan = 502, GroupConfiguration = 503;
// Noms
constexpr int OpenClass = 704, Student = 701, StudentHistory = 702, BrevetCount = 703;
// Graphiques
constexpr int ChartFile = 901, ChartSelection = 902, ChartStudent = 903, ChartClass = 904;
// Banques
constexpr int OfferersBank = 801, ClassificationBank = 802, BanksConfiguration = 803;
// Doc
constexpr int About = 601, Help = 602, Memory = 603;
// Buttons of the strip
constexpr int First = 110, Previous = 111, Next = 112, Last = 113, Complement = 114, Prepared = 115,
              Validate = 116;
} // namespace cmd

class CommandStates
{
public:
    CommandStates();

    bool enabled(int id) const;
    bool checked(int id) const;
    void enable(int id) { setEnabled(id, true); }
    void gray(int id) { setEnabled(id, false); }
    void setEnabled(int id, bool on);
    void setChecked(int id, bool on);

    // Called after every change, with the id that changed.
    std::function<void(int)> onChange;

    // A group scan runs ("Dialog_31" is shown): until it ends no command starts but the
    // three of "Doc", so that the group it walks, the card file and the open class stay.
    bool scanRunning = false;
    // The open card file is read-only for this program (another program has it open):
    // every command that would write the card file, its history file or the offerers bank
    // is refused with a message (see refusedAsReadOnly).
    bool readOnly = false;
    // Whether command `id` may start in the named states above.
    bool admits(int id) const;

private:
    struct State
    {
        bool enabled = true;
        bool checked = false;
    };
    std::map<int, State> states_;
};

} // namespace tav
