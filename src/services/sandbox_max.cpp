#include "services/sandbox_max.h"

namespace services {

SandboxMax::SandboxMax(Services& owner) : owner_(owner) {}

void SandboxMax::stop() {
    worker_.stop();
}

}  // namespace services
