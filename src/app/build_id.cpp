#include "app/build_id.h"

namespace app {

// In the source CMake writes at every build (cmake/build_id.cmake).
extern const char* const kBuildCommit;
extern const bool kBuildModified;

const std::string& build_id() {
    static const std::string id = [] {
        std::string text = TT_VERSION;
        text += '+';
        text += kBuildCommit;
        if (kBuildModified) text += ".modified";
        return text;
    }();
    return id;
}

}  // namespace app
