// The cotation search and a two-field search on other criteria at 65,535 cards, each
// beside a baseline that walks the cards of the level reading the same fields. Only the
// press of OK is timed (numbering the level and the outcome rule), as for the title search.
#include "bench/large_card_file.h"
#include "bench/paired.h"

#include "search/cotation_search.h"
#include "search/search_dialogs.h"
#include "search/selection.h"
#include "session/cotation_search_commands.h"
#include "session/criteria_search_commands.h"
#include "session/file_commands.h"
#include "session/selection_commands.h"
#include "support/fake_dialog_set.h"
#include "support/fake_dialogs.h"
#include "support/fake_platform.h"
#include "support/fake_screen.h"
#include "support/temp_dir.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <string>

namespace tav::bench {
namespace {

// Presses OK once with the form given and times that press.
class TimedDialogs : public SearchDialogs
{
public:
    // The two forms are filled by the benchmarks before the search starts; the overrides below
    // hand them to the search's callback in place of the form the search proposes.
    CotationSearchForm cotation;
    CriteriaSearchForm criteria;
    Timing press;
    // Holds the answer of the last press, which the benchmarks read once the search command has
    // returned.
    AttemptOutcome outcome = AttemptOutcome::Incomplete;

    // The dialogs these benchmarks do not use return at once without calling their callback, so
    // they leave the timing and the outcome as they were.
    bool runTitleSearch(const std::vector<std::string_view> &, const TitleSearchForm &,
        const std::function<AttemptOutcome(const TitleSearchForm &)> &) override
    {
        return false;
    }
    bool runStudentSearch(const std::vector<std::string_view> &, const std::vector<std::string_view> &,
        const StudentSearchForm &, const std::function<AttemptOutcome(const StudentSearchForm &)> &) override
    {
        return false;
    }
    bool runBrevetCountSearch(const std::string &, const BrevetCountSearchForm &,
        const std::function<AttemptOutcome(const BrevetCountSearchForm &)> &) override
    {
        return false;
    }
    bool runCotationSearch(const CotationSearchForm &, const std::function<std::optional<std::string>()> &,
        const std::function<AttemptOutcome(const CotationSearchForm &)> &ok) override
    {
        return timed([&] { return ok(cotation); });
    }
    bool runCriteriaSearch(const std::array<std::vector<std::string_view>, kCriteriaFieldCount> &,
        const CriteriaSearchForm &,
        const std::function<AttemptOutcome(const CriteriaSearchForm &)> &ok) override
    {
        return timed([&] { return ok(criteria); });
    }
    void runSearchHistory(const std::vector<std::string> &) override { }
    std::optional<int> runModifyLevel(int, const std::function<void()> &) override { return std::nullopt; }

private:
    // Shared by both searches. The outcome is stored inside the timed call, and the result is true
    // for a created level alone.
    template <typename Press> bool timed(Press press)
    {
        // The parameter hides the member of the same name, so this-> is needed to store the
        // timing, while press() inside the lambda calls the parameter.
        this->press = timeOnce([&] { outcome = press(); });
        return outcome == AttemptOutcome::LevelCreated;
    }
};

// The large card file opened once for these benchmarks.
struct Opened
{
    Opened()
        : ws(platform, screen, dialogs, fakes.all(searchDialogs))
    {
        // The path must be queued before openCardFile runs, since no user is there to choose a
        // file.
        buildNewCardList(ws);
        file = makeLargeCardFile(folder.path().string());
        platform.openPaths.push_back(file.path);
        openCardFile(ws);
    }
    bool ok() const { return ws.cards.cardCount == kLargeCardCount; }

