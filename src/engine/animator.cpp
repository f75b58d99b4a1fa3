#include "engine/animator.h"

#include <deque>
#include <functional>
#include <map>

namespace engine {

namespace {

// Every parameter name the program has used, and its number. Names stay put in the deque,
// so name_of can hand out references.
struct Names {
    std::map<std::string, Animator::Id, std::less<>> ids;
    std::deque<std::string> names;
};

Names& names() {
    static Names n;
    return n;
}

const std::string kNoTrigger;

}  // namespace

Animator::Id Animator::id(std::string_view name) {
    Names& n = names();
    if (auto it = n.ids.find(name); it != n.ids.end()) return it->second;
    const Id next = Id(n.names.size());
    n.names.emplace_back(name);
    n.ids.emplace(std::string(name), next);
    return next;
}

const std::string& Animator::name_of(Id parameter) {
    const Names& n = names();
    return parameter < n.names.size() ? n.names[parameter] : kNoTrigger;
}

void Animator::set_trigger(Id parameter) {
    ++at(fired_, parameter, 0);
    last_trigger_ = parameter;
    fired_any_ = true;
    if (history_.empty()) history_.reserve(256);  // one allocation for its whole life
    if (history_.size() < 256) history_.push_back(parameter);
}

void Animator::reset_trigger(std::string_view) {}

const std::string& Animator::last_trigger() const {
    return fired_any_ ? name_of(last_trigger_) : kNoTrigger;
}

std::vector<std::string> Animator::history() const {
    std::vector<std::string> out;
    out.reserve(history_.size());
    for (Id parameter : history_) out.push_back(name_of(parameter));
    return out;
}

}  // namespace engine
