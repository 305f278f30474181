#pragma once
// Scripted offerer dialogs for tests. Each dialog records what it was given and answers
// from its script: a queued answer (nullopt or an empty queue: Annuler), or for the links
// dialog a function that acts as the user would. The search dialog presses OK with the
// queued forms, one after the other, until one closes it; `showLinksFor` is pressed on
// "Voir liens" first.
#include "banks/offerer_dialogs.h"

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tav::test {

class FakeOffererDialogs : public OffererDialogs
{
public:
    using LinksOf = std::function<std::vector<std::string>(int)>;
    using ChooseLinked = std::function<std::optional<LinkedOffererChoice>()>;

    std::deque<std::optional<CardOfferersChoice>> cardOfferersAnswers;
    std::function<std::optional<OffererLinksChoice>(
        const std::vector<OffererItem> &, const LinksOf &, const ChooseLinked &)>
        offererLinksScript;
    std::deque<std::optional<int>> linkedOfferersAnswers;
    std::deque<std::optional<std::string>> bankFileAnswers;
    std::deque<std::optional<OffererSearchForm>> searchForms;
    std::vector<std::string> showLinksFor;

    // What the dialogs were given.
    std::vector<std::string> runs; // "card", "links", "linked", "linkList", "bankFile", "search"
    std::vector<std::string> bankShown, cardShown;
    std::vector<OffererItem> itemsShown;
    std::vector<std::string> linkedNamesShown;
    // List 103 of dialog_26 (Offreurs liés), per choice.
    std::vector<std::vector<std::string>> linkedListsShown;
    LinksOf linkedLinksOf;
    std::vector<std::pair<std::string, std::vector<std::string>>> linkListsShown;
    std::string bankFolderShown;
    std::vector<std::string> bankFilesShown;
    std::vector<std::string> searchReference;
    OffererSearchForm searchInitial;
    std::vector<AttemptOutcome> outcomes;

    std::optional<CardOfferersChoice> runCardOfferers(
        const std::vector<std::string> &bank, const std::vector<std::string> &card) override
    {
        runs.push_back("card");
        bankShown = bank;
        cardShown = card;
        return next(cardOfferersAnswers);
    }
    std::optional<OffererLinksChoice> runOffererLinks(const std::vector<OffererItem> &items,
        const LinksOf &linksOf, const ChooseLinked &chooseLinked) override
    {
        runs.push_back("links");
        itemsShown = items;
        return offererLinksScript ? offererLinksScript(items, linksOf, chooseLinked) : std::nullopt;
    }
    std::optional<int> runLinkedOfferers(
        const std::vector<std::string> &names, const LinksOf &linksOf) override
    {
        runs.push_back("linked");
        linkedNamesShown = names;
        linkedListsShown.clear();
        for (std::size_t i = 0; i < names.size(); ++i)
            linkedListsShown.push_back(linksOf(static_cast<int>(i)));
        return next(linkedOfferersAnswers);
    }
    void runOffererLinkList(const std::string &offerer, const std::vector<std::string> &linked) override
    {
        runs.push_back("linkList");
        linkListsShown.emplace_back(offerer, linked);
    }
    std::optional<std::string> runChooseBankFile(
        const std::string &folder, const std::vector<std::string> &files) override
    {
        runs.push_back("bankFile");
        bankFolderShown = folder;
        bankFilesShown = files;
        return next(bankFileAnswers);
    }
    bool runOffererSearch(const std::vector<std::string> &reference, const OffererSearchForm &initial,
        const std::function<AttemptOutcome(const OffererSearchForm &)> &ok,
        const std::function<void(const std::string &name)> &showLinks) override
    {
        runs.push_back("search");
        searchReference = reference;
        searchInitial = initial;
        for (const std::string &name : showLinksFor)
            showLinks(name);
        while (!searchForms.empty()) {
            std::optional<OffererSearchForm> form = searchForms.front();
            searchForms.pop_front();
            if (!form)
                return false;
            const AttemptOutcome o = ok(*form);
            outcomes.push_back(o);
            if (o == AttemptOutcome::LevelCreated)
                return true;
            if (o == AttemptOutcome::AllMatched)
                return false;
        }
        return false;
    }

private:
    template <typename T> static std::optional<T> next(std::deque<std::optional<T>> &queue)
    {
        if (queue.empty())
            return std::nullopt;
        std::optional<T> a = queue.front();
        queue.pop_front();
        return a;
    }
};

} // namespace tav::test
