// Benchmarks of the core at 65,535 cards, each paired with a baseline that does the least
// work the operation needs, timed alternately; the median ratios are printed after the run.
// With --peak-memory the program instead opens the large card file in a fresh process and
// prints the memory it took against the size of the files; with --scaling it times the
// open, the title search and the save at 1,000, 8,000, 32,000 and 65,535 cards.
#include "bench/large_card_file.h"
#include "bench/paired.h"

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

// The growth of the peak resident size an open may cause, over the card file and companions.
constexpr double kPeakMemoryLimit = 1.25;

// The title search's dialog: its OK is pressed at once with the form.
class PressingSearchDialogs : public SearchDialogs
{
public:
    TitleSearchForm form;
    // Kept after the dialog returns so that a benchmark can check that its search really created a
    // level.
    AttemptOutcome outcome = AttemptOutcome::Incomplete;

    bool runTitleSearch(const std::vector<std::string_view> &, const TitleSearchForm &,
        const std::function<AttemptOutcome(const TitleSearchForm &)> &ok) override
    {
        // Calls the command's own OK handler, so the search itself runs inside this call and is
        // part of the time measured around searchByTitle().
        outcome = ok(form);
        return outcome == AttemptOutcome::LevelCreated;
    }
    // This and the other dialogs below answer as if cancelled, since the benchmarks run only the
    // title search.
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

// A whole workspace running on fakes, with a new, empty card list, so that the real commands can
// be timed without a user or a window.
struct Session
{
    Session()
        : ws(platform, screen, dialogs, fakes.all(searchDialogs))
    {
        platform.defaultAnswer = MessageAnswer::Ok;
        buildNewCardList(ws);
    }
    // Queues the path as the answer to the file choice and runs the real open command. It answers
    // true only when the path became current and all kLargeCardCount cards are there, so it cannot
    // be used for the smaller files of scaling().
    bool open(const std::string &path)
    {
        platform.openPaths.push_back(path);
        openCardFile(ws);
        return ws.currentPath == path && ws.cards.cardCount == kLargeCardCount;
    }
    // The order of the members matters: ws is built from the ones above it, so it must be declared
    // last, which also makes it the first to be destroyed.
    test::FakePlatform platform;
    test::FakeScreen screen;
    test::FakeDialogs dialogs;
    PressingSearchDialogs searchDialogs;
    test::FakeDialogSet fakes;
    Workspace ws;
};

// The large card file, made once in a temporary folder.
const LargeCardFile &largeFile()
{
    // Both statics are made at the first call, so runs that never need the file do not pay for it.
    // The folder is built first and therefore destroyed last, at the end of the program.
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

// The four files' bytes read into one buffer, as little work as an open needs.
void readAllFiles(const LargeCardFile &file, std::vector<char> &buffer)
{
    // Each file is read with a single fread, so the buffer must be at least as large as the
    // largest file; a smaller one would cut the read short and make the baseline look faster.
    for (const std::string &f : file.files) {
        std::FILE *in = std::fopen(f.c_str(), "rb");
        std::size_t n = std::fread(buffer.data(), 1, buffer.size(), in);
        std::fclose(in);
        benchmark::DoNotOptimize(n);
    }
    benchmark::ClobberMemory();
}

void BM_OpenCardFile(benchmark::State &state)
{
    const LargeCardFile &file = largeFile();
    std::uint64_t largest = 0;
    for (const std::string &f : file.files)
        largest = std::max<std::uint64_t>(largest, std::filesystem::file_size(f));
    std::vector<char> buffer(largest);
    Session s;
    PairedRounds rounds(state);
    for (auto _ : state) {
        bool opened = false;
        // Only the open is inside the timer; the check and the return to an empty list below are
        // left out of the measure.
        const Timing op = timeOnce([&] { opened = s.open(file.path); });
        if (!opened) {
            state.SkipWithError("the large card file does not open");
            break;
        }
        // Puts the workspace back to a new, empty list so that each round opens from the same
        // state. Resetting currentPath also keeps the check in Session::open() from passing on the
        // path of the round before.
        releaseCardList(s.ws.cards);
        buildNewCardList(s.ws);
        s.ws.currentPath = kNewFileName;
        rounds.add(op, timeOnce([&] { readAllFiles(file, buffer); }));
    }
    rounds.finish();
}

// ------------------------------------------------------------------ sort

void BM_RebuildSortedOrder(benchmark::State &state)
{
    Session s;
    if (!s.open(largeFile().path)) {
        state.SkipWithError("the large card file does not open");
        return;
    }
    using Keys = std::tuple<std::string, std::string, std::string>;
    // The upper-cased keys are made once, before the loop, so that the baseline measures the sort
    // alone and not the building of its keys.
    std::vector<Keys> keys;
    for (const CardRecord *c : s.ws.cards.cards())
        keys.emplace_back(ansiUpper(fieldView(*c, FieldTitle)), ansiUpper(fieldView(*c, FieldIndex1)),
            ansiUpper(fieldView(*c, FieldNumber)));
    std::vector<Keys> work;
    PairedRounds rounds(state);
    for (auto _ : state) {
        const Timing op = timeOnce([&] { rebuildSortedOrder(s.ws); });
        // Restores the file order before each baseline, outside its timer; otherwise every round
        // after the first would sort a sequence already in order.
        work = keys;
        rounds.add(op, timeOnce([&] {
            std::stable_sort(work.begin(), work.end());
            benchmark::DoNotOptimize(work.data());
        }));
    }
    rounds.finish();
}

// ------------------------------------------------------------------ title search

// The whole command as the user waits for it: the dialog's preparation (its list of
// titles) and the press of OK (the numbering of the level and the outcome rule).
void BM_TitleWordSearch(benchmark::State &state)
{
    Session s;
    if (!s.open(largeFile().path)) {
        state.SkipWithError("the large card file does not open");
        return;
    }
    s.searchDialogs.form = TitleSearchForm { false, true, "Lecture", {} };
    PairedRounds rounds(state);
    for (auto _ : state) {
        const Timing op = timeOnce([&] { searchByTitle(s.ws); });
        // A search that creates no level would be timed as a fast success, so the benchmark stops
        // with an error instead.
        if (s.searchDialogs.outcome != AttemptOutcome::LevelCreated) {
            state.SkipWithError("the title search found no level");
            break;
        }
        // Takes the new level away outside the timer, so that the next round again searches from
        // the same starting point.
        cancelSelections(s.ws);
        rounds.add(op, timeOnce([&] {
            std::uint32_t n = 0;
            // The least a search can do: one case-sensitive look at each title. The count is
            // handed to DoNotOptimize so that the compiler cannot drop the loop.
            for (const CardRecord *c : s.ws.cards.sorted())
                if (std::strstr(fieldText(*c, FieldTitle), "Lecture"))
                    ++n;
            benchmark::DoNotOptimize(n);
        }));
    }
    rounds.finish();
}

// ------------------------------------------------------------------ save

void BM_SaveCardFile(benchmark::State &state)
{
    Session s;
    if (!s.open(largeFile().path)) {
        state.SkipWithError("the large card file does not open");
        return;
    }
    const LargeCardFile &file = largeFile();
    std::vector<std::string> contents;
    // The baseline writes the first three files, whereas readAllFiles() reads them all. Their
    // bytes are loaded beforehand so that no reading enters the timed part.
    for (std::size_t i = 0; i < 3; ++i)
        contents.push_back(readFileBytes(file.files[i]));
    // The baseline files go beside the card file, so both sides write to the same file system.
    const std::string folder = std::filesystem::path(file.path).parent_path().string();
    PairedRounds rounds(state);
    for (auto _ : state) {
        bool saved = false;
        const Timing op = timeOnce([&] { saved = saveCardFile(s.ws); });
        if (!saved) {
            state.SkipWithError("the save failed");
            break;
        }
        rounds.add(op, timeOnce([&] {
            for (std::size_t i = 0; i < contents.size(); ++i) {
                const std::string path = folder + "/baseline" + std::to_string(i);
                // The mode "wb" empties the file left by the round before, so the folder does not
                // grow with the number of rounds.
                std::FILE *out = std::fopen(path.c_str(), "wb");
                std::fwrite(contents[i].data(), 1, contents[i].size(), out);
                // The flush must come before the fsync: it moves the bytes from the stdio buffer
                // to the system, and fsync can only push to the disk what the system already has.
                std::fflush(out);
                ::fsync(fileno(out));
                std::fclose(out);
            }
        }));
    }
    rounds.finish();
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
    // Half of 65,535 in whole numbers is 32,767 steps, which leads from the first card to the
    // 32,768th in file order.
    for (std::uint32_t i = 0; i < kLargeCardCount / 2; ++i)
        card = CardList::nextInFile(card);
    s.ws.cards.currentCard = card;
    refreshEntryView(s.ws);
    bool flip = false;
    PairedRounds rounds(state);
    for (auto _ : state) {
        // The two titles alternate so that each commit has a real change to store. \xE9 is an
        // accented e in Windows-1252; the escape ends there only because the next letter, "o", is
        // not a hexadecimal digit.
        s.ws.entry.edits[FieldTitle] = flip ? "Zythologie pratique" : "Zythologie th\xE9orique";
        s.ws.entry.editModified[FieldTitle] = true;
        flip = !flip;
        bool moved = false;
        const Timing op = timeOnce([&] { moved = commitEdits(s.ws); });
        // commitEdits() must report that the card was re-placed; a commit that left it where it
        // was would skip the walk this benchmark is meant to time.
        if (!moved) {
            state.SkipWithError("the commit did not re-place the card");
            break;
        }
        rounds.add(op, timeOnce([&] {
            // Sixteen bits are just enough: the ranks run from 1 to 65,535, the largest value the
            // type holds.
            std::uint16_t rank = 0;
            unsigned sum = 0;
            // Reads one byte of each title and writes one rank per card, the least work that
            // renumbering the whole order needs.
            for (CardRecord *c : s.ws.cards.sorted()) {
                sum += static_cast<unsigned char>(*fieldText(*c, FieldTitle));
                c->levelRank[0] = ++rank;
            }
            benchmark::DoNotOptimize(sum);
            benchmark::ClobberMemory();
        }));
    }
    rounds.finish();
    // The card sits between its neighbours of the order (only titles starting with an
    // accented capital sort after it), and the ranks follow the sorted order.
    const CardRecord *c = s.ws.cards.currentCard;
    // A result above zero means that the first card sorts after the second, so equal keys are
    // accepted. The null tests cover a card that is first or last in the order.
    if ((CardList::previousSorted(c) && compareKeys(s.ws.cards, *CardList::previousSorted(c), *c, 1) > 0)
        || (CardList::nextSorted(c) && compareKeys(s.ws.cards, *c, *CardList::nextSorted(c), 1) > 0))
        state.SkipWithError("the edited card is not at its place in the sorted order");
    std::uint16_t rank = 0;
    // The ranks must be 1, 2, 3 and so on without a gap; the first difference is reported and ends
    // the walk.
    for (const CardRecord *x : s.ws.cards.sorted())
        if (x->levelRank[0] != ++rank) {
            state.SkipWithError("the ranks do not follow the sorted order");
            break;
        }
}

// The initialiser of this constant registers the benchmarks before main() starts. The last two
// arguments name the baseline and set the highest ratio still reported as "ok": with a limit of 2,
// an open of 30 ms against a read of 15 ms just passes.
const bool kRegistered = [] {
    registerPair("BM_OpenCardFile", BM_OpenCardFile, "read the bytes", 2);
    registerPair("BM_RebuildSortedOrder", BM_RebuildSortedOrder, "std::stable_sort", 0.5);
    registerPair("BM_TitleWordSearch", BM_TitleWordSearch, "strstr walk", 1.5);
    registerPair("BM_SaveCardFile", BM_SaveCardFile, "write the bytes", 1.2);
    registerPair("BM_CommitTitleEdit", BM_CommitTitleEdit, "one walk", 1.5);
    return true;
}();

// A static inside a function exists from its first use, so a registration made while globals are
// still being initialised finds the map ready, whatever the order of the source files.
std::map<std::string, PairLimit> &pairLimits()
{
    static std::map<std::string, PairLimit> limits;
    return limits;
}

// The console report, then each benchmark's median ratio to its baseline.
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    // Prints the usual console lines at once and keeps the medians in rows_, which Finalize()
    // turns into one table after the last benchmark.
    void ReportRuns(const std::vector<Run> &runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run &r : runs) {
            // Failed runs and the aggregate lines of repeated runs are left out, so a benchmark
            // that stopped with an error has no row in the final table.
            if (r.error_occurred || r.run_type != Run::RT_Iteration)
                continue;
            std::string name = r.benchmark_name();
            // Drops the options the library appends to a name: "BM_SaveCardFile/iterations:20"
            // becomes "BM_SaveCardFile". Without a slash, find() gives npos and the whole name is
            // kept.
            name = name.substr(0, name.find('/'));
            auto counter = [&r](const char *n) {
                auto it = r.counters.find(n);
                return it == r.counters.end() ? 0.0 : static_cast<double>(it->second);
            };
            // Only names with a registered limit get a row, which is why at() in Finalize() finds
            // an entry for each of them.
            if (pairLimits().count(name))
                rows_.push_back({ name, counter("op_ms"), counter("base_ms"), counter("ratio"),
                    counter("cpu_ratio"), counter("rounds") });
        }
    }
    void Finalize() override
    {
        ConsoleReporter::Finalize();
        std::printf("\nmedians of the rounds (operation and baseline timed alternately)\n");
        std::printf("%-26s %-22s %9s %9s %7s %9s %6s %6s\n", "benchmark", "baseline", "op ms", "base ms",
            "ratio", "cpu ratio", "limit", "rounds");
        for (const Row &row : rows_) {
            // A ratio equal to the limit still counts as "ok". "OVER" is only printed: it does not
            // change the exit code of the program.
            const PairLimit &l = pairLimits().at(row.name);
            std::printf("%-26s %-22s %9.2f %9.2f %7.2f %9.2f %6.2f %6.0f %s\n", row.name.c_str(), l.baseline,
                row.op, row.base, row.ratio, row.cpuRatio, l.limit, row.rounds,
                row.ratio <= l.limit ? "ok" : "OVER");
        }
    }

private:
    struct Row
    {
        std::string name;
        double op, base, ratio, cpuRatio, rounds;
    };
    std::vector<Row> rows_;
};

} // namespace

