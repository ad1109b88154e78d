// Loading a large database from bytes: 5,000 records in every list, built
// with the record classes and saved once. The player loads the database at
// start-up, so this must stay far below one frame (16 ms).

#include <benchmark/benchmark.h>
#include <sched.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "LargeDatabase.h"
#include "data/DataBaseObj.h"

namespace vandrel {
namespace {

// The player loads into a freshly created database once; creating the
// database and freeing the previous one are left out of the timing.
void LoadRepeatedly(benchmark::State& state) {
    static const std::vector<std::uint8_t> bytes = bench::LargeDatabaseBytes();
    auto database = std::make_unique<TLcfGameDatabase>();
    for (auto _ : state) {
        state.PauseTiming();
        database = std::make_unique<TLcfGameDatabase>();
        state.ResumeTiming();
        database->LoadFromBytes(bytes);
        benchmark::DoNotOptimize(database->Actors().Count());
    }
    state.counters["fileBytes"] = static_cast<double>(bytes.size());
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(bytes.size()));
}

void BM_LoadDatabase5000PerList(benchmark::State& state) { LoadRepeatedly(state); }

// The same on a single core, as on a machine that has only one: the process
// is held to the first core it may use while this runs.
void BM_LoadDatabase5000PerListOneCore(benchmark::State& state) {
    cpu_set_t allowed;
    if (sched_getaffinity(0, sizeof(allowed), &allowed) != 0) {
        state.SkipWithError("the cores of the process are unknown");
        return;
    }
    cpu_set_t one;
    CPU_ZERO(&one);
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
        if (CPU_ISSET(cpu, &allowed)) {
            CPU_SET(cpu, &one);
            break;
        }
    }
    sched_setaffinity(0, sizeof(one), &one);
    LoadRepeatedly(state);
    sched_setaffinity(0, sizeof(allowed), &allowed);
}

// Loading spreads the lists over the cores: the time that counts is the
// wall-clock time, not the calling thread's processor time. The single core
// goes first, while the process has never had a second thread (which makes
// the C library's allocator lock from then on, as a one-core machine's
// would not).
BENCHMARK(BM_LoadDatabase5000PerListOneCore)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LoadDatabase5000PerList)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace vandrel
