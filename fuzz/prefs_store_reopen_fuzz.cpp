// The preferences store reopening any bytes as its file: it never crashes or hangs, a file it
// cannot use is set aside, and whatever it opens takes a write that survives the next reopen
// together with every value it read.
// Input: the store file's bytes; everything after a line "--wal--" is its -wal file.
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "engine/log.h"
#include "engine/prefs_store.h"
#include "fuzz_support.h"

namespace {

namespace fs = std::filesystem;

const fs::path& store_dir() {
    static const fs::path dir =
        fs::temp_directory_path() / ("tummytrek-fuzz-prefs-" + std::to_string(::getpid()));
    return dir;
}

void write_file(const fs::path& file, std::string_view bytes) {
    std::ofstream(file, std::ios::binary | std::ios::trunc)
        .write(bytes.data(), std::streamsize(bytes.size()));
}

// Same value and type, floats bit for bit (a NaN equals itself).
bool same(const engine::PrefValue& a, const engine::PrefValue& b) {
    if (a.index() != b.index()) return false;
    if (const auto* f = std::get_if<float>(&a)) {
        const float g = std::get<float>(b);
        return std::memcmp(f, &g, sizeof g) == 0;
    }
    return a == b;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzing::quiet_and_strict();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace std::chrono_literals;
    const fs::path& dir = store_dir();
    fs::remove_all(dir);
    fs::create_directories(dir);
    const std::string_view input = fuzzing::text(data, size);
    constexpr std::string_view kWalMark = "\n--wal--\n";
    const std::size_t mark = input.find(kWalMark);
    write_file(dir / "prefs.sqlite3", input.substr(0, mark));
    if (mark != std::string_view::npos)
        write_file(dir / "prefs.sqlite3-wal", input.substr(mark + kWalMark.size()));

    engine::PrefValues read;
    {
        engine::PreferencesStore store(dir);
        read = store.snapshot();
        for (const auto& [key, value] : read) {
            (void)store.get_int(key);
            (void)store.get_float(key);
            (void)store.get_string(key);
        }
        store.set_int("fuzz.written", 12345);
        store.save();
        // A writable folder: whatever the store opened (or started fresh) must take a write.
        if (!store.wait_durable(10s)) __builtin_trap();
    }
    engine::clear_log_lines();
    engine::PreferencesStore reopened(dir);
    if (!engine::reported_lines().empty()) __builtin_trap();  // its own file, reported as bad
    read.insert_or_assign("fuzz.written", std::int32_t(12345));
    const auto again = reopened.snapshot();
    if (again.size() != read.size()) __builtin_trap();
    for (const auto& [key, value] : read) {
        const auto it = again.find(key);
        if (it == again.end() || !same(it->second, value)) __builtin_trap();
    }
    return 0;
}