// Stands outside the unnamed namespace so that other source files can call it. A second
// registration under the same name replaces the first.
void registerPairLimit(const std::string &benchmark, const char *baseline, double limit)
{
    pairLimits()[benchmark] = PairLimit { baseline, limit };
}

namespace {

// Finds the line of /proc/self/status that begins with `field` and reads the number after it. For
// "VmHWM:" and a line "VmHWM:   5120 kB", atol skips the blanks, stops at the unit and gives 5120.
// The field must include its colon; a field that is not found gives -1.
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
    // VmHWM is a peak and does not fall when memory is released, hence the fresh process. It is
    // read before the Session is built, so the workspace itself counts in the growth too.
    const long before = statusKilobytes("VmHWM:");
    {
        Session s;
        if (!s.open(path)) {
            std::fprintf(stderr, "the card file does not open: %s\n", path.c_str());
            return 1;
        }
        // Read while the Session is still alive, because the resident size printed next to the
        // peak must include the open cards.
        const long after = statusKilobytes("VmHWM:");
        // peakMemory() reads these three numbers back in this order, so the two formats must
        // change together.
        std::printf("%ld %ld %ld\n", before, after, statusKilobytes("VmRSS:"));
    }
    return 0;
}

// Makes the card file here, then starts this same program again to open it and reads the figures
// through a pipe. Building the file in the parent keeps that work out of the child's peak, and the
// folder lives until the child has ended.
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
        // Reached only when execl fails. _exit leaves without running the exit handlers or
        // flushing the buffers copied from the parent, and the code 127 makes the status test
        // below fail.
        _exit(127);
    }
    ::close(fds[1]);
    char buf[256] = {};
    // The write end was closed in the parent just above, so a child that ends without printing
    // gives 0 here instead of a read that waits forever. Reading one byte less than the buffer
    // keeps the final zero that sscanf needs.
    const ssize_t n = ::read(fds[0], buf, sizeof buf - 1);
    ::close(fds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    long before = 0, after = 0, rss = 0;
    // All three numbers and a status of zero are required, so an exit with an error code and an
    // end by a signal are both refused.
    if (n <= 0 || std::sscanf(buf, "%ld %ld %ld", &before, &after, &rss) != 3 || status != 0) {
        std::fprintf(stderr, "the measuring process failed\n");
        return 1;
    }
    // The status file counts in units of 1,024 bytes while the file sizes are in bytes, hence the
    // factor.
    const double peak = static_cast<double>(after - before) * 1024.0;
    std::printf("card file with its two companions: %.1f MB; with its history file: %.1f MB\n",
        file.cardFileBytes / 1e6, file.bytes / 1e6);
    std::printf("peak resident size before the open %.1f MB, after %.1f MB (resident now %.1f MB)\n",
        before / 1024.0 * 1.024, after / 1024.0 * 1.024, rss / 1024.0 * 1.024);
    // For example, a growth of 48 MB over 40 MB of card file and companions gives 1.20, which is
    // within the limit of 1.25.
    const double ratio = peak / static_cast<double>(file.cardFileBytes);
    std::printf("growth of the peak: %.1f MB = %.2f x the card file and companions, %.2f x all its files\n",
        peak / 1e6, ratio, peak / static_cast<double>(file.bytes));
    std::printf("limit %.2f x the card file and companions: %s\n", kPeakMemoryLimit,
        ratio <= kPeakMemoryLimit ? "ok" : "OVER");
    return 0;
}

