// random.h - the seeded random source behind every draw of the game.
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
    std::mt19937_64& generator() { return gen_; }

  private:
    std::mt19937_64 gen_;
};

}  // namespace engine
