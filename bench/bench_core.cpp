// Speed of the calculation core: one engine run and single number texts.
#include "core/Engine.h"
#include "core/NumberText.h"

#include <benchmark/benchmark.h>

namespace {

CaseData twentyLevels()
{
    CaseData c {};
    ResetCaseData(c);
    c.LevelCount = 20;
    for (int k = 0; k < 20; ++k) {
        c.InputLoads[k] = 250 + 25 * k; // both sides of the endurance limit
        c.InputCycles[k] = 2e6 - 99000.0 * k;
    }
    return c;
}

void BM_CalculateDefaultCase(benchmark::State& state)
{
    CaseData c {};
    ResetCaseData(c);
    for (auto _ : state) {
        CalculateCase(c);
        benchmark::DoNotOptimize(c.DamageSum);
    }
}
BENCHMARK(BM_CalculateDefaultCase);

void BM_Calculate20Levels(benchmark::State& state)
{
    CaseData c = twentyLevels();
    for (auto _ : state) {
        CalculateCase(c);
        benchmark::DoNotOptimize(c.DamageSum);
    }
}
BENCHMARK(BM_Calculate20Levels);

void BM_FormatFixed(benchmark::State& state)
{
    double value = 472.6;
    for (auto _ : state) {
        benchmark::DoNotOptimize(value);
        benchmark::DoNotOptimize(FormatFixed(value, 7, 1));
    }
}
BENCHMARK(BM_FormatFixed);

void BM_FormatFixedTie(benchmark::State& state)
{
    double value = 0.125;
    for (auto _ : state) {
        benchmark::DoNotOptimize(value);
        benchmark::DoNotOptimize(FormatFixed(value, 6, 2));
    }
}
BENCHMARK(BM_FormatFixedTie);

void BM_FormatExponent(benchmark::State& state)
{
    double value = 1234567;
    for (auto _ : state) {
        benchmark::DoNotOptimize(value);
        benchmark::DoNotOptimize(FormatExponent(value));
    }
}
BENCHMARK(BM_FormatExponent);

void BM_FormatExponentTie(benchmark::State& state)
{
    double value = 12345;
    for (auto _ : state) {
        benchmark::DoNotOptimize(value);
        benchmark::DoNotOptimize(FormatExponent(value));
    }
}
BENCHMARK(BM_FormatExponentTie);

void BM_ReadNumber(benchmark::State& state)
{
    const char* text = "  1.235E+6";
    for (auto _ : state) {
        benchmark::DoNotOptimize(text);
        benchmark::DoNotOptimize(ReadNumber(text));
    }
}
BENCHMARK(BM_ReadNumber);

} // namespace

BENCHMARK_MAIN();
