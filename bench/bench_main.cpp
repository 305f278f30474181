// Benchmarks of the core at 65,535 cards, each paired with a baseline that does the least
// work the operation needs; the ratios are printed after the run. With --peak-memory the
// program instead opens the large card file in a fresh process and prints the memory it
// took against the size of the files.
#include "bench/large_card_file.h"

#include "cards/card_file.h"
#include "cards/sort_order.h"
#include "common/ansi.h"
#include "search/search_dialogs.h"
#include "search/selection.h"
#include "session/card_views.h"
#include "session/file_commands.h"
#include "session/selection_commands.h"
#include "session/sort_commands.h"
#include "session/title_search_commands.h"
#include "support/fake_dialog_set.h"
#include "support/fake_dialogs.h"
#include "support/fake_platform.h"
#include "support/fake_screen.h"
#include "support/temp_dir.h"

#include <benchmark/benchmark.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

namespace tav::bench {
namespace {

// The title search's dialog: its OK is pressed once with the form, and only that press
// (numbering the level and the outcome rule) is timed.
class TimedSearchDialogs : public SearchDialogs
{
public:
    TitleSearchForm form;
    double seconds = 0;
    AttemptOutcome outcome = AttemptOutcome::Incomplete;

    bool runTitleSearch(const std::vector<std::string_view> &, const TitleSearchForm &,
        const std::function<AttemptOutcome(const TitleSearchForm &)> &ok) override
    {
        const auto start = std::chrono::steady_clock::now();
        outcome = ok(form);
        seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        return outcome == AttemptOutcome::LevelCreated;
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
        const std::function<AttemptOutcome(const CotationSearchForm &)> &) override
    {
        return false;
    }
    bool runCriteriaSearch(const std::array<std::vector<std::string_view>, kCriteriaFieldCount> &,
        const CriteriaSearchForm &,
        const std::function<AttemptOutcome(const CriteriaSearchForm &)> &) override
    {
        return false;
    }
    void runSearchHistory(const std::vector<std::string> &) override { }
    std::optional<int> runModifyLevel(int, const std::function<void()> &) override { return std::nullopt; }
};

struct Session
{
    Session()
        : ws(platform, screen, dialogs, fakes.all(searchDialogs))
    {
        platform.defaultAnswer = MessageAnswer::Ok;
        buildNewCardList(ws);
    }
    bool open(const std::string &path)
    {
        platform.openPaths.push_back(path);
        openCardFile(ws);
        return ws.currentPath == path && ws.cards.cardCount == kLargeCardCount;
    }
    test::FakePlatform platform;
    test::FakeScreen screen;
    test::FakeDialogs dialogs;
    TimedSearchDialogs searchDialogs;
    test::FakeDialogSet fakes;
    Workspace ws;
};

// The large card file, made once in a temporary folder.
const LargeCardFile &largeFile()
{
    static test::TempDir folder;
    static const LargeCardFile file = makeLargeCardFile(folder.path().string());
    return file;
}

std::string readFileBytes(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// ------------------------------------------------------------------ open

void BM_OpenCardFile(benchmark::State &state)
{
    const LargeCardFile &file = largeFile();
    Session s;
    for (auto _ : state) {
        if (!s.open(file.path)) {
            state.SkipWithError("the large card file does not open");
            break;
        }
        state.PauseTiming();
        releaseCardList(s.ws.cards);
        buildNewCardList(s.ws);
        s.ws.currentPath = kNewFileName;
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * file.bytes));
}

void BM_ReadBytesBaseline(benchmark::State &state)
{
    const LargeCardFile &file = largeFile();
    std::uint64_t largest = 0;
    for (const std::string &f : file.files)
        largest = std::max<std::uint64_t>(largest, std::filesystem::file_size(f));
    std::vector<char> buffer(largest);
    for (auto _ : state) {
        for (const std::string &f : file.files) {
            std::FILE *in = std::fopen(f.c_str(), "rb");
            std::size_t n = std::fread(buffer.data(), 1, buffer.size(), in);
            std::fclose(in);
            benchmark::DoNotOptimize(n);
        }
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * file.bytes));
}

// ------------------------------------------------------------------ sort

void BM_RebuildSortedOrder(benchmark::State &state)
{
    Session s;
    if (!s.open(largeFile().path)) {
        state.SkipWithError("the large card file does not open");
        return;
    }
    for (auto _ : state)
        rebuildSortedOrder(s.ws);
}

void BM_StableSortBaseline(benchmark::State &state)
{
    Session s;
    if (!s.open(largeFile().path)) {
        state.SkipWithError("the large card file does not open");
        return;
    }
    using Keys = std::tuple<std::string, std::string, std::string>;
    std::vector<Keys> keys;
    for (const CardRecord *c : s.ws.cards.cards())
        keys.emplace_back(ansiUpper(fieldView(*c, FieldTitle)), ansiUpper(fieldView(*c, FieldIndex1)),
            ansiUpper(fieldView(*c, FieldNumber)));
    std::vector<Keys> work;
    for (auto _ : state) {
        state.PauseTiming();
        work = keys;
        state.ResumeTiming();
        std::stable_sort(work.begin(), work.end());
        benchmark::DoNotOptimize(work.data());
    }
}

// ------------------------------------------------------------------ title search

void BM_TitleWordSearch(benchmark::State &state)
{
    Session s;
    if (!s.open(largeFile().path)) {
        state.SkipWithError("the large card file does not open");
        return;
    }
    s.searchDialogs.form = TitleSearchForm { false, true, "Lecture", {} };
    for (auto _ : state) {
        searchByTitle(s.ws);
        if (s.searchDialogs.outcome != AttemptOutcome::LevelCreated) {
            state.SkipWithError("the title search found no level");
            break;
        }
        state.SetIterationTime(s.searchDialogs.seconds);
        cancelSelections(s.ws);
    }
}

void BM_StrstrBaseline(benchmark::State &state)
{
    Session s;
    if (!s.open(largeFile().path)) {
        state.SkipWithError("the large card file does not open");
        return;
    }
    for (auto _ : state) {
        std::uint32_t n = 0;
        for (const CardRecord *c : s.ws.cards.sorted())
            if (std::strstr(fieldText(*c, FieldTitle), "Lecture"))
                ++n;
        benchmark::DoNotOptimize(n);
    }
}

// ------------------------------------------------------------------ save

void BM_SaveCardFile(benchmark::State &state)
{
    Session s;
    if (!s.open(largeFile().path)) {
        state.SkipWithError("the large card file does not open");
        return;
    }
    for (auto _ : state)
        if (!saveCardFile(s.ws)) {
            state.SkipWithError("the save failed");
            break;
        }
}

void BM_WriteBytesBaseline(benchmark::State &state)
{
    const LargeCardFile &file = largeFile();
    std::vector<std::string> contents;
    for (std::size_t i = 0; i < 3; ++i)
        contents.push_back(readFileBytes(file.files[i]));
    const std::string folder = std::filesystem::path(file.path).parent_path().string();
    for (auto _ : state) {
        for (std::size_t i = 0; i < contents.size(); ++i) {
            const std::string path = folder + "/baseline" + std::to_string(i);
            std::FILE *out = std::fopen(path.c_str(), "wb");
            std::fwrite(contents[i].data(), 1, contents[i].size(), out);
            std::fflush(out);
            ::fsync(fileno(out));
            std::fclose(out);
        }
    }
}

// ------------------------------------------------------------------ commit

void BM_CommitTitleEdit(benchmark::State &state)
{
    Session s;
    if (!s.open(largeFile().path)) {
        state.SkipWithError("the large card file does not open");
        return;
    }
    enterDataEntryMode(s.ws);
    // A card from the middle of the file whose new title sorts after every title that
    // starts with a plain letter: each commit walks nearly the whole sorted order.
    CardRecord *card = s.ws.cards.firstCard();
    for (std::uint32_t i = 0; i < kLargeCardCount / 2; ++i)
        card = CardList::nextInFile(card);
    s.ws.cards.currentCard = card;
    refreshEntryView(s.ws);
    bool flip = false;
    for (auto _ : state) {
        s.ws.entry.edits[FieldTitle] = flip ? "Zythologie pratique" : "Zythologie th\xE9orique";
        s.ws.entry.editModified[FieldTitle] = true;
        flip = !flip;
        if (!commitEdits(s.ws)) {
            state.SkipWithError("the commit did not re-place the card");
            break;
        }
    }
    // The card sits between its neighbours of the order (only titles starting with an
    // accented capital sort after it).
    const CardRecord *c = s.ws.cards.currentCard;
    if ((CardList::previousSorted(c) && compareKeys(s.ws.cards, *CardList::previousSorted(c), *c, 1) > 0)
        || (CardList::nextSorted(c) && compareKeys(s.ws.cards, *c, *CardList::nextSorted(c), 1) > 0))
        state.SkipWithError("the edited card is not at its place in the sorted order");
}

void BM_WalkBaseline(benchmark::State &state)
{
    Session s;
    if (!s.open(largeFile().path)) {
        state.SkipWithError("the large card file does not open");
        return;
    }
    for (auto _ : state) {
        std::uint16_t rank = 0;
        unsigned sum = 0;
        for (CardRecord *c : s.ws.cards.sorted()) {
            sum += static_cast<unsigned char>(*fieldText(*c, FieldTitle));
            c->levelRank[0] = ++rank;
        }
        benchmark::DoNotOptimize(sum);
        benchmark::ClobberMemory();
    }
}

BENCHMARK(BM_OpenCardFile)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_ReadBytesBaseline)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_RebuildSortedOrder)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_StableSortBaseline)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_TitleWordSearch)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(2.0);
BENCHMARK(BM_StrstrBaseline)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_SaveCardFile)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_WriteBytesBaseline)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_CommitTitleEdit)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_WalkBaseline)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The console report, then each benchmark's time over its baseline's.
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run &r : runs)
            if (!r.error_occurred && r.run_type == Run::RT_Iteration)
                times_[r.benchmark_name()] = r.GetAdjustedRealTime();
    }
    void Finalize() override
    {
        ConsoleReporter::Finalize();
        static const std::tuple<const char *, const char *, double> kPairs[] = {
            { "BM_OpenCardFile", "BM_ReadBytesBaseline", 4 },
            { "BM_RebuildSortedOrder", "BM_StableSortBaseline", 2 },
            { "BM_TitleWordSearch/min_time:2.000/manual_time", "BM_StrstrBaseline", 3 },
            { "BM_SaveCardFile", "BM_WriteBytesBaseline", 2 },
            { "BM_CommitTitleEdit", "BM_WalkBaseline", 5 },
            { "BM_ChartCompositionLevel1", "BM_CoteWalkBaseline", 3 },
            { "BM_ChartCompositionLevel2", "BM_CoteWalkBaseline", 3 },
            { "BM_OffererSearchWithLinks/min_time:2.000/manual_time", "BM_OffererNamesWalkBaseline", 3 },
            { "BM_CotationSearch/min_time:2.000/manual_time", "BM_CotationBaseline", 3 },
            { "BM_CriteriaSearch/min_time:2.000/manual_time", "BM_CriteriaBaseline", 3 },
            { "BM_GroupTitleScan", "BM_GroupReadBaseline", 3 },
        };
        std::printf("\n%-24s %-24s %8s %8s\n", "benchmark", "baseline", "ratio", "limit");
        for (const auto &[measured, baseline, limit] : kPairs) {
            const double a = find(measured), b = find(baseline);
            if (a <= 0 || b <= 0)
                continue;
            std::string name = measured;
            name = name.substr(0, name.find('/'));
            std::printf("%-24s %-24s %8.2f %8.0f %s\n", name.c_str(), baseline, a / b, limit,
                a / b <= limit ? "ok" : "OVER");
        }
    }

