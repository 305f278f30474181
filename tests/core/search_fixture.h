#pragma once
// A workspace with fake platform, screen and dialogs for the searches, and cards built in
// the test, appended at the end of both orders in constant time (so that large files can
// be generated).
#include "search/selection.h"
#include "session/selection_commands.h"
#include "session/workspace.h"
#include "support/fake_dialog_set.h"
#include "support/fake_dialogs.h"
#include "support/fake_platform.h"
#include "support/fake_screen.h"
#include "support/fake_search_dialogs.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace tav::test {

struct SearchCard
{
    SearchCard(std::string t, std::string by = "", std::uint16_t count = 0)
        : title(std::move(t))
        , obtainedBy(std::move(by))
        , brevetCount(count)
    { }
    std::string title;
    std::string obtainedBy;
    std::uint16_t brevetCount;
};

// The fakes of the dialog interfaces are the fixture's own; a test may give other
// dialogs for some interfaces to the constructor.
struct SearchFixture : FakeDialogSet
{
    FakePlatform platform;
    FakeScreen screen;
    FakeDialogs dialogs;
    Workspace ws;
    CardRecord *last = nullptr;

    template <class... D>
    explicit SearchFixture(D &...replacements)
        : ws(platform, screen, dialogs, all(replacements...))
    {
        ws.cards.header = std::make_unique<HeaderRecord>();
    }

    CardRecord &add(const SearchCard &wanted)
    {
        CardList &list = ws.cards;
        CardRecord *card = list.append(std::make_unique<CardRecord>());
        setFieldText(*card, FieldTitle, wanted.title);
        setFieldText(*card, FieldObtainedBy, wanted.obtainedBy);
        card->brevetCount = wanted.brevetCount;
        list.insertSortedAfter(card, last);
        if (last)
            card->sequenceNo = static_cast<std::uint16_t>(last->sequenceNo + 1);
        else
            list.currentCard = card;
        last = card;
        card->levelRank[0] = static_cast<std::uint16_t>(++list.cardCount);
        return *card;
    }
    void addTitles(const std::vector<std::string> &titles)
    {
        for (const auto &t : titles)
            add({ t });
    }

    std::vector<CardRecord *> sorted()
    {
        std::vector<CardRecord *> out;
        for (CardRecord *c : ws.cards.sorted())
            out.push_back(c);
        return out;
    }
    // levelRank[level] of every card along the sorted order.
    std::vector<int> ranks(int level) const
    {
        std::vector<int> out;
        for (const CardRecord *c : ws.cards.sorted())
            out.push_back(c->levelRank[level]);
        return out;
    }
    // Titles of the cards of a level, in sorted order.
    std::vector<std::string> levelTitles(int level) const
    {
        std::vector<std::string> out;
        for (const CardRecord *c : ws.cards.levelCards(level))
            out.emplace_back(fieldView(*c, FieldTitle));
        return out;
    }
    std::vector<std::string> history() const { return historyTexts(ws.search.history); }
};

// A word search form and a whole-title search form.
inline TitleSearchForm word(const std::string &w, bool wholeWord = false)
{
    TitleSearchForm f;
    f.wholeTitle = false;
    f.wholeWord = wholeWord;
    f.word = w;
    return f;
}
inline TitleSearchForm wholeTitle(const std::string &t)
{
    TitleSearchForm f;
    f.title = t;
    return f;
}
inline StudentSearchForm student(const std::string &s)
{
    StudentSearchForm f;
    f.student = s;
    return f;
}
inline StudentSearchForm className(const std::string &c)
{
    StudentSearchForm f;
    f.byStudent = false;
    f.className = c;
    return f;
}
inline BrevetCountSearchForm brevets(int sign, const std::string &number)
{
    BrevetCountSearchForm f;
    f.sign = sign;
    f.number = number;
    return f;
}

} // namespace tav::test
