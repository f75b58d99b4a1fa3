// sandbox_admob.h - the AdMob-like sandbox network (its SDK shape arrives with the network).
#pragma once

#include "services/sandbox_clock.h"

namespace services {

class Services;

class SandboxAdMob {
  public:
    explicit SandboxAdMob(Services& owner);
    void stop();  // joins the network's worker

  private:
    Services& owner_;
    Worker worker_{"sandbox-admob"};
};

}  // namespace services
