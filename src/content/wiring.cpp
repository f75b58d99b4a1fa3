/*
 * Reports each unset field through an engine check, with one flag for each distinct message.
 */
#include "content/wiring.h"

#include <atomic>
#include <deque>
#include <mutex>
#include <string>

#include "engine/check.h"

namespace content {

void CheckWiring(std::string_view component, std::initializer_list<Wired> fields) {
    // Scenes are built again on every visit: each missing field is told once.
    static std::mutex mutex;
    // A deque, because emplace_back leaves its elements where they are: a vector would have to
    // move the atomics when it grows, and they cannot be moved.
    static std::deque<std::pair<std::string, std::atomic<bool>>> told;
    for (const Wired& f : fields) {
        if (f.set) continue;
        const std::string what = std::string(component) + "." + f.name + " is not wired";
        std::lock_guard lock(mutex);
        std::atomic<bool>* flag = nullptr;
        for (auto& [message, reported] : told)
            if (message == what) flag = &reported;
        if (!flag) flag = &told.emplace_back(what, false).second;
        engine::check_failed(__FILE__, __LINE__, what, *flag);
    }
}

}  // namespace content
