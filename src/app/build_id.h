// build_id.h - which build this is: the version and the commit it was built from.
//
// build_id() is "1.0.0+<12 hex digits of the commit>", with ".modified" when the tree had
// changes that were not committed, or "1.0.0+unknown" when built without git. The same id is
// printed by --version and written wherever a file must say which build made it (recordings,
// the summary JSON, the logs).
#pragma once

#include <string>

namespace app {

const std::string& build_id();

}  // namespace app
