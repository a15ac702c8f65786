#pragma once

// The one seed of a run of randomised tests: QUOR_TEST_SEED when it is set, so that a failed run
// can be played again, and a fresh one otherwise. Each test prints replay() with its failures.

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <random>
#include <string>
#include <string_view>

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
inline std::string replay()
{
    return std::string(variable) + "=" + std::to_string(seed());
}

} // namespace testseed
