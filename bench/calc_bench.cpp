#include <benchmark/benchmark.h>

#include "calc/calculate.h"
#include "calc/field_text.h"
#include "calc/result_format.h"
#include "calc/solver.h"

namespace {

using namespace talvenor;

void BM_Solve(benchmark::State& bench)
{
    CalcState s;
    s.bLc = 1000;
    s.bGc = 100;
    s.i1 = 0.02;
    s.i2 = -0.01;
    s.R = 10000;
    s.jLc = 1100;
    for (auto _ : bench) {
        benchmark::DoNotOptimize(s);
        benchmark::DoNotOptimize(solve(s));
    }
}
BENCHMARK(BM_Solve);

void BM_FieldTextToNumber(benchmark::State& bench)
{
    const char* texts[] = {"1000", "-1.5", "K12+345.6", "１０００", "2%", "1e400"};
    std::size_t k = 0;
    for (auto _ : bench)
        benchmark::DoNotOptimize(fieldTextToNumber(texts[k++ % 6]));
}
BENCHMARK(BM_FieldTextToNumber);

void BM_FormatResult(benchmark::State& bench)
{
    const double values[] = {98.875, -0.125, 150.0, -1.125, 0.0625, 1234567.891};
    std::size_t k = 0;
    for (auto _ : bench)
        benchmark::DoNotOptimize(formatResult(values[k++ % 6]));
}
BENCHMARK(BM_FormatResult);

void BM_CalculateCommand(benchmark::State& bench)
{
    const CalculateInput input{"1000", "100", "2", "-1", "10", "1100"};
    for (auto _ : bench)
        benchmark::DoNotOptimize(calculate(input));
}
BENCHMARK(BM_CalculateCommand);

}  // namespace

BENCHMARK_MAIN();
