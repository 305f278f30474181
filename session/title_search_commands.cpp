/*
 * Searches the titles of the current level for a whole title or for a word, and makes a new level
 * of the matches. searchByTitle keeps the list of titles in the workspace between searches and
 * passes it to the dialog, whose submitted forms go to attempt. A form with an unlisted title or
 * an empty word is answered with Incomplete before any level is numbered; otherwise the count goes
 * to settleAttempt for the outcome.
 */
#include "session/title_search_commands.h"

#include "search/choice_list.h"
#include "search/selection.h"
#include "search/word_match.h"
#include "session/selection_commands.h"

#include <array>
#include <string_view>

namespace tav {
namespace {

constexpr const char *kCaption = "Recherche sur le titre";
constexpr std::size_t kWordLength = 20;
constexpr std::size_t kTitleLength = 60;

std::string_view cut(std::string_view text, std::size_t n)
{
    return text.substr(0, n);
}

TitleSearchForm initialForm(const Workspace &ws)
{
    TitleSearchForm form;
    for (const SearchHistoryEntry *e : modifiedGroupEntries(ws)) {
        switch (e->kind) {
        case kind::TitleWord:
            // Both word kinds fill the same field; only this one has to clear wholeWord, the other
            // leaves the form's default.
            form.wholeTitle = false;
            form.wholeWord = false;
            form.word = fixedText(e->valueText);
            break;
        case kind::TitleWholeWord:
            form.wholeTitle = false;
            form.word = fixedText(e->valueText);
            break;
        case kind::WholeTitle:
            form.wholeTitle = true;
            form.title = fixedText(e->valueText);
            break;
        default:
            break;
        }
    }
    return form;
}

AttemptOutcome attempt(Workspace &ws, const ChoiceList &titles, const TitleSearchForm &form)
{
    std::uint32_t n = 0;
    std::uint8_t entryKind = 0;
    std::string_view text;
    if (form.wholeTitle) {
        text = cut(form.title, kTitleLength);
        if (!titles.isListed(text))
            return AttemptOutcome::Incomplete;
        n = numberNewLevel(ws, [text](const CardRecord &c) { return fieldView(c, FieldTitle) == text; });
        entryKind = kind::WholeTitle;
    } else {
        // The word is cut before the upper-casing, so one of 25 characters is searched by its
        // first 20, which fit the buffer with one place over.
        text = cut(form.word, kWordLength);
        if (text.empty())
            return AttemptOutcome::Incomplete;
        std::array<char, kWordLength + 1> wordBuffer {};
        const std::string_view word = upperInto(text, wordBuffer);
        const FoldedWordMatcher matcher(word, form.wholeWord);
        n = numberNewLevel(ws, [&matcher](const CardRecord &c) {
            return matcher.matches(fieldText(c, FieldTitle), fieldSize(FieldTitle));
        });
        entryKind = form.wholeWord ? kind::TitleWholeWord : kind::TitleWord;
    }
    // The title search makes its entry only once the outcome keeps the new level.
    const AttemptOutcome outcome = settleAttempt(ws, n, kCaption, ws.search.history.end());
    // The text kept is the cut one as typed, not the upper-cased word, and entryKind lets
    // initialForm restore the same choice in a later dialog.
    if (outcome == AttemptOutcome::LevelCreated)
        appendGroup(ws, { makeHistoryEntry(ws, entryKind, "= ", text) });
    return outcome;
}

} // namespace

void searchByTitle(Workspace &ws)
{
    searchCommand(ws, [&ws] {
        // The titles of the level are gathered again only when the cards or the level
        // changed since the last search.
        SearchState::TitleChoices &cache = ws.search.titleChoices;
        const int level = ws.cards.currentLevel;
        // Both values must match: going from level 1 to level 2 with an unchanged stamp still
        // rebuilds the list, because the choices are those of one level.
        if (cache.stamp != ws.cards.changeStamp() || cache.level != level) {
            cache.titles = ChoiceList();
            for (const CardRecord *c : ws.cards.sorted())
                if (inLevel(*c, level))
                    cache.titles.addDistinct(fieldView(*c, FieldTitle));
            cache.stamp = ws.cards.changeStamp();
            cache.level = level;
        }
        const ChoiceList &titles = cache.titles;
        return ws.searchDialogs.runTitleSearch(titles.entries(), initialForm(ws),
            [&ws, &titles](const TitleSearchForm &form) { return attempt(ws, titles, form); });
    });
}

} // namespace tav
