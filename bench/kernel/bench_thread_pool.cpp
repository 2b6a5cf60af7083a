#include <benchmark/benchmark.h>

#include <cstdint>
#include <future>
#include <vector>

#include "kernel/thread_pool.h"

namespace {

using orvanel::thread_pool;

// Round trip of many tiny tasks: the cost of queueing, waking and stealing.
void BM_ThreadPoolTinyTasks(benchmark::State& state) {
    const int64_t n = state.range(0);
    int64_t checksum = 0;
    for (auto _ : state) {
        std::vector<std::future<int64_t>> fs;
        fs.reserve(static_cast<std::size_t>(n));
        for (int64_t i = 0; i < n; ++i) fs.push_back(thread_pool().submit([i] { return i; }));
        checksum = 0;
        for (auto& f : fs) checksum += thread_pool().wait(f);
    }
    state.counters["checksum"] = static_cast<double>(checksum);
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_ThreadPoolTinyTasks)->Arg(64)->Arg(4096);

// A chunked reduction, the shape of the parallel product: one task per chunk.
void BM_ThreadPoolChunkedSum(benchmark::State& state) {
    const int64_t chunks = state.range(0);
    const int64_t per_chunk = (int64_t{1} << 22) / chunks;
    uint64_t checksum = 0;
    for (auto _ : state) {
        std::vector<std::future<uint64_t>> fs;
        for (int64_t c = 0; c < chunks; ++c) {
            fs.push_back(thread_pool().submit([c, per_chunk] {
                uint64_t s = 0;
                for (int64_t i = c * per_chunk; i < (c + 1) * per_chunk; ++i) s += static_cast<uint64_t>(i) * i % 1000003;
                return s;
            }));
        }
        checksum = 0;
        for (auto& f : fs) checksum += thread_pool().wait(f);
    }
    state.counters["checksum"] = static_cast<double>(checksum);
}
BENCHMARK(BM_ThreadPoolChunkedSum)->Arg(1)->Arg(8)->Arg(64)->UseRealTime();

}  // namespace
