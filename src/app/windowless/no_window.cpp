// no_window.cpp - the front end of a build without a window (TUMMYTREK_FRONTEND=OFF): every
// window the driver asks for is refused, so a run without --headless ends as it does where
// no display is available. Data files are plain files, saves where the command line says.
#include <memory>
#include <string>

#include "app/frontend/frontend.h"
#include "engine/data_files.h"

namespace app {

bool gles_asked_by_environment() {
    return false;
}

std::unique_ptr<Frontend> Frontend::open(const FrontendOptions&, std::string& error) {
    error = "no display available (this build has no window; run it with --headless)";
    return nullptr;
}

std::unique_ptr<engine::DataFiles> open_data_files() {
    return std::make_unique<engine::PlainDataFiles>();
}

std::filesystem::path platform_save_dir(const std::filesystem::path& fallback) {
    return fallback;
}

}  // namespace app
