// The scan of a group of 20 card files of 5,000 cards each for a title word found in none
// of them ("Lectures" as a whole word: its letters are common, the word itself never
// occurs), so that every card of every file is read, beside a baseline that reads the same
// files' bytes and does nothing with them.
#include "bench/large_card_file.h"
#include "bench/paired.h"

#include "groups/group_scan.h"
#include "session/group_commands.h"
#include "support/fake_dialog_set.h"
#include "support/fake_dialogs.h"
#include "support/fake_platform.h"
#include "support/fake_screen.h"
#include "support/temp_dir.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <vector>

namespace tav::bench {
namespace {

constexpr int kGroupFiles = 20;
constexpr std::uint32_t kGroupCards = 5000;

struct Group
{
    std::vector<std::string> paths;
    std::uint64_t bytes = 0;
};

// The 20 card files, made once, each in a folder of its own.
const Group &group()
{
    static test::TempDir folder;
    static const Group g = [] {
        Group made;
        for (int i = 0; i < kGroupFiles; ++i) {
            char name[16];
            std::snprintf(name, sizeof name, "f%02d", i);
            const std::filesystem::path sub = folder.path() / name;
            std::filesystem::create_directory(sub);
            const LargeCardFile file = makeLargeCardFile(sub.string(), kGroupCards);
            made.paths.push_back(file.path);
            made.bytes += std::filesystem::file_size(file.path);
        }
        return made;
    }();
    return g;
}

void BM_GroupTitleScan(benchmark::State &state)
{
    const Group &g = group();
    test::FakePlatform platform;
    test::FakeScreen screen;
    test::FakeDialogs dialogs;
    test::FakeDialogSet fakes;
    Workspace ws(platform, screen, dialogs, fakes.all());
    for (const std::string &p : g.paths) {
        GroupMember m;
        setGroupPath(m, p);
        ws.groups.members.push_back(m);
    }
    if (!acceptScanCriteria(ws.groups, { "Lectures", 0, "Titre", true })) {
        state.SkipWithError("the criteria were refused");
        return;
    }
    std::vector<char> buffer(std::filesystem::file_size(g.paths.front()));
    PairedRounds rounds(state);
    for (auto _ : state) {
        const Timing op = timeOnce([&] { scanGroup(ws); });
        for (ScanOutcome o : ws.groups.outcomes)
            if (o != ScanOutcome::NotFound) {
                state.SkipWithError("a card file was not read through");
                return;
            }
        rounds.add(op, timeOnce([&] {
            for (const std::string &p : g.paths) {
                std::FILE *in = std::fopen(p.c_str(), "rb");
                std::size_t n = std::fread(buffer.data(), 1, buffer.size(), in);
                std::fclose(in);
                benchmark::DoNotOptimize(n);
            }
            benchmark::ClobberMemory();
        }));
    }
    rounds.finish();
}

const bool kRegistered = [] {
    registerPair("BM_GroupTitleScan", BM_GroupTitleScan, "read the bytes", 3);
    return true;
}();

} // namespace
} // namespace tav::bench
