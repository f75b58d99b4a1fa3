/*
 * Hides all listed environments before showing a random one; an empty list changes nothing.
 */
#include "runner/env_selection.h"

void EnvSelection::awake() {
    if (envs.empty()) return;
    for (auto& env : envs)
        if (env) env->set_active(false);
    auto& chosen = envs[std::size_t(engine::random().range(0, int(envs.size())))];
    if (chosen) chosen->set_active(true);
}
