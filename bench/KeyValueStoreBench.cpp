#include <filesystem>
#include <string>

#include <benchmark/benchmark.h>
#include <unistd.h>

#include "engine/io/KeyValueStore.h"

namespace {

namespace fs = std::filesystem;

// One durable SetInt (its own transaction, WAL synced) on a store file in the temporary folder.
void KeyValueStoreSetInt(benchmark::State& state) {
    fs::path folder = fs::temp_directory_path() / ("lh-bench-kv-" + std::to_string(::getpid()));
    fs::remove_all(folder);
    {
        eng::KeyValueStore store;
        if (!store.Open(folder / "prefs.db")) {
            state.SkipWithError("cannot open the store");
            return;
        }
        int value = 0;
        for (auto _ : state) benchmark::DoNotOptimize(store.SetInt("coins", ++value));
    }
    fs::remove_all(folder);
}
BENCHMARK(KeyValueStoreSetInt)->Unit(benchmark::kMicrosecond);

} // namespace
