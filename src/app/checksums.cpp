/*
 * Feeds files or saved values into one running 64-bit hash and returns it as text. Both functions
 * add lengths or type numbers beside the raw bytes, so that neighbouring items cannot run
 * together. The order of the add calls is part of the result: changing it makes sums kept in
 * earlier recordings mismatch.
 */
#include "app/checksums.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <vector>

#include "engine/prefs_store.h"

namespace app {
namespace {

class Fnv1a {
  public:
    void add(const void* data, std::size_t n) {
        const auto* p = static_cast<const unsigned char*>(data);
        for (std::size_t i = 0; i < n; ++i) hash_ = (hash_ ^ p[i]) * 0x100000001b3ull;
    }
    // A string with its length first, so that "ab"+"c" and "a"+"bc" differ.
    void add_text(const std::string& text) {
        add_number(text.size());
        add(text.data(), text.size());
    }
    // Lowest byte first by shifting, whatever the machine's own byte order: 258 goes in as 2, 1
    // and six zeros.
    void add_number(std::uint64_t n) {
        unsigned char bytes[8];
        for (int i = 0; i < 8; ++i) bytes[i] = static_cast<unsigned char>(n >> (8 * i));
        add(bytes, sizeof bytes);
    }
    std::string hex() const {
        char text[17];
        std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash_));
        return text;
    }

  private:
    std::uint64_t hash_ = 0xcbf29ce484222325ull;
};

}  // namespace

std::string data_checksum(const std::filesystem::path& dir) {
    namespace fs = std::filesystem;
    std::vector<std::string> files;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(dir, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        if (it->is_regular_file(ec))
            files.push_back(fs::relative(it->path(), dir, ec).generic_string());
    }
    // A directory walk has no fixed order, so the names are sorted before hashing.
    std::sort(files.begin(), files.end());
    Fnv1a sum;
    std::vector<char> buffer(1 << 16);
    for (const std::string& name : files) {
        sum.add_text(name);
        std::ifstream in(dir / name, std::ios::binary);
        std::uint64_t size = 0;
        // The last, short read sets the fail state but still delivers bytes, hence the gcount
        // test: 70000 bytes come as 65536 and then 4464.
        while (in.read(buffer.data(), std::streamsize(buffer.size())) || in.gcount() > 0) {
            sum.add(buffer.data(), std::size_t(in.gcount()));
            size += std::uint64_t(in.gcount());
        }
        sum.add_number(size);
    }
    return sum.hex();
}

std::string store_checksum(const engine::PreferencesStore& store) {
    Fnv1a sum;
    for (const auto& [key, value] : store.snapshot()) {
        sum.add_text(key);
        // The type goes in too: an int 0 and a float 0 have the same bits and differ only here.
        sum.add_number(value.index());
        if (const auto* i = std::get_if<std::int32_t>(&value)) {
            // Through 32 unsigned bits, so -1 is added as 4294967295 and not sign-extended to 64
            // bits.
            sum.add_number(std::uint32_t(*i));
        } else if (const auto* f = std::get_if<float>(&value)) {
            std::uint32_t bits = 0;
            std::memcpy(&bits, f, sizeof bits);
            sum.add_number(bits);
        } else {
            sum.add_text(std::get<std::string>(value));
        }
    }
    return sum.hex();
}

}  // namespace app
