/*
 * Draws uniform ints and floats from one shared generator; an empty range returns min without
 * advancing it.
 */
#include "engine/random.h"

namespace engine {

int Random::range(int min, int max_exclusive) {
    if (max_exclusive <= min) return min;
    return std::uniform_int_distribution<int>(min, max_exclusive - 1)(gen_);
}

float Random::range(float min, float max) {
    if (max <= min) return min;
    return std::uniform_real_distribution<float>(min, max)(gen_);
}

}  // namespace engine