// The median of the times of `rounds` calls of `f`, in milliseconds.
template <typename F> double medianMilliseconds(int rounds, F &&f)
{
    // Needs at least one round, or the last line would read an empty vector. Seven times sorted
    // give index 3, the fourth; an even number of rounds gives the upper of the two middle values.
    std::vector<double> t;
    for (int i = 0; i < rounds; ++i)
        t.push_back(timeOnce(f).wall * 1e3);
    std::sort(t.begin(), t.end());
    return t[t.size() / 2];
}

// Open, title search (the whole command) and save at several sizes of the large card file,
// each the median of seven runs, beside reading and writing the same bytes.
int scaling()
{
    std::printf("%8s %10s %10s %14s %12s %10s %10s\n", "cards", "open ms", "read ms", "first search",
        "search ms", "save ms", "write ms");
    for (std::uint32_t count : { 1000u, 8000u, 32000u, kLargeCardCount }) {
        // Each size gets its own folder and Session, both destroyed at the end of the pass, so one
        // size leaves no files or cards to the next.
        test::TempDir folder;
        const LargeCardFile file = makeLargeCardFile(folder.path().string(), count);
        std::uint64_t largest = 0;
        for (const std::string &f : file.files)
            largest = std::max<std::uint64_t>(largest, std::filesystem::file_size(f));
        std::vector<char> buffer(largest);
        Session s;
        const double open = medianMilliseconds(7, [&] {
            // The return to an empty list is part of the timed call here, unlike in
            // BM_OpenCardFile, because medianMilliseconds() times the whole function it is given.
            s.ws.cards = CardList();
            buildNewCardList(s.ws);
            s.ws.currentPath = kNewFileName;
            s.platform.openPaths.push_back(file.path);
            openCardFile(s.ws);
        });
        // Session::open() demands the full number of cards, so the count is checked here against
        // the size of this pass.
        if (s.ws.cards.cardCount != count) {
            std::fprintf(stderr, "the card file of %u cards does not open\n", count);
            return 1;
        }
        const double read = medianMilliseconds(7, [&] { readAllFiles(file, buffer); });
        s.searchDialogs.form = TitleSearchForm { false, true, "Lecture", {} };
        // The first search after the open makes the dialog's list of titles; the next ones keep it.
        const double first = medianMilliseconds(1, [&] {
            // Cancelling inside the timed call removes the level before the next round, so its
            // cost is included in both search columns, unlike in BM_TitleWordSearch.
            searchByTitle(s.ws);
            cancelSelections(s.ws);
        });
        const double search = medianMilliseconds(7, [&] {
            searchByTitle(s.ws);
            cancelSelections(s.ws);
        });
        std::vector<std::string> contents;
        for (std::size_t i = 0; i < 3; ++i)
            contents.push_back(readFileBytes(file.files[i]));
        const double save = medianMilliseconds(7, [&] { saveCardFile(s.ws); });
        const double write = medianMilliseconds(7, [&] {
            for (std::size_t i = 0; i < contents.size(); ++i) {
                const std::string path = folder.path().string() + "/baseline" + std::to_string(i);
                std::FILE *out = std::fopen(path.c_str(), "wb");
                std::fwrite(contents[i].data(), 1, contents[i].size(), out);
                std::fflush(out);
                ::fsync(fileno(out));
                std::fclose(out);
            }
        });
        std::printf(
            "%8u %10.2f %10.2f %14.2f %12.2f %10.2f %10.2f\n", count, open, read, first, search, save, write);
    }
    return 0;
}

} // namespace
} // namespace tav::bench

int main(int argc, char **argv)
{
    // The program's own modes are handled before the benchmark library sees the arguments, which
    // would otherwise be reported as unrecognized. This one is meant for the child started by
    // peakMemory().
    if (argc == 3 && std::strcmp(argv[1], "--open-and-report") == 0)
        return tav::bench::openAndReport(argv[2]);
    // On Linux this path names the running program itself, so the child executes the same binary
    // whatever the folder or name it was started with.
    if (argc == 2 && std::strcmp(argv[1], "--peak-memory") == 0)
        return tav::bench::peakMemory("/proc/self/exe");
    if (argc == 2 && std::strcmp(argv[1], "--scaling") == 0)
        return tav::bench::scaling();
    // Initialize() removes the options it knows from argv; what remains is then reported, and the
    // program ends with 1 without running anything.
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    tav::bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