private:
    double find(const std::string &prefix) const
    {
        for (const auto &[name, t] : times_)
            if (name == prefix || name.rfind(prefix + "/", 0) == 0)
                return t;
        return 0;
    }
    std::map<std::string, double> times_;
};

long statusKilobytes(const char *field)
{
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind(field, 0) == 0)
            return std::atol(line.c_str() + std::strlen(field));
    return -1;
}

// In a fresh process: opens the card file and prints the growth of the peak resident size.
int openAndReport(const std::string &path)
{
    const long before = statusKilobytes("VmHWM:");
    {
        Session s;
        if (!s.open(path)) {
            std::fprintf(stderr, "the card file does not open: %s\n", path.c_str());
            return 1;
        }
        const long after = statusKilobytes("VmHWM:");
        std::printf("%ld %ld %ld\n", before, after, statusKilobytes("VmRSS:"));
    }
    return 0;
}

int peakMemory(const char *self)
{
    test::TempDir folder;
    const LargeCardFile file = makeLargeCardFile(folder.path().string());
    std::fflush(stdout);
    int fds[2];
    if (::pipe(fds) != 0)
        return 1;
    const pid_t child = ::fork();
    if (child == 0) {
        ::dup2(fds[1], 1);
        ::execl(self, self, "--open-and-report", file.path.c_str(), static_cast<char *>(nullptr));
        _exit(127);
    }
    ::close(fds[1]);
    char buf[256] = {};
    const ssize_t n = ::read(fds[0], buf, sizeof buf - 1);
    ::close(fds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    long before = 0, after = 0, rss = 0;
    if (n <= 0 || std::sscanf(buf, "%ld %ld %ld", &before, &after, &rss) != 3 || status != 0) {
        std::fprintf(stderr, "the measuring process failed\n");
        return 1;
    }
    const double peak = static_cast<double>(after - before) * 1024.0;
    std::printf("card file with its two companions: %.1f MB; with its history file: %.1f MB\n",
        file.cardFileBytes / 1e6, file.bytes / 1e6);
    std::printf("peak resident size before the open %.1f MB, after %.1f MB (resident now %.1f MB)\n",
        before / 1024.0 * 1.024, after / 1024.0 * 1.024, rss / 1024.0 * 1.024);
    std::printf("growth of the peak: %.1f MB = %.2f x the card file and companions, %.2f x all its files\n",
        peak / 1e6, peak / static_cast<double>(file.cardFileBytes), peak / static_cast<double>(file.bytes));
    return 0;
}

} // namespace
} // namespace tav::bench

int main(int argc, char **argv)
{
    if (argc == 3 && std::strcmp(argv[1], "--open-and-report") == 0)
        return tav::bench::openAndReport(argv[2]);
    if (argc == 2 && std::strcmp(argv[1], "--peak-memory") == 0)
        return tav::bench::peakMemory("/proc/self/exe");
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    tav::bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
