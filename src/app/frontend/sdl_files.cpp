// sdl_files.cpp - where the window build finds its files: data files through SDL's file
// access, which on a phone opens a relative path among the package's assets (an APK has no
// data folder on disk) and on a desktop the file itself; saves where SDL says the platform
// keeps an app's files.
#include <SDL.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "app/frontend/frontend.h"
#include "engine/data_files.h"

namespace app {

namespace {

class SdlDataFiles final : public engine::DataFiles {
  public:
    std::optional<engine::DataFile> read(const std::filesystem::path& file, std::size_t max_bytes,
                                         std::string& error) override {
        // A folder opens as a file on a desktop; say what it is (assets are never folders).
        std::error_code ec;
        const auto status = std::filesystem::status(file, ec);
        if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status)) {
            error = file.string() + ": not a regular file";
            return std::nullopt;
        }
        SDL_RWops* rw = SDL_RWFromFile(file.string().c_str(), "rb");
        if (!rw) {
            error = file.string() + ": cannot open the file";
            return std::nullopt;
        }
        engine::DataFile out;
        out.bytes.resize(max_bytes + 1);
        std::size_t got = 0;
        while (got < out.bytes.size()) {
            const std::size_t n = SDL_RWread(rw, out.bytes.data() + got, 1, out.bytes.size() - got);
            if (n == 0) break;
            got += n;
        }
        out.bytes.resize(got);
        const Sint64 size = SDL_RWsize(rw);
        out.size = size >= 0 ? std::max<std::uint64_t>(std::uint64_t(size), got) : got;
        SDL_RWclose(rw);
        return out;
    }
};

}  // namespace

std::unique_ptr<engine::DataFiles> open_data_files() {
    return std::make_unique<SdlDataFiles>();
}

std::filesystem::path platform_save_dir(const std::filesystem::path& fallback) {
#if defined(__linux__) && !defined(__ANDROID__)
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && !std::filesystem::path(xdg).is_absolute()) return fallback;
#endif
    char* path = SDL_GetPrefPath("", "tummytrek");  // made when missing
    if (!path) return fallback;
    std::string dir = path;
    SDL_free(path);
    while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
    return dir;
}

}  // namespace app
