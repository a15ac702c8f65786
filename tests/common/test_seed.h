#pragma once

// The seeds of a run of randomised tests. Each randomised test runs the suite's named seeds, the
// same in every run so that a fault one run catches every run catches, and one fresh seed, printed,
// for the cases the named ones miss. QUOR_TEST_SEED, when it is set, replaces them all, so that a
// failed run can be played again. Each test prints replay() with its failures.

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace testseed {

inline constexpr const char *variable = "QUOR_TEST_SEED";

// A seed written as decimal digits only, from 0 to 4294967295; nothing otherwise.
inline std::optional<std::uint32_t> parse(std::string_view text)
{
    std::uint32_t value = 0;
    const char *end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    if (text.empty() || error != std::errc() || stop != end)
        return std::nullopt;
    return value;
}

// The seeds every run plays; fixed, so that a pass of one run is a pass of every run.
inline constexpr std::uint32_t namedSeeds[] = {20261215, 2718281828, 577};

// A malformed QUOR_TEST_SEED ends the program with status 2: a run with another seed than the one
// asked for would replay nothing.
inline std::uint32_t seed()
{
    static const std::uint32_t value = [] {
        const char *text = std::getenv(variable);
        if (!text)
            return std::uint32_t(std::random_device{}());
        const std::optional<std::uint32_t> parsed = parse(text);
        if (!parsed) {
            std::fprintf(stderr, "%s=%s is not a seed: give a whole number from 0 to 4294967295\n",
                         variable, text);
            std::exit(2);
        }
        return *parsed;
    }();
    return value;
}

// How to run the same random choices again.
inline std::string replay(std::uint32_t value)
{
    return std::string(variable) + "=" + std::to_string(value);
}
inline std::string replay()
{
    return replay(seed());
}

struct Seed
{
    std::uint32_t value = 0;
    std::string name; // "named seed 577", "fresh seed 123456", "QUOR_TEST_SEED=123456"
};

// The named seeds and then seed(), fresh, printed once; or QUOR_TEST_SEED's seed alone.
inline std::vector<Seed> seeds()
{
    if (std::getenv(variable))
        return {{seed(), replay()}};
    static const bool printed = [] {
        std::printf("fresh seed %u of this run; replay with %s\n", seed(), replay().c_str());
        return std::fflush(stdout) == 0;
    }();
    static_cast<void>(printed);
    std::vector<Seed> all;
    for (const std::uint32_t value : namedSeeds)
        all.push_back({value, "named seed " + std::to_string(value)});
    all.push_back({seed(), "fresh seed " + std::to_string(seed())});
    return all;
}

} // namespace testseed
