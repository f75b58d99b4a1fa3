/*
 * Reads and writes saved values through typed keys, each holding its name and the fallback for a
 * missing value. Integer keys also have a floor, least, applied when reading and adding but not
 * when setting. Writes go to the engine's preferences, and flush asks those to save.
 */
#include "foundation/saved_keys.h"

#include <algorithm>
#include <cmath>

#include "engine/engine.h"

namespace keys {

//------------------------------------------------------------------------------------------
// Key types
//------------------------------------------------------------------------------------------
template <class Name>
std::int32_t BasicIntKey<Name>::get() const {
    return std::max(engine::prefs().get_int(name, fallback), least);
}
template <class Name>
void BasicIntKey<Name>::set(std::int32_t value) const {
    engine::prefs().set_int(name, value);
}
template <class Name>
std::int32_t BasicIntKey<Name>::add(std::int32_t delta) const {
    // Summed in 64 bits so that it cannot wrap: INT32_MAX plus 1 is stored as INT32_MAX, and a sum
    // below least as least.
    const std::int64_t sum = std::int64_t(get()) + delta;
    const auto value = std::int32_t(std::clamp<std::int64_t>(sum, least, INT32_MAX));
    set(value);
    return value;
}
template <class Name>
bool BasicIntKey<Name>::has() const {
    return engine::prefs().has(name);
}

template <class Name>
float BasicFloatKey<Name>::get() const {
    return engine::prefs().get_float(name, fallback);
}
template <class Name>
void BasicFloatKey<Name>::set(float value) const {
    engine::prefs().set_float(name, value);
}
template <class Name>
bool BasicFloatKey<Name>::has() const {
    return engine::prefs().has(name);
}

template <class Name>
std::string BasicStringKey<Name>::get() const {
    return engine::prefs().get_string(name, fallback);
}
template <class Name>
void BasicStringKey<Name>::set(std::string_view value) const {
    engine::prefs().set_string(name, value);
}
template <class Name>
bool BasicStringKey<Name>::has() const {
    return engine::prefs().has(name);
}

// The members are defined in this source file, so a key with another name type would not link
// without its own line here.
template struct BasicIntKey<std::string_view>;
template struct BasicIntKey<std::string>;
template struct BasicFloatKey<std::string_view>;
template struct BasicStringKey<std::string_view>;

void flush() {
    engine::prefs().save();
}

std::int64_t ShownLevel() {
    // Widened before adding: stage 0 shows as 1, and the largest stored value cannot overflow.
    return std::int64_t(Stage.get()) + 1;
}

float FatFraction() {
    const float fat = FatValue.get();
    // Tested first because clamp would pass NaN through.
    if (std::isnan(fat)) return FatValue.fallback;
    return std::clamp(fat, 0.0f, 1.0f);
}

//------------------------------------------------------------------------------------------
// Keys built from numbers
//------------------------------------------------------------------------------------------
BuiltIntKey Board(int n) {
    return {"Board_" + std::to_string(n), 0};
}

BuiltIntKey Tumbo(int power, int lab) {
    return {"tumbo_" + std::to_string(power) + "_" + std::to_string(lab), 0};
}

BuiltIntKey ArmyCell(int row, int cell) {
    // The underscore between the numbers keeps row 1, cell 12 ("1_12_") apart from row 11, cell 2
    // ("11_2_").
    return {std::to_string(row) + "_" + std::to_string(cell) + "_", kEmptyArmyCell};
}

BuiltIntKey ArmyCell2(int row, int cell) {
    // The second trailing underscore keeps these cells apart from those of ArmyCell: "1_2__"
    // against "1_2_".
    return {std::to_string(row) + "_" + std::to_string(cell) + "__", kEmptyArmyCell};
}

}  // namespace keys
