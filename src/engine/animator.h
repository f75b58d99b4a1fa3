// animator.h - animation state machines, seen as stores of parameters.
//
// The game sets bools, ints, floats and fires triggers; the front end and tests read them.
// Triggers are remembered in order of firing (fired_count, last_trigger, history).
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/component.h"

namespace engine {

class Animator : public Component {
  public:
    float speed = 1.0f;  // playback speed

    void set_bool(std::string_view name, bool value) { bools_[std::string(name)] = value; }
    bool get_bool(std::string_view name) const;
    bool has_bool(std::string_view name) const {
        return bools_.find(name) != bools_.end();
    }  // ever set
    void set_int(std::string_view name, int value) { ints_[std::string(name)] = value; }
    int get_int(std::string_view name) const;
    void set_float(std::string_view name, float value) { floats_[std::string(name)] = value; }
    float get_float(std::string_view name) const;
    void set_trigger(std::string_view name);  // fires it
    void reset_trigger(std::string_view name);

    int fired_count(std::string_view name) const;  // times fired since creation
    const std::string& last_trigger() const { return last_trigger_; }
    const std::vector<std::string>& history() const { return history_; }

  private:
    std::map<std::string, bool, std::less<>> bools_;
    std::map<std::string, int, std::less<>> ints_;
    std::map<std::string, float, std::less<>> floats_;
    std::map<std::string, int, std::less<>> fired_;
    std::string last_trigger_;
    std::vector<std::string> history_;
};

}  // namespace engine
