// The search by one offerer with its links on the 65,535-card file, with a bank of 3,000
// offerers (the file's 400 and others) and 6,000 links, beside a baseline that walks the
// cards of the level reading their offerers' names.
#include "bench/large_card_file.h"

#include "banks/card_offerers.h"
#include "banks/offerer_bank.h"
#include "search/selection.h"
#include "session/card_offerer_commands.h"
#include "session/file_commands.h"
#include "session/offerer_bank_commands.h"
#include "session/offerer_search_commands.h"
#include "session/selection_commands.h"
#include "support/fake_dialog_set.h"
#include "support/fake_dialogs.h"
#include "support/fake_platform.h"
#include "support/fake_screen.h"
#include "support/fake_search_dialogs.h"
#include "support/temp_dir.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <string>
#include <vector>

namespace tav::bench {
namespace {

constexpr int kBankSize = 3000;

// The search dialog presses OK once with the form; only that press (entries, numbering
// and the outcome rule) is timed.
class TimedOffererDialogs : public OffererDialogs
{
public:
    OffererSearchForm form;
    double seconds = 0;
    AttemptOutcome outcome = AttemptOutcome::Incomplete;

    std::optional<CardOfferersChoice> runCardOfferers(
        const std::vector<std::string> &, const std::vector<std::string> &) override
    {
        return std::nullopt;
    }
    std::optional<OffererLinksChoice> runOffererLinks(const std::vector<OffererItem> &,
        const std::function<std::vector<std::string>(int)> &,
        const std::function<std::optional<LinkedOffererChoice>()> &) override
    {
        return std::nullopt;
    }
    std::optional<int> runLinkedOfferers(
        const std::vector<std::string> &, const std::function<std::vector<std::string>(int)> &) override
    {
        return std::nullopt;
    }
    void runOffererLinkList(const std::string &, const std::vector<std::string> &) override { }
    std::optional<std::string> runChooseBankFile(
        const std::string &, const std::vector<std::string> &) override
    {
        return std::nullopt;
    }
    bool runOffererSearch(const std::vector<std::string> &, const OffererSearchForm &,
        const std::function<AttemptOutcome(const OffererSearchForm &)> &ok,
        const std::function<void(const std::string &)> &) override
    {
        const auto start = std::chrono::steady_clock::now();
        outcome = ok(form);
        seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        return outcome == AttemptOutcome::LevelCreated;
    }
};

struct OffererSession
{
    test::FakePlatform platform;
    test::FakeScreen screen;
    test::FakeDialogs dialogs;
    test::FakeDialogSet fakes;
    TimedOffererDialogs offererDialogs;
    Workspace ws { platform, screen, dialogs, fakes.all(offererDialogs) };
    std::string offerer; // the offerer searched
    std::vector<std::string> names; // it and the offerers linked with it

    bool open()
    {
        static test::TempDir folder;
        static const LargeCardFile file = makeLargeCardFile(folder.path().string());
        buildNewCardList(ws);
        platform.openPaths.push_back(file.path);
        openCardFile(ws);
        if (ws.cards.cardCount != kLargeCardCount || ws.cards.offerers().empty())
            return false;
        // The bank: the file's offerers first, then others; each offerer linked with two.
        std::vector<BankOfferer *> bank;
        for (const FileOfferer *o : ws.cards.offerers())
            bank.push_back(&addBankOfferer(ws, fixedText(o->name)));
        while (bank.size() < kBankSize)
            bank.push_back(&addBankOfferer(ws, "Offreur " + std::to_string(bank.size())));
        for (std::size_t i = 0; i < bank.size(); ++i) {
            addOffererLink(ws.banks.offerers, *bank[i], *bank[(i * 7 + 1) % 400]);
            addOffererLink(ws.banks.offerers, *bank[i], *bank[(i * 13 + 5) % bank.size()]);
        }
        offerer = std::string(fixedText(bank[3]->name));
        names = { offerer };
        for (const std::string &n : linkedOffererNames(ws.banks.offerers, *bank[3]))
            names.push_back(n);
        offererDialogs.form = OffererSearchForm { true, { offerer + " =" } };
        return true;
    }
};

void BM_OffererSearchWithLinks(benchmark::State &state)
{
    OffererSession s;
    if (!s.open()) {
        state.SkipWithError("the large card file does not open");
        return;
    }
    for (auto _ : state) {
        searchByOfferers(s.ws);
        if (s.offererDialogs.outcome != AttemptOutcome::LevelCreated) {
            state.SkipWithError("the offerer search found no level");
            break;
        }
        state.SetIterationTime(s.offererDialogs.seconds);
        cancelSelections(s.ws);
    }
}

void BM_OffererNamesWalkBaseline(benchmark::State &state)
{
    OffererSession s;
    if (!s.open()) {
        state.SkipWithError("the large card file does not open");
        return;
    }
    for (auto _ : state) {
        std::uint32_t n = 0;
        for (const CardRecord *c : s.ws.cards.sorted()) {
            bool found = false;
            for (const CardOffererLink *l : CardList::linksOf(*c)) {
                if (found)
                    break;
                for (const std::string &name : s.names)
                    if (std::strcmp(l->offerer->name.data(), name.c_str()) == 0) {
                        found = true;
                        break;
                    }
            }
            n += found;
        }
        benchmark::DoNotOptimize(n);
    }
}

BENCHMARK(BM_OffererSearchWithLinks)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(2.0);
BENCHMARK(BM_OffererNamesWalkBaseline)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace
} // namespace tav::bench
