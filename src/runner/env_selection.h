// env_selection.h - shows one of several alternative environments, chosen at random.
#pragma once

#include <vector>

#include "engine/engine.h"

class EnvSelection : public engine::Component {
  public:
    std::vector<engine::ObjectRef> envs;  // the alternatives

    void awake() override;  // hide them all, show one
};