    // Declared first, so destroyed last: the folder outlives the workspace that opened a file in
    // it.
    test::TempDir folder;
    LargeCardFile file;
    test::FakePlatform platform;
    test::FakeScreen screen;
    test::FakeDialogs dialogs;
    TimedDialogs searchDialogs;
    test::FakeDialogSet fakes;
    // Must stay after the fakes and searchDialogs: its constructor is given them, and members are
    // built in declaration order and destroyed in reverse.
    Workspace ws;
};

Opened &opened()
{
    // Built on the first call, so registering the benchmarks does not create the file. Both
    // benchmarks share this workspace, hence each has to cancel the levels it creates.
    static Opened o;
    return o;
}

// The cotation search: the class letter C at Rang 3 of Cotes such as "79C-42".
constexpr const char *kWord = "C";
// Zero-based, so it is one less than the Rang "3" put in the form: in "79C-42", index 2 is the C.
// Change the two together.
constexpr std::size_t kStart = 2;

void BM_CotationSearch(benchmark::State &state)
{
    Opened &o = opened();
    if (!o.ok()) {
        state.SkipWithError("the large card file does not open");
        return;
    }
    o.searchDialogs.cotation = { kWord, "3" };
    PairedRounds rounds(state);
    for (auto _ : state) {
        searchByCotation(o.ws);
        if (o.searchDialogs.outcome != AttemptOutcome::LevelCreated) {
            // Leaves by break, not return, so that rounds.finish() still runs.
            state.SkipWithError("the cotation search found no level");
            break;
        }
        // Done outside both timings and before the walk, so that the baseline and the next search
        // do not start from the level just created.
        cancelSelections(o.ws);
        rounds.add(o.searchDialogs.press, timeOnce([&] {
            std::uint32_t n = 0;
            for (const CardRecord *c : o.ws.cards.sorted()) {
                const char *cote = fieldText(*c, FieldClassCode);
                // The first two tests stop at the terminator of a Cote shorter than two
                // characters, so index 2 is not read past its end.
                if (cote[0] && cote[1] && cote[kStart] == kWord[0])
                    ++n;
            }
            benchmark::DoNotOptimize(n);
        }));
    }
    rounds.finish();
}

// Index1 " =" the first card's value and Créateur " #" the first card's creator.
void BM_CriteriaSearch(benchmark::State &state)
{
    Opened &o = opened();
    if (!o.ok()) {
        state.SkipWithError("the large card file does not open");
        return;
    }
    // The dereference relies on the ok() check above, which guarantees a full card list.
    const CardRecord &first = *o.ws.cards.firstCard();
    CriteriaSearchForm &form = o.searchDialogs.criteria;
    form.values[1] = std::string(fieldView(first, FieldIndex1));
    form.values[5] = std::string(fieldView(first, FieldCreator));
    // Sign 1 at index 5 asks for a different creator; index 1 keeps its default sign, for
    // equality. The first card thus matches on Index1 but is excluded by its own creator.
    form.signs[5] = 1;
    // The baseline compares against its own copies, taken once outside the timing.
    const std::string index1 = form.values[1];
    const std::string creator = form.values[5];
    PairedRounds rounds(state);
    for (auto _ : state) {
        searchByCriteria(o.ws);
        if (o.searchDialogs.outcome != AttemptOutcome::LevelCreated) {
            state.SkipWithError("the criteria search found no level");
            break;
        }
        cancelSelections(o.ws);
        rounds.add(o.searchDialogs.press, timeOnce([&] {
            std::uint32_t n = 0;
            for (const CardRecord *c : o.ws.cards.sorted())
                if (std::strcmp(fieldText(*c, FieldIndex1), index1.c_str()) == 0
                    && std::strcmp(fieldText(*c, FieldCreator), creator.c_str()) != 0)
                    ++n;
            // Keeps the compiler from dropping the count, and with it the walk being timed.
            benchmark::DoNotOptimize(n);
        }));
    }
    rounds.finish();
}

// The initializer runs before main as the program loads, which registers both pairs; the
// constant's value itself is not read.
const bool kRegistered = [] {
    registerPair("BM_CotationSearch", BM_CotationSearch, "Cote walk", 3);
    registerPair("BM_CriteriaSearch", BM_CriteriaSearch, "two fields compared", 3);
    return true;
}();

} // namespace
} // namespace tav::bench
