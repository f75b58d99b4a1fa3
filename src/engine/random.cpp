#include "engine/random.h"

namespace engine {

// The generator's sequence is fixed by the C++ standard; its distributions are not (each
// library maps the bits its own way), so the mapping to numbers is ours.

int Random::range(int min, int max_exclusive) {
    if (max_exclusive <= min) return min;
    // Uniform without bias: draws past the last whole multiple of the span are drawn again.
    const std::uint64_t span = std::uint64_t(std::int64_t(max_exclusive) - std::int64_t(min));
    const std::uint64_t limit = UINT64_MAX - UINT64_MAX % span;
    std::uint64_t x = gen_();
    while (x >= limit) x = gen_();
    return int(std::int64_t(min) + std::int64_t(x % span));
}

float Random::range(float min, float max) {
    if (max <= min) return min;
    // 24 random bits: a float in [0, 1) with every step of 2^-24 equally likely.
    const float unit = float(gen_() >> 40) * 0x1p-24f;
    const float v = min + (max - min) * unit;
    return v > max ? max : v;  // rounding may carry just past max
}

}  // namespace engine
