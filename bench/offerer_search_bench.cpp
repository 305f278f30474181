// The search by one offerer with its links on the 65,535-card file, with a bank of 3,000
// offerers (the file's 400 and others) and 6,000 links, beside a baseline that walks the
// cards of the level comparing their offerers with the file offerers of those names,
// resolved once as the search does.
#include "bench/large_card_file.h"
#include "bench/paired.h"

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

#include <algorithm>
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
    double cpuSeconds = 0;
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
        const Timing t = timeOnce([&] { outcome = ok(form); });
        seconds = t.wall;
        cpuSeconds = t.cpu;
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

// Only the press of OK is timed (its entries, the numbering and the outcome rule).
void BM_OffererSearchWithLinks(benchmark::State &state)
{
    OffererSession s;
    if (!s.open()) {
        state.SkipWithError("the large card file does not open");
        return;
    }
    // The file offerers of the names searched, resolved once.
    std::vector<const FileOfferer *> wanted;
    for (const FileOfferer *o : s.ws.cards.offerers())
        for (const std::string &name : s.names)
            if (fixedText(o->name) == name)
                wanted.push_back(o);
    PairedRounds rounds(state);
    for (auto _ : state) {
        searchByOfferers(s.ws);
        if (s.offererDialogs.outcome != AttemptOutcome::LevelCreated) {
            state.SkipWithError("the offerer search found no level");
            break;
        }
        Timing op;
        op.wall = s.offererDialogs.seconds;
        op.cpu = s.offererDialogs.cpuSeconds;
        cancelSelections(s.ws);
        rounds.add(op, timeOnce([&] {
            std::uint32_t n = 0;
            for (const CardRecord *c : s.ws.cards.sorted()) {
                bool found = false;
                for (const CardOffererLink *l : CardList::linksOf(*c))
                    if (std::find(wanted.begin(), wanted.end(), l->offerer) != wanted.end()) {
                        found = true;
                        break;
                    }
                n += found;
            }
            benchmark::DoNotOptimize(n);
        }));
    }
    rounds.finish();
}

const bool kRegistered = [] {
    registerPair("BM_OffererSearchWithLinks", BM_OffererSearchWithLinks, "offerers compared", 3);
    return true;
}();

} // namespace
} // namespace tav::bench
