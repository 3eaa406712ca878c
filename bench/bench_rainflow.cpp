// Speed of rainflow counting: histories in memory (samples/s) and a text file to its spectrum
// (MB/s).
#include "core/Rainflow.h"

#include <benchmark/benchmark.h>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <sys/resource.h>
#include <vector>

namespace {

std::vector<double> randomWalk(std::size_t n)
{
    std::mt19937_64 rng(42);
    std::normal_distribution<double> step(0, 1);
    std::vector<double> h(n);
    double x = 0;
    for (double &v : h)
        v = x += step(rng);
    return h;
}

// Three sines and some noise: long, regular cycles with small ones riding on them.
std::vector<double> sineSum(std::size_t n)
{
    std::mt19937_64 rng(7);
    std::normal_distribution<double> noise(0, 0.05);
    std::vector<double> h(n);
    for (std::size_t i = 0; i < n; ++i) {
        const double t = static_cast<double>(i);
        h[i] = 100 * std::sin(t * 0.001) + 30 * std::sin(t * 0.0173) + 10 * std::sin(t * 0.31)
            + noise(rng);
    }
    return h;
}

double peakRssMegabytes()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024;
}

void countInMemory(benchmark::State &state, const std::vector<double> &history)
{
    RainflowOptions options;
    options.levels = 8;
    for (auto _ : state) {
        RainflowResult r = CountHistory(history, options);
        benchmark::DoNotOptimize(r.cycles);
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * history.size()));
}

void BM_CountRandomWalk(benchmark::State &state)
{
    static const std::vector<double> history = randomWalk(10'000'000);
    countInMemory(state, history);
}
BENCHMARK(BM_CountRandomWalk)->Unit(benchmark::kMillisecond);

void BM_CountSineSum(benchmark::State &state)
{
    static const std::vector<double> history = sineSum(10'000'000);
    countInMemory(state, history);
}
BENCHMARK(BM_CountSineSum)->Unit(benchmark::kMillisecond);

// The half-cycle rule on a short history, whose cycles stay in the exact list.
void BM_CountShortHistoryHalfCycles(benchmark::State &state)
{
    static const std::vector<double> history = randomWalk(100'000);
    RainflowOptions options;
    options.residue = ResidueRule::HalfCycles;
    for (auto _ : state) {
        RainflowResult r = CountHistory(history, options);
        benchmark::DoNotOptimize(r.cycles);
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * history.size()));
}
BENCHMARK(BM_CountShortHistoryHalfCycles)->Unit(benchmark::kMicrosecond);

// 10^7 values of a random walk with three decimals, one a line below a header line.
const std::string &historyFile()
{
    static const std::string path = [] {
        const std::string p
            = (std::filesystem::temp_directory_path() / "vizo_bench_history.txt").string();
        std::FILE *f = std::fopen(p.c_str(), "wb");
        std::fputs("force [kN]\n", f);
        std::string text;
        std::mt19937_64 rng(42);
        std::normal_distribution<double> step(0, 1);
        double v = 0;
        char line[32];
        for (int i = 0; i < 10'000'000; ++i) {
            v += step(rng);
            char *end
                = std::to_chars(line, line + sizeof line - 1, v, std::chars_format::fixed, 3).ptr;
            *end++ = '\n';
            text.append(line, end);
            if (text.size() > (1 << 20)) {
                std::fwrite(text.data(), 1, text.size(), f);
                text.clear();
            }
        }
        std::fwrite(text.data(), 1, text.size(), f);
        std::fclose(f);
        return p;
    }();
    return path;
}

void BM_FileToSpectrum(benchmark::State &state)
{
    const std::string &path = historyFile();
    const auto bytes = std::filesystem::file_size(path);
    const double rssBefore = peakRssMegabytes();
    RainflowOptions options;
    for (auto _ : state) {
        RainflowResult r = CountHistoryFile(path, HistoryFormat {}, options);
        benchmark::DoNotOptimize(r.cycles);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
    // What one count needs beyond the program; meaningful when this benchmark runs alone
    // (--benchmark_filter=File), as the others leave large freed blocks behind.
    state.counters["peak_rss_growth_MB"] = peakRssMegabytes() - rssBefore;
}
BENCHMARK(BM_FileToSpectrum)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
