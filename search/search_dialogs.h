#pragma once
// The modal dialogs of the searches, of the search history and of the modification of a
// level. The core prepares what they show and decides what their OK button does; the Qt
// side shows them (search/ui/qt_search_dialogs.h) and tests script them. Every text given
// here or read back is Windows-1252, as in the records.
#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tav {

// What an OK press in a search dialog led to.
enum class AttemptOutcome
{
    Incomplete, // the criteria are incomplete: the dialog stays open
    NothingFound, // "Aucune fiche trouvée" was shown: the dialog stays open
    AllMatched, // every card of the level matched: the beep sounded, the dialog closes as cancelled
    LevelCreated, // the next level was created: the dialog closes with OK
};

// "dialog_4" (Recherche sur le titre): the mode (radio 103 "Titre" when wholeTitle, else 104 "Mot dans un
// titre"), check box 102 "Mot entier", edit 101 (the word) and the text of combo 105 (the title).
struct TitleSearchForm
{
    bool wholeTitle = true;
    bool wholeWord = true;
    std::string word;
    std::string title;
};

// "dialog_15" (Sélection par l'Elève): the mode (radio 102 "Elève" when byStudent, else 104 "Classe") and the
// texts of combo 101 (student) and combo 103 (class).
struct StudentSearchForm
{
    bool byStudent = true;
    std::string student;
    std::string className;
};

// "dialog_25" (Sélection par nombre de brevets): the index of the sign selected in combo 200 (0..5, the sign
// table) and the digits of edit 101.
struct BrevetCountSearchForm
{
    int sign = 0;
    std::string number;
};

// "dialog_19" (Sélection par la Cotation): the word of edit 101 and the Rang of edit 102, as their texts.
struct CotationSearchForm
{
    std::string word;
    std::string rang;
};

// "dialog_8" (Critères de sélection): the texts of the value combos 100..106 and the signs chosen in the sign
// combos 200..206 (0 " =", 1 " #"), for availability, index1..index4, creator and level.
constexpr int kCriteriaFieldCount = 7;
struct CriteriaSearchForm
{
    std::array<std::string, kCriteriaFieldCount> values;
    std::array<int, kCriteriaFieldCount> signs {};
};

class SearchDialogs
{
public:
    virtual ~SearchDialogs() = default;

    // Each search dialog opens filled with `initial`; its OK calls `ok` with what the
    // controls hold and acts on the answer (see AttemptOutcome); Annuler closes it.
    // Answers true when the dialog closed with OK.

    // "dialog_4" (Recherche sur le titre); `titles` fill combo 105.
    virtual bool runTitleSearch(const std::vector<std::string_view> &titles, const TitleSearchForm &initial,
        const std::function<AttemptOutcome(const TitleSearchForm &)> &ok)
        = 0;
    // "dialog_15" (Sélection par l'Elève); `students` fill combo 101, `classes` combo 103.
    virtual bool runStudentSearch(const std::vector<std::string_view> &students,
        const std::vector<std::string_view> &classes, const StudentSearchForm &initial,
        const std::function<AttemptOutcome(const StudentSearchForm &)> &ok)
        = 0;
    // "dialog_25" (Sélection par nombre de brevets); `rangeText` is static 100.
    virtual bool runBrevetCountSearch(const std::string &rangeText, const BrevetCountSearchForm &initial,
        const std::function<AttemptOutcome(const BrevetCountSearchForm &)> &ok)
        = 0;

    // "dialog_19" (Sélection par la Cotation); its button 110 "Classification" calls
    // `pickCode`, whose code, when there is one, replaces the text of edit 101.
    virtual bool runCotationSearch(const CotationSearchForm &initial,
        const std::function<std::optional<std::string>()> &pickCode,
        const std::function<AttemptOutcome(const CotationSearchForm &)> &ok)
        = 0;
    // "dialog_8" (Critères de sélection); `values[i]` fill value combo 100 + i.
    virtual bool runCriteriaSearch(
        const std::array<std::vector<std::string_view>, kCriteriaFieldCount> &values,
        const CriteriaSearchForm &initial,
        const std::function<AttemptOutcome(const CriteriaSearchForm &)> &ok)
        = 0;

    // "dialog_9" (Historique de la recherche): the lines in order, until OK.
    virtual void runSearchHistory(const std::vector<std::string> &lines) = 0;
    // "dialog_17" (Modifier le niveau): lines "Niveau 1" .. "Niveau <levels>", the first
    // selected; button 110 "Historique" calls `showHistory` without closing the dialog.
    // Answers the chosen level (1..levels), or nullopt for Annuler.
    virtual std::optional<int> runModifyLevel(int levels, const std::function<void()> &showHistory) = 0;
};

} // namespace tav
