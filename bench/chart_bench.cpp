// The composition of the large card file, at level 1 and at level 2 of one category,
// beside a walk of the cards in sorted order that reads each card's Cote.
#include "bench/large_card_file.h"
#include "bench/paired.h"

#include "charts/composition_chart.h"
#include "session/chart_commands.h"
#include "session/file_commands.h"
#include "support/fake_dialog_set.h"
#include "support/fake_dialogs.h"
#include "support/fake_platform.h"
#include "support/fake_screen.h"
#include "support/temp_dir.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <string>

namespace tav::bench {
namespace {

// The large card file open, its class character at the third position of the Cote (the
// letters A to L), and a bank with one section per letter and one sub-section under each.
struct ChartSession
{
    ChartSession()
        : ws(platform, screen, dialogs, fakes.all())
    {
        static test::TempDir folder;
        static const LargeCardFile file = makeLargeCardFile(folder.path().string());
        buildNewCardList(ws);
        platform.openPaths.push_back(file.path);
        openCardFile(ws);
        ok = ws.cards.cardCount == kLargeCardCount;
        ws.cards.header->markCharPos = 3;
        for (char c = 'A'; c <= 'L'; ++c) {
            const std::string code(1, c);
            for (const std::string &text : { code + " Section " + code, code + "- Sous-section " + code }) {
                ClassificationEntry e;
                std::copy(text.begin(), text.end(), e.text.begin());
                ws.banks.classification.entries.push_back(e);
            }
        }
        ws.banks.classificationLoaded = true;
    }
    test::FakePlatform platform;
    test::FakeScreen screen;
    test::FakeDialogs dialogs;
    test::FakeDialogSet fakes;
    Workspace ws;
    bool ok = false;
};

ChartSession &session()
{
    static ChartSession s;
    return s;
}

// A walk of the sorted order reading each card's Cote.
void coteWalk(const ChartSession &s)
{
    unsigned sum = 0;
    for (const CardRecord *c : s.ws.cards.sorted()) {
        const std::string_view cote = fieldView(*c, FieldClassCode);
        sum += cote.size() > 2 ? static_cast<unsigned char>(cote[2]) : 0;
    }
    benchmark::DoNotOptimize(sum);
}

void BM_ChartCompositionLevel1(benchmark::State &state)
{
    ChartSession &s = session();
    if (!s.ok) {
        state.SkipWithError("the large card file does not open");
        return;
    }
    std::uint32_t total = 0;
    PairedRounds rounds(state);
    for (auto _ : state) {
        const Timing op = timeOnce([&] {
            CollectionChart chart;
            chart.setupChart(chartSource(s.ws));
            total = chart.total;
            chart.closeChart(s.ws.charts);
        });
        rounds.add(op, timeOnce([&] { coteWalk(s); }));
    }
    rounds.finish();
    if (total != kLargeCardCount)
        state.SkipWithError("not every card was counted");
}

void BM_ChartCompositionLevel2(benchmark::State &state)
{
    ChartSession &s = session();
    if (!s.ok) {
        state.SkipWithError("the large card file does not open");
        return;
    }
    CollectionChart parent;
    parent.depth = 1;
    parent.chooseCategory("C Section C");
    std::uint32_t total = 0;
    PairedRounds rounds(state);
    for (auto _ : state) {
        const Timing op = timeOnce([&] {
            // The level 1 chart is open while its category C is developed.
            s.ws.charts.chartLevel = 1;
            CollectionChart chart(&parent);
            chart.setupChart(chartSource(s.ws));
            total = chart.total;
            chart.closeChart(s.ws.charts);
        });
        rounds.add(op, timeOnce([&] { coteWalk(s); }));
    }
    rounds.finish();
    s.ws.charts.chartLevel = 0;
    if (total == 0 || total >= kLargeCardCount)
        state.SkipWithError("the development did not count one category");
}

const bool kRegistered = [] {
    registerPair("BM_ChartCompositionLevel1", BM_ChartCompositionLevel1, "Cote walk", 3);
    registerPair("BM_ChartCompositionLevel2", BM_ChartCompositionLevel2, "Cote walk", 3);
    return true;
}();

} // namespace
} // namespace tav::bench
