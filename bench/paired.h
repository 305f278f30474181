#pragma once
// An operation and its baseline timed alternately in one benchmark (operation, baseline,
// operation, …), so that both meet the same moments of a loaded machine. Each round gives
// one ratio; the benchmark reports the median of the ratios, of the wall-clock time as the
// user waits for it and of the processor time, beside the median times. The benchmark's
// own time is the operation's (manual time).
#include <benchmark/benchmark.h>

#include <ctime>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

namespace tav::bench {

// The baseline and the limit of a pair, as the ratio table prints them.
struct PairLimit
{
    const char *baseline;
    double limit;
};

// Records the limit of the pair named `benchmark` (its registered name).
void registerPairLimit(const std::string &benchmark, const char *baseline, double limit);

struct Timing
{
    double wall = 0; // seconds
    double cpu = 0; // seconds of processor time of the process
};

inline double processSeconds()
{
    timespec t {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// The time one call of `f` takes.
template <typename F> Timing timeOnce(F &&f)
{
    const double cpu = processSeconds();
    const auto start = std::chrono::steady_clock::now();
    f();
    Timing t;
    t.wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    t.cpu = processSeconds() - cpu;
    return t;
}

class PairedRounds
{
public:
    explicit PairedRounds(benchmark::State &state)
        : state_(state)
    { }
    // One round: the operation's time is the iteration's time.
    void add(const Timing &operation, const Timing &baseline)
    {
        op_.push_back(operation);
        base_.push_back(baseline);
        state_.SetIterationTime(operation.wall);
    }
    // The medians, as the benchmark's counters.
    void finish()
    {
        if (op_.empty())
            return;
        std::vector<double> opWall, baseWall, ratio, cpuRatio;
        for (std::size_t i = 0; i < op_.size(); ++i) {
            opWall.push_back(op_[i].wall);
            baseWall.push_back(base_[i].wall);
            ratio.push_back(base_[i].wall > 0 ? op_[i].wall / base_[i].wall : 0);
            cpuRatio.push_back(base_[i].cpu > 0 ? op_[i].cpu / base_[i].cpu : 0);
        }
        state_.counters["op_ms"] = median(opWall) * 1e3;
        state_.counters["base_ms"] = median(baseWall) * 1e3;
        state_.counters["ratio"] = median(ratio);
        state_.counters["cpu_ratio"] = median(cpuRatio);
        state_.counters["rounds"] = static_cast<double>(op_.size());
    }

private:
    static double median(std::vector<double> v)
    {
        std::sort(v.begin(), v.end());
        const std::size_t n = v.size();
        return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
    }
    benchmark::State &state_;
    std::vector<Timing> op_, base_;
};

// Registers a pair benchmark: manual time, milliseconds, at least `seconds` of operations.
inline void registerPair(const char *name, void (*fn)(benchmark::State &), const char *baseline, double limit,
    double seconds = 2.0)
{
    benchmark::RegisterBenchmark(name, fn)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(seconds);
    registerPairLimit(name, baseline, limit);
}

} // namespace tav::bench
