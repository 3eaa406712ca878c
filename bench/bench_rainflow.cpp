// Speed of rainflow counting: histories in memory (samples/s) beside the floor of a hand-fused
// single pass, on one thread and on every core, and a text file to its spectrum (MB/s); what a
// count's calibration, correction, peak and damage cost over it; several columns read at once.
#include "core/DecimalLines.h"
#include "core/HistoryChannels.h"
#include "core/Rainflow.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <sys/resource.h>
#include <thread>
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

// The floor: turning points, the four-point stack and the binning fused into one loop by hand,
// after a pass for the extremes, with nothing else (gate 0, the residue's ranges as half cycles,
// classes by one multiplication). A count cannot do the same work for less.
double fusedSinglePass(const std::vector<double> &x, int k)
{
    double low = x[0];
    double high = x[0];
    for (double v : x) {
        low = v < low ? v : low;
        high = v > high ? v : high;
    }
    const double perAmplitude = k / ((high - low) / 2);
    const double perMean = k / (high - low);
    std::vector<double> counts(static_cast<std::size_t>(k * k));
    auto bin = [&](double a, double b, double halves) {
        const int row = std::min(k - 1, static_cast<int>(std::fabs(a - b) / 2 * perAmplitude));
        const int column = std::min(k - 1, static_cast<int>(((a + b) / 2 - low) * perMean));
        counts[static_cast<std::size_t>(row * k + column)] += halves;
    };
    std::vector<double> stack(64);
    std::size_t n = 0;
    auto push = [&](double v) {
        if (n == stack.size())
            stack.resize(2 * n);
        stack[n++] = v;
        while (n >= 4) {
            const double inner = std::fabs(stack[n - 2] - stack[n - 3]);
            if (inner > std::fabs(stack[n - 3] - stack[n - 4])
                || inner > std::fabs(stack[n - 1] - stack[n - 2]))
                break;
            bin(stack[n - 3], stack[n - 2], 1);
            stack[n - 3] = stack[n - 1];
            n -= 2;
        }
    };
    std::size_t i = 1;
    while (i < x.size() && x[i] == x[0])
        ++i;
    push(x[0]);
    bool up = i < x.size() && x[i] > x[0];
    double candidate = i < x.size() ? x[i] : x[0];
    for (; i < x.size(); ++i) {
        const double v = x[i];
        if (up ? v > candidate : v < candidate) {
            candidate = v;
        } else if (v != candidate) {
            push(candidate);
            candidate = v;
            up = !up;
        }
    }
    push(candidate);
    for (std::size_t j = 0; j + 1 < n; ++j)
        bin(stack[j], stack[j + 1], 0.5);
    return counts[0];
}

double seconds(std::chrono::steady_clock::duration d)
{
    return std::chrono::duration<double>(d).count();
}

// VIZO's count and the floor in turns within one run; the ratio is VIZO's time over the floor's.
void countBesideTheFloor(benchmark::State &state, const std::vector<double> &history)
{
    RainflowOptions options;
    options.levels = 8;
    options.threads = 1;
    double vizo = 0;
    double floor = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        RainflowResult r = CountHistory(history, options);
        benchmark::DoNotOptimize(r.cycles);
        auto t1 = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(fusedSinglePass(history, options.levels));
        auto t2 = std::chrono::steady_clock::now();
        vizo += seconds(t1 - t0);
        floor += seconds(t2 - t1);
        state.SetIterationTime(seconds(t1 - t0));
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * history.size()));
    state.counters["floor_ms"] = floor * 1e3 / static_cast<double>(state.iterations());
    state.counters["ratio_to_floor"] = vizo / floor;
}

void BM_CountRandomWalk(benchmark::State &state)
{
    static const std::vector<double> history = randomWalk(10'000'000);
    countBesideTheFloor(state, history);
}
BENCHMARK(BM_CountRandomWalk)->Unit(benchmark::kMillisecond)->UseManualTime();

