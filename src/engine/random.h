// random.h - the seeded random source behind every draw of the game.
//
// The same seed gives the same numbers on every build: the generator (mt19937_64) is fixed by
// the standard, and the mapping to ranges is ours, not the C++ library's distributions.
#pragma once

#include <cstdint>
#include <random>

namespace engine {

class Random {
  public:
    explicit Random(std::uint64_t seed = 1) : gen_(seed) {}
    void reseed(std::uint64_t seed) { gen_.seed(seed); }
    int range(int min, int max_exclusive);  // uniform in [min, max); min when empty
    float range(float min, float max);      // uniform in [min, max]
    float value() { return range(0.0f, 1.0f); }
    // The raw generator; draw ranges through range() (std distributions differ by library).
    std::mt19937_64& generator() { return gen_; }

  private:
    std::mt19937_64 gen_;
};

}  // namespace engine
