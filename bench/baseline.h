#pragma once

#include <benchmark/benchmark.h>
#include <cstring>
#include <vector>

// The yardstick every other figure is quoted against: copying as many bytes as a 256 × 256 plane
// of blue-green-red pixels holds.
inline void BM_Memcpy196608(benchmark::State &state)
{
    constexpr std::size_t planeBytes = 256 * 256 * 3;
    std::vector<unsigned char> from(planeBytes, 0x5A);
    std::vector<unsigned char> to(planeBytes);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), planeBytes);
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * planeBytes));
}