void BM_CountSineSum(benchmark::State &state)
{
    static const std::vector<double> history = sineSum(10'000'000);
    countBesideTheFloor(state, history);
}
BENCHMARK(BM_CountSineSum)->Unit(benchmark::kMillisecond)->UseManualTime();

// 10^8 samples on one thread and on every core in turns; the speed-up is the first's time over
// the second's.
void BM_CountOnEveryCore(benchmark::State &state)
{
    static const std::vector<double> history = randomWalk(100'000'000);
    RainflowOptions one;
    one.threads = 1;
    RainflowOptions every;
    double single = 0;
    double all = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(CountHistory(history, one).cycles);
        auto t1 = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(CountHistory(history, every).cycles);
        auto t2 = std::chrono::steady_clock::now();
        single += seconds(t1 - t0);
        all += seconds(t2 - t1);
        state.SetIterationTime(seconds(t2 - t1));
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * history.size()));
    state.counters["threads"] = std::thread::hardware_concurrency();
    state.counters["one_thread_ms"] = single * 1e3 / static_cast<double>(state.iterations());
    state.counters["speedup"] = single / all;
}
BENCHMARK(BM_CountOnEveryCore)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(2);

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

// `lines` lines of `columns` random walks with three decimals separated by blanks, each line
// after `indent`, below `header`, in the temporary folder.
std::string writeRandomWalks(const std::string &name, std::int64_t lines, int columns,
    std::uint64_t seed, const char *header, const char *indent)
{
    const std::string p = (std::filesystem::temp_directory_path() / name).string();
    std::FILE *f = std::fopen(p.c_str(), "wb");
    std::fputs(header, f);
    std::string text;
    std::mt19937_64 rng(seed);
    std::normal_distribution<double> step(0, 1);
    std::vector<double> v(static_cast<std::size_t>(columns), 0.0);
    char field[32];
    for (std::int64_t i = 0; i < lines; ++i) {
        text += indent;
        for (int c = 0; c < columns; ++c) {
            double &value = v[static_cast<std::size_t>(c)];
            value += step(rng);
            char *end
                = std::to_chars(field, field + sizeof field - 1, value, std::chars_format::fixed, 3)
                      .ptr;
            *end++ = c + 1 == columns ? '\n' : ' ';
            text.append(field, end);
        }
        if (text.size() > (1 << 20)) {
            std::fwrite(text.data(), 1, text.size(), f);
            text.clear();
        }
    }
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
    return p;
}

// `lines` values of a random walk with three decimals, one a line below a header line, each
// after `indent`.
std::string writeHistoryFile(const std::string &name, std::int64_t lines, const char *indent = "")
{
    return writeRandomWalks(name, lines, 1, 42, "force [kN]\n", indent);
}

// About 100 MB.
const std::string &historyFile()
{
    static const std::string path = writeHistoryFile("vizo_bench_history.txt", 10'000'000);
    return path;
}

