// data_files.h - how the game reads its data files (levels, the kit's settings).
//
// Through one reader, so that each build reads them where it keeps them: the desktop from the
// data folder, a phone from its package's assets (the front end's reader goes through SDL's
// file access, which opens a relative path among an Android package's assets). The headless
// build reads plain files. The engine holds the reader; data_files() is the current
// engine's, or a plain one while there is no engine.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace engine {

struct DataFile {
    std::string bytes;       // at most the limit asked for, plus one byte to show there is more
    std::uint64_t size = 0;  // the whole file's size, when known (else bytes.size())
};

class DataFiles {
  public:
    virtual ~DataFiles() = default;
    // The file, or nothing and a reason ("FILE: cannot open the file", "FILE: not a regular
    // file"). Never reads more than max_bytes + 1 bytes.
    virtual std::optional<DataFile> read(const std::filesystem::path& file, std::size_t max_bytes,
                                         std::string& error) = 0;
};

// Plain files on disk, by the path as given.
class PlainDataFiles final : public DataFiles {
  public:
    std::optional<DataFile> read(const std::filesystem::path& file, std::size_t max_bytes,
                                 std::string& error) override;
};

DataFiles& data_files();

}  // namespace engine
