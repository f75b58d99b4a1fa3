#include "app/build_id.h"

#include "build_commit.h"

namespace app {

const std::string& build_id() {
    static const std::string id = [] {
        std::string text = TT_VERSION;
        text += '+';
        text += TT_BUILD_COMMIT;
        if (TT_BUILD_MODIFIED) text += ".modified";
        return text;
    }();
    return id;
}

}  // namespace app
