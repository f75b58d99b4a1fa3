#include "services/sandbox_admob.h"

namespace services {

SandboxAdMob::SandboxAdMob(Services& owner) : owner_(owner) {}

void SandboxAdMob::stop() {
    worker_.stop();
}

}  // namespace services
