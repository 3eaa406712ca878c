// Speed of the calculation core: one engine run and single number texts.
#include "Cases.h"
#include "core/Engine.h"
#include "core/NumberText.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <iomanip>
#include <ostream>
#include <string>
#include <vector>

namespace {

void BM_CalculateDefaultCase(benchmark::State &state)
{
    CaseData c {};
    ResetCaseData(c);
    for (auto _ : state) {
        CalculateCase(c);
        benchmark::DoNotOptimize(c.DamageSum);
    }
}
BENCHMARK(BM_CalculateDefaultCase);

void BM_Calculate20Levels(benchmark::State &state)
{
    CaseData c = twentyLevelCase();
    for (auto _ : state) {
        CalculateCase(c);
        benchmark::DoNotOptimize(c.DamageSum);
    }
}
BENCHMARK(BM_Calculate20Levels);

// The least any engine can take for the 20-level case: its powers as plain exp(e * log(a)) on the
// same values, without the checks and without storing into the case. CalculateCase calls std::log
// 45 and std::exp 54 times here (the 8 levels below the endurance limit have a Haibach power of
// their own, and Corten-Dolan's ln Smax serves level 20 too), and so does this loop; the counters
// show the counts, and the run ends with the ratio.
void BM_Floor20Levels(benchmark::State &state)
{
    const CaseData c = twentyLevelCase();
    const double sigmaC = c.EnduranceLimit, nc = c.BaseCycles, w = c.Exponent;
    const double hw = c.HaibachExponent, b = c.CortenDolanFactor;
    const double n1 = c.InputCycles[0];
    LevelArray loads, counts;
    for (int k = 0; k < 20; ++k) {
        loads[k] = c.InputLoads[k];
        counts[k] = c.InputCycles[k] - (k < 19 ? c.InputCycles[k + 1] : 0);
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(loads);
        double d[4] = {};
        for (int k = 0; k < 20; ++k) {
            const double logRatio = std::log(loads[k] / sigmaC);
            const double count = counts[k] / nc;
            const double palmgren = std::exp(w * logRatio) * count;
            d[Palmgren] += palmgren;
            d[Miner] += loads[k] < sigmaC ? 0 : palmgren;
            d[Haibach] += loads[k] < sigmaC ? std::exp(hw * logRatio) * count : palmgren;
        }
        const double lnSmax = std::log(loads[19]);
        const double levelFree = std::exp(-w * std::log(sigmaC)) * std::exp((1 - b) * w * lnSmax);
        for (int k = 0; k < 20; ++k) {
            const double lnS = k == 19 ? lnSmax : std::log(loads[k]);
            d[CortenDolan] += levelFree * std::exp(b * w * lnS) * counts[k] / nc;
        }
        for (double &damage : d)
            damage = sigmaC * std::exp(1 / w * std::log(nc * damage / n1));
        benchmark::DoNotOptimize(d);
    }
    state.counters["log"] = 45;
    state.counters["exp"] = 54;
}
BENCHMARK(BM_Floor20Levels);

void BM_FormatFixed(benchmark::State &state)
{
    double value = 472.6;
    for (auto _ : state) {
        benchmark::DoNotOptimize(value);
        benchmark::DoNotOptimize(FormatFixed(value, 7, 1));
    }
}
BENCHMARK(BM_FormatFixed);

void BM_FormatFixedTie(benchmark::State &state)
{
    double value = 0.125;
    for (auto _ : state) {
        benchmark::DoNotOptimize(value);
        benchmark::DoNotOptimize(FormatFixed(value, 6, 2));
    }
}
BENCHMARK(BM_FormatFixedTie);

void BM_FormatExponent(benchmark::State &state)
{
    double value = 1234567;
    for (auto _ : state) {
        benchmark::DoNotOptimize(value);
        benchmark::DoNotOptimize(FormatExponent(value));
    }
}
BENCHMARK(BM_FormatExponent);

void BM_FormatExponentTie(benchmark::State &state)
{
    double value = 12345;
    for (auto _ : state) {
        benchmark::DoNotOptimize(value);
        benchmark::DoNotOptimize(FormatExponent(value));
    }
}
BENCHMARK(BM_FormatExponentTie);

void BM_ReadNumber(benchmark::State &state)
{
    const char *text = "  1.235E+6";
    for (auto _ : state) {
        benchmark::DoNotOptimize(text);
        benchmark::DoNotOptimize(ReadNumber(text));
    }
}
BENCHMARK(BM_ReadNumber);

// The console output, and below it how far the engine's 20-level run is above its floor: from the
// medians when the runs are repeated, else from the single runs.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    RatioReporter()
        : ConsoleReporter(OO_Tabular)
    {
    }
    void ReportRuns(const std::vector<Run> &runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run &run : runs) {
            const bool single = run.run_type == Run::RT_Iteration && run.repetitions <= 1;
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            if (!single && !median)
                continue;
            const std::string name = run.run_name.function_name;
            if (name == "BM_Calculate20Levels")
                m_engine = run.GetAdjustedRealTime();
            else if (name == "BM_Floor20Levels")
                m_floor = run.GetAdjustedRealTime();
        }
    }
    void Finalize() override
    {
        ConsoleReporter::Finalize();
        if (m_engine > 0 && m_floor > 0)
            GetOutputStream() << "CalculateCase / floor, 20 levels: " << std::setprecision(3)
                              << m_engine / m_floor << "\n";
    }

private:
    double m_engine = 0;
    double m_floor = 0;
};

} // namespace

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
