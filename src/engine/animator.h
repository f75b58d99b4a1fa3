// animator.h - animation state machines, seen as stores of parameters.
//
// The game sets bools, ints, floats and fires triggers; the front end and tests read them.
// Triggers are remembered in order of firing (fired_count, last_trigger, history).
// Parameters are named; Animator::id(name) gives a name's number, the same in every
// animator for the whole run, so that code reading a parameter every frame looks it up by
// number, not by name (the name overloads look the number up each call). Main thread only.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/component.h"

namespace engine {

class Animator : public Component {
  public:
    using Id = std::uint32_t;
    static Id id(std::string_view name);              // the name's number (made on first use)
    static const std::string& name_of(Id parameter);  // the name of a number from id()

    float speed = 1.0f;  // playback speed

    void set_bool(Id parameter, bool value) { at(bools_, parameter, kUnset) = value ? 1 : 0; }
    bool get_bool(Id parameter) const { return read(bools_, parameter, kUnset) == 1; }
    bool has_bool(Id parameter) const { return read(bools_, parameter, kUnset) != kUnset; }
    void set_int(Id parameter, int value) { at(ints_, parameter, 0) = value; }
    int get_int(Id parameter) const { return read(ints_, parameter, 0); }
    void set_float(Id parameter, float value) { at(floats_, parameter, 0.0f) = value; }
    float get_float(Id parameter) const { return read(floats_, parameter, 0.0f); }
    void set_trigger(Id parameter);                                             // fires it
    int fired_count(Id parameter) const { return read(fired_, parameter, 0); }  // since creation

    void set_bool(std::string_view name, bool value) { set_bool(id(name), value); }
    bool get_bool(std::string_view name) const { return get_bool(id(name)); }
    bool has_bool(std::string_view name) const { return has_bool(id(name)); }  // ever set
    void set_int(std::string_view name, int value) { set_int(id(name), value); }
    int get_int(std::string_view name) const { return get_int(id(name)); }
    void set_float(std::string_view name, float value) { set_float(id(name), value); }
    float get_float(std::string_view name) const { return get_float(id(name)); }
    void set_trigger(std::string_view name) { set_trigger(id(name)); }
    void reset_trigger(std::string_view name);
    int fired_count(std::string_view name) const { return fired_count(id(name)); }

    const std::string& last_trigger() const;
    std::vector<std::string> history() const;  // the first 256 triggers fired, in order

  private:
    static constexpr std::int8_t kUnset = -1;
    template <class T>
    static T& at(std::vector<T>& values, Id parameter, T unset) {
        if (parameter >= values.size()) values.resize(parameter + 1, unset);
        return values[parameter];
    }
    template <class T>
    static T read(const std::vector<T>& values, Id parameter, T unset) {
        return parameter < values.size() ? values[parameter] : unset;
    }

    std::vector<std::int8_t> bools_;  // by id: kUnset, 0 or 1
    std::vector<int> ints_;
    std::vector<float> floats_;
    std::vector<int> fired_;
    std::vector<Id> history_;
    bool fired_any_ = false;
    Id last_trigger_ = 0;
};

}  // namespace engine