// About 1.1 GB, made once and kept in the temporary folder for later runs.
const std::string &bigHistoryFile()
{
    static const std::string path = [] {
        const std::string name = "vizo_bench_history_1g.txt";
        const auto p = std::filesystem::temp_directory_path() / name;
        std::error_code ec;
        if (std::filesystem::file_size(p, ec) > 1'000'000'000 && !ec)
            return p.string();
        return writeHistoryFile(name, 110'000'000);
    }();
    return path;
}

// A file to its spectrum on `threads` threads (0: every core), in MB/s (10^6 bytes a second of
// wall time, as MB_per_s; bytes_per_second is the same in MiB/s); the peak memory is that of the
// process, meaningful when this benchmark runs alone (--benchmark_filter=File...).
void fileToSpectrum(benchmark::State &state, const std::string &path, unsigned threads)
{
    const auto bytes = std::filesystem::file_size(path);
    RainflowOptions options;
    options.threads = threads;
    double seconds = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        RainflowResult r = CountHistoryFile(path, HistoryFormat {}, options);
        benchmark::DoNotOptimize(r.cycles);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
    state.counters["MB_per_s"]
        = seconds > 0 ? static_cast<double>(state.iterations() * bytes) / seconds / 1e6 : 0;
    state.counters["threads"] = threads != 0 ? threads : std::thread::hardware_concurrency();
    state.counters["peak_rss_MB"] = peakRssMegabytes();
}

void BM_FileToSpectrum(benchmark::State &state)
{
    fileToSpectrum(state, historyFile(), static_cast<unsigned>(state.range(0)));
}
BENCHMARK(BM_FileToSpectrum)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

// A file to its spectrum on one thread with the vector reading of decimal lines and with the
// byte loop alone, in turns within one run: "ratio" is the vector reading's time over the byte
// loop's. Arg 0: the walk above; arg 1: the same walk with a blank before every number, lines
// the vector reading leaves to the byte loop, which should then cost no more than it alone.
void BM_VectorReadingOverByteLoop(benchmark::State &state)
{
    static const std::string indented
        = writeHistoryFile("vizo_bench_history_indented.txt", 10'000'000, " ");
    const std::string &path = state.range(0) == 0 ? historyFile() : indented;
    const auto bytes = static_cast<double>(std::filesystem::file_size(path));
    RainflowOptions options;
    options.threads = 1;
    double vector = 0;
    double byteLoop = 0;
    for (auto _ : state) {
        double taken[2] = {};
        for (bool on : { true, false }) {
            SetDecimalLinesVectorised(on);
            const auto start = std::chrono::steady_clock::now();
            RainflowResult r = CountHistoryFile(path, HistoryFormat {}, options);
            benchmark::DoNotOptimize(r.cycles);
            taken[on ? 0 : 1] = seconds(std::chrono::steady_clock::now() - start);
        }
        SetDecimalLinesVectorised(true);
        vector += taken[0];
        byteLoop += taken[1];
        state.SetIterationTime(taken[0]);
    }
    const auto n = static_cast<double>(state.iterations());
    state.counters["MB_per_s"] = bytes * n / vector / 1e6;
    state.counters["byte_loop_MB_per_s"] = bytes * n / byteLoop / 1e6;
    state.counters["ratio"] = vector / byteLoop;
}
BENCHMARK(BM_VectorReadingOverByteLoop)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();

void BM_BigFileToSpectrum(benchmark::State &state)
{
    fileToSpectrum(state, bigHistoryFile(), static_cast<unsigned>(state.range(0)));
}
BENCHMARK(BM_BigFileToSpectrum)
    ->Arg(1)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseRealTime();

// ---- What the count costs with its calibration, correction, peak and cycle damage ----------

// The same history counted plainly and with a calibration, Goodman's correction, the peak and
// the cycles' damage, on one thread and on every core, all four in every iteration of one run:
// "ratio_one_thread" is the extras' time over the plain count's on one thread, "ratio_every_core"
// the same on every core (threads = 0, what a user gets). The goal of at most 1.15 is about
// ratio_every_core. Whole exponents (the new case's curve: w 5, h 9, b 0.8) take the damage by
// squaring; fractional ones (arg 1) by exp and log. The time reported is the extras' on every
// core.
void BM_ExtrasOverCount(benchmark::State &state, const std::vector<double> &history)
{
    RainflowOptions plainOne;
    plainOne.threads = 1;
    RainflowOptions plainAll;
    RainflowOptions extrasAll;
    extrasAll.calibration = { 2.0, 100.0 };
    extrasAll.meanStress.rule = MeanStressRule::Goodman;
    extrasAll.meanStress.strength = 1e7;
    extrasAll.curve = state.range(0) == 0 ? SnCurve { 100, 1e6, 5, 9, 0.8 }
                                          : SnCurve { 100, 1e6, 5.3, 9.6, 0.77 };
    RainflowOptions extrasOne = extrasAll;
    extrasOne.threads = 1;
    using Clock = std::chrono::steady_clock;
    // Plain and extras on one thread, then plain and extras on every core.
    const RainflowOptions *const runs[] = { &plainOne, &extrasOne, &plainAll, &extrasAll };
    double seconds[4] = {};
    for (auto _ : state) {
        for (int i = 0; i < 4; ++i) {
            const auto start = Clock::now();
            RainflowResult r = CountHistory(history, *runs[i]);
            benchmark::DoNotOptimize(r.cycles);
            benchmark::DoNotOptimize(r.equivalent.damage);
            const double took = std::chrono::duration<double>(Clock::now() - start).count();
            seconds[i] += took;
            if (i == 3)
                state.SetIterationTime(took);
        }
    }
    const auto perIteration
        = [&](double s) { return 1e3 * s / static_cast<double>(state.iterations()); };
    state.counters["plain_one_thread_ms"] = perIteration(seconds[0]);
    state.counters["extras_one_thread_ms"] = perIteration(seconds[1]);
    state.counters["plain_every_core_ms"] = perIteration(seconds[2]);
    state.counters["extras_every_core_ms"] = perIteration(seconds[3]);
    state.counters["ratio_one_thread"] = seconds[1] / seconds[0];
    state.counters["ratio_every_core"] = seconds[3] / seconds[2];
}

// About 250 000 cycles: all of them kept in memory until the binning.
void BM_ExtrasOverCountInMemory(benchmark::State &state)
{
    static const std::vector<double> history = randomWalk(1'000'000);
    BM_ExtrasOverCount(state, history);
}
BENCHMARK(BM_ExtrasOverCountInMemory)
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// 2.5 million cycles: most of them wait for the binning in the temporary file.
void BM_ExtrasOverCountSpilled(benchmark::State &state)
{
    static const std::vector<double> history = randomWalk(10'000'000);
    BM_ExtrasOverCount(state, history);
}
BENCHMARK(BM_ExtrasOverCountSpilled)
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// ---- Several columns of one file ------------------------------------------------------------

// 4 columns of random walks, 2.5 million lines, separated by blanks.
const std::string &columnsFile()
{
    static const std::string path
        = writeRandomWalks("vizo_bench_columns.txt", 2'500'000, 4, 3, "", "");
    return path;
}

// All four columns counted at once (each reading in pieces serving every column), against four
// single runs one after the other: "speedup" is the time of the four runs over the time of the
// columns at once. peak_rss_MB is that of the process: alone (--benchmark_filter) it shows that
// the columns' counts keep a few pieces a thread, not the file's values.
void BM_FourColumnsAtOnce(benchmark::State &state)
{
    const std::string &path = columnsFile();
    using Clock = std::chrono::steady_clock;
    double together = 0;
    double apart = 0;
    HistoryColumns all;
    all.all = true;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        std::vector<ChannelCount> counts
            = CountHistoryColumnsFile(path, all, { RainflowOptions {} });
        const auto t1 = Clock::now();
        for (int c = 1; c <= 4; ++c) {
            HistoryFormat format;
            format.column = c;
            RainflowResult r = CountHistoryFile(path, format, RainflowOptions {});
            benchmark::DoNotOptimize(r.cycles);
        }
        const auto t2 = Clock::now();
        benchmark::DoNotOptimize(counts.size());
        together += std::chrono::duration<double>(t1 - t0).count();
        apart += std::chrono::duration<double>(t2 - t1).count();
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
    }
    state.counters["apart_ms"] = 1e3 * apart / static_cast<double>(state.iterations());
    state.counters["speedup"] = apart / together;
    state.counters["peak_rss_MB"] = peakRssMegabytes();
}
BENCHMARK(BM_FourColumnsAtOnce)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
