/*
 * Reads a file into memory up to a byte limit, and picks the engine's own reader or a shared plain
 * one.
 */
#include "engine/data_files.h"

#include <fstream>

#include "engine/engine.h"

namespace engine {

std::optional<DataFile> PlainDataFiles::read(const std::filesystem::path& file,
                                             std::size_t max_bytes, std::string& error) {
    std::error_code ec;
    const auto status = std::filesystem::status(file, ec);
    // A missing path passes this test and fails at the open below.
    if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status)) {
        error = file.string() + ": not a regular file";
        return std::nullopt;
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = file.string() + ": cannot open the file";
        return std::nullopt;
    }
    DataFile out;
    out.bytes.resize(max_bytes + 1);  // never more, whatever the file does meanwhile
    in.read(out.bytes.data(), std::streamsize(out.bytes.size()));
    // With max_bytes 100, a 500-byte file leaves 101 bytes here, a 40-byte one 40.
    out.bytes.resize(std::size_t(in.gcount()));
    const auto size = std::filesystem::file_size(file, ec);
    // The file may have shrunk since the read; the larger value keeps size from falling below the
    // bytes held.
    out.size = ec ? out.bytes.size() : std::max<std::uint64_t>(size, out.bytes.size());
    return out;
}

DataFiles& data_files() {
    static PlainDataFiles plain;
    // exists() goes first because current() aborts without an engine.
    if (!Engine::exists() || !Engine::current().data_files) return plain;
    return *Engine::current().data_files;
}

}  // namespace engine
