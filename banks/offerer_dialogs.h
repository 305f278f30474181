#pragma once
// The modal dialogs of the offerers: the offerers of a card, the links between offerers,
// the list of linked offerers, the links of one offerer, the bank file chooser and the
// search by offerers. The core prepares what they show and applies what their OK asks;
// the Qt side shows them (banks/ui/qt_offerer_dialogs.h) and tests script them. Every
// offerer name given here or read back is Windows-1252, as in the records.
#include "search/search_dialogs.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tav {

// What OK of "dialog_2" (Offreurs) hands back: the names of list 103 in list order, and whether
// "Ajouter" added or "Enlever" removed a name.
struct CardOfferersChoice
{
    std::vector<std::string> names;
    bool added = false;
    bool removed = false;
};

// One offerer of combo 102 of "dialog_20" (Lien entre offreurs): its name and whether it has links (the combo
// shows it followed by "*"). The dialog answers offerers by their index in its items.
struct OffererItem
{
    std::string name;
    bool hasLinks = false;
};

// An offerer chosen in "dialog_26" (Offreurs liés) for "dialog_20" (Lien entre offreurs): its index in
// dialog_20's items and the names of its linked offerers.
struct LinkedOffererChoice
{
    int offerer = -1;
    std::vector<std::string> linked;
};

// What OK of "dialog_20" (Lien entre offreurs) hands back: the offerer A (index in the items), the names of
// list 103 and the three flags of the dialog.
struct OffererLinksChoice
{
    int offerer = -1;
    std::vector<std::string> linked;
    bool changed = false;
    bool added = false;
    bool removed = false;
};

// "dialog_11" (Sélection par offreurs): check box 105 and the lines of list 103 (a name, one blank and "=" or
// "#").
struct OffererSearchForm
{
    bool withLinks = false;
    std::vector<std::string> chosen;
};

class OffererDialogs
{
public:
    virtual ~OffererDialogs() = default;

    // "dialog_2" (Offreurs): list 102 holds `bank`, list 103 `card`. Answers list 103 and
    // the flags on OK, nullopt on Annuler.
    virtual std::optional<CardOfferersChoice> runCardOfferers(
        const std::vector<std::string> &bank, const std::vector<std::string> &card)
        = 0;

    // "dialog_20" (Lien entre offreurs): combo 102 holds the items; "Mot à lier" asks
    // `linksOf` for the linked names of the chosen item; "Mots déjà liés" runs
    // `chooseLinked` ("dialog_26" (Offreurs liés) in its choosing variant). Answers on OK with an offerer
    // chosen, nullopt on Annuler.
    virtual std::optional<OffererLinksChoice> runOffererLinks(const std::vector<OffererItem> &items,
        const std::function<std::vector<std::string>(int item)> &linksOf,
        const std::function<std::optional<LinkedOffererChoice>()> &chooseLinked)
        = 0;

    // "dialog_26" (Offreurs liés): list 102 holds `names` (the offerers that have links);
    // selecting one shows `linksOf` it in list 103. Answers the index chosen when OK closed
    // it with a choice, nullopt otherwise.
    virtual std::optional<int> runLinkedOfferers(
        const std::vector<std::string> &names, const std::function<std::vector<std::string>(int)> &linksOf)
        = 0;

    // "dialog_37": captioned with the offerer's name, list 102 holds its linked offerers.
    virtual void runOffererLinkList(const std::string &offerer, const std::vector<std::string> &linked) = 0;

    // "Dialog_12" (Ouvrir un fichier): static 101 shows `folder` (UTF-8), list 102 the
    // `files` (UTF-8). OK accepts the text of edit 100 only when it equals an item, letter
    // case ignored. Answers that text, or nullopt for Annuler.
    virtual std::optional<std::string> runChooseBankFile(
        const std::string &folder, const std::vector<std::string> &files)
        = 0;

    // "dialog_11" (Sélection par offreurs): list 102 holds `reference`, and the dialog opens
    // filled with `initial`; "Voir liens" calls `showLinks` with the text of edit 101; OK
    // calls `ok` with the controls and acts on its answer. Answers true when it closed
    // with OK.
    virtual bool runOffererSearch(const std::vector<std::string> &reference, const OffererSearchForm &initial,
        const std::function<AttemptOutcome(const OffererSearchForm &)> &ok,
        const std::function<void(const std::string &name)> &showLinks)
        = 0;
};

} // namespace tav
