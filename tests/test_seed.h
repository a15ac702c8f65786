#pragma once

// The seed of a randomised test: QUOR_TEST_SEED when it is set, so that a failing run can be
// repeated, otherwise a fresh one. Either way the seed is printed, and a malformed value ends the
// program with a message rather than quietly becoming a fresh seed.

#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

inline unsigned testSeed()
{
    static const unsigned seed = [] {
        const char *given = std::getenv("QUOR_TEST_SEED");
        if (!given || !*given)
            return std::random_device{}();
        const std::string text(given);
        std::size_t used = 0;
        unsigned long value = 0;
        try {
            value = std::stoul(text, &used);
        } catch (const std::exception &) {
            used = 0;
        }
        if (used != text.size() || text.front() == '-' || value > 0xFFFFFFFFul) {
            std::fprintf(stderr, "QUOR_TEST_SEED=%s is not a seed: give a number from 0 to %u\n",
                         given, 0xFFFFFFFFu);
            std::exit(2);
        }
        return static_cast<unsigned>(value);
    }();
    static const bool printed =
        (std::printf("seed %u (QUOR_TEST_SEED=%u repeats this run)\n", seed, seed),
         std::fflush(stdout), true);
    (void)printed;
    return seed;
}
