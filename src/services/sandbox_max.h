// sandbox_max.h - the AppLovin MAX-like sandbox network (its SDK shape arrives with the network).
#pragma once

#include "services/sandbox_clock.h"

namespace services {

class Services;

class SandboxMax {
  public:
    explicit SandboxMax(Services& owner);
    void stop();  // joins the network's worker

  private:
    Services& owner_;
    Worker worker_{"sandbox-max"};
};

}  // namespace services
