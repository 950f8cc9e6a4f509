// SPDX-License-Identifier: GPL-3.0-or-later
// The one seeded random generator of the game. rnd(n) is the whole part of
// u * n for a uniform u in [0, 1): 0..n-1 for n >= 1, always 0 for n = 0, and
// n..-1 for a negative n (0 only when u is exactly 0).
#pragma once

#include <cstdint>

namespace korvanth {

class Random {
public:
    explicit Random(std::uint64_t seed = 1) { reseed(seed); }

    void reseed(std::uint64_t seed) {
        // splitmix64 spreads any seed, 0 included, over the whole state.
        for (auto& word : s_) {
            seed += 0x9E3779B97F4A7C15ull;
            std::uint64_t z = seed;
            z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
            z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
            word = z ^ (z >> 31);
        }
    }

    // A uniform real in [0, 1).
    double uniform() { return static_cast<double>(next() >> 11) * 0x1.0p-53; }

    std::int32_t rnd(double n) {
        // The whole part rounded down, without a call into the maths library:
        // the clock draws a dozen of these every tick.
        double x = uniform() * n;
        auto t = static_cast<std::int32_t>(x);
        return x < t ? t - 1 : t;
    }

    // True with chance 1 in n (rnd(n) = 0).
    bool oneIn(double n) { return rnd(n) == 0; }

private:
    // xoshiro256**: fast, and its streams are good enough for any game.
    static std::uint64_t rotl(std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
    std::uint64_t next() {
        const std::uint64_t result = rotl(s_[1] * 5, 7) * 9;
        const std::uint64_t t = s_[1] << 17;
        s_[2] ^= s_[0];
        s_[3] ^= s_[1];
        s_[1] ^= s_[2];
        s_[0] ^= s_[3];
        s_[2] ^= t;
        s_[3] = rotl(s_[3], 45);
        return result;
    }
    std::uint64_t s_[4]{};
};

}  // namespace korvanth
