// png_file.h - writing a picture to a PNG file (stb_image_write).
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace app {

// rgba: width x height pixels, 4 bytes each, top row first. False and a reason on failure.
bool write_png(const std::filesystem::path& file, int width, int height,
               const std::vector<std::uint8_t>& rgba, std::string& error);

}  // namespace app
