/*
 * Builds an in-memory, read-only copy of a SQLite database from the raw bytes of its file and its
 * -wal, writing to neither. open_private_snapshot reads both whole, apply_wal replays the
 * committed frames over the main file's bytes, and sqlite3_deserialize turns the result into a
 * connection. Nothing holds the files still between the two reads, so the copy may mix two
 * moments.
 */
#include "engine/prefs_snapshot.h"

#include <sqlite3.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

namespace engine {
namespace {

namespace fs = std::filesystem;

constexpr std::size_t kWalHeader = 32;
constexpr std::size_t kFrameHeader = 24;
constexpr std::uint32_t kWalMagicLittle = 0x377f0682;  // checksums over little-endian words
constexpr std::uint32_t kWalMagicBig = 0x377f0683;     // over big-endian words

bool read_whole(const fs::path& path, std::string& bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

std::uint32_t big_endian(const unsigned char* p) {
    return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 |
           std::uint32_t(p[3]);
}
std::uint32_t little_endian(const unsigned char* p) {
    return std::uint32_t(p[3]) << 24 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[1]) << 8 |
           std::uint32_t(p[0]);
}

// The WAL's running checksum over `n` bytes (a multiple of 8).
struct Checksum {
    bool big = false;
    std::uint32_t s0 = 0, s1 = 0;
    // The sums carry over between calls and wrap at 32 bits. From zero, the words 1, 2 give s0 =
    // 1, s1 = 3; then 3, 4 give s0 = 7, s1 = 14.
    void add(const unsigned char* p, std::size_t n) {
        for (std::size_t i = 0; i + 8 <= n; i += 8) {
            s0 += (big ? big_endian(p + i) : little_endian(p + i)) + s1;
            s1 += (big ? big_endian(p + i + 4) : little_endian(p + i + 4)) + s0;
        }
    }
    // The stored sums are big-endian whichever order the words were summed in.
    bool matches(const unsigned char* p) const {
        return s0 == big_endian(p) && s1 == big_endian(p + 4);
    }
};

// Applies the WAL's committed frames to `image`. A WAL that is missing, stale (another
// salt) or torn (a frame whose checksum fails) contributes what it holds up to there.
void apply_wal(const std::string& wal_bytes, std::string& image) {
    if (wal_bytes.size() < kWalHeader) return;
    const auto* wal = reinterpret_cast<const unsigned char*>(wal_bytes.data());
    const std::uint32_t magic = big_endian(wal);
    if (magic != kWalMagicLittle && magic != kWalMagicBig) return;
    const std::uint32_t page_size = big_endian(wal + 8);
    // A power of two shares no bit with the number below it: 4096 & 4095 is 0, 1000 & 999 is 992.
    if (page_size < 512 || page_size > 65536 || (page_size & (page_size - 1)) != 0) return;
    Checksum sum{magic == kWalMagicBig};
    sum.add(wal, 24);
    if (!sum.matches(wal + 24)) return;
    const std::uint32_t salt1 = big_endian(wal + 16), salt2 = big_endian(wal + 20);

    std::vector<std::size_t> uncommitted;  // offsets of frames since the last commit frame
    for (std::size_t at = kWalHeader; at + kFrameHeader + page_size <= wal_bytes.size();
         at += kFrameHeader + page_size) {
        const unsigned char* frame = wal + at;
        // SQLite restarts a WAL from its beginning with new salts, so frames of an earlier round
        // may follow the current ones.
        if (big_endian(frame + 8) != salt1 || big_endian(frame + 12) != salt2) break;
        // The sum continues from the header's, so one bad frame rules out every later one. The
        // salts and the stored checksum are not summed.
        sum.add(frame, 8);
        sum.add(frame + kFrameHeader, page_size);
        if (!sum.matches(frame + 16) || big_endian(frame) == 0) break;
        uncommitted.push_back(at);
        const std::uint32_t pages_after_commit = big_endian(frame + 4);
        // Zero means the transaction goes on. Frames still waiting when the loop ends are dropped,
        // so no half-written transaction shows.
        if (pages_after_commit == 0) continue;
        for (const std::size_t f : uncommitted) {
            // Pages count from 1: with 4096-byte pages, page 3 lands at offset 8192. Page 0,
            // refused above, would wrap around here.
            const std::size_t offset = std::size_t(big_endian(wal + f) - 1) * page_size;
            if (image.size() < offset + page_size) image.resize(offset + page_size, '\0');
            std::memcpy(image.data() + offset, wal + f + kFrameHeader, page_size);
        }
        // A commit records the database's size in pages, which may be smaller than before.
        image.resize(std::size_t(pages_after_commit) * page_size, '\0');
        uncommitted.clear();
    }
}

}  // namespace

SqliteDb open_private_snapshot(const fs::path& file, std::string& problem) {
    std::string image, wal;
    if (!read_whole(file, image)) {
        problem = "cannot read it";
        return nullptr;
    }
    const fs::path wal_file = file.string() + "-wal";
    std::error_code ec;
    if (fs::exists(wal_file, ec) && !read_whole(wal_file, wal)) {
        problem = "cannot read its WAL";
        return nullptr;
    }
    apply_wal(wal, image);
    // Bytes 18 and 19 say the file is in WAL mode; the copy has its WAL applied, so it is an
    // ordinary database (an in-memory one cannot be in WAL mode).
    if (image.size() >= 100) image[18] = image[19] = 1;

    sqlite3* raw = nullptr;
    sqlite3_open_v2(":memory:", &raw, SQLITE_OPEN_READWRITE, nullptr);
    SqliteDb db(raw);
    if (!raw) {
        problem = "cannot open a copy in memory";
        return nullptr;
    }
    const auto size = sqlite3_int64(image.size());
    // The extra byte keeps the request above zero for an empty file, as sqlite3_malloc64(0)
    // returns null.
    auto* buffer = static_cast<unsigned char*>(sqlite3_malloc64(image.size() + 1));
    if (!buffer) {
        problem = "cannot copy it into memory";
        return nullptr;
    }
    std::memcpy(buffer, image.data(), image.size());
    // SQLite owns the buffer from here and frees it even when this call fails.
    if (sqlite3_deserialize(raw, "main", buffer, size, size,
                            SQLITE_DESERIALIZE_FREEONCLOSE | SQLITE_DESERIALIZE_READONLY) !=
        SQLITE_OK) {
        problem = std::string("cannot open a copy in memory: ") + sqlite3_errmsg(raw);
        return nullptr;
    }
    return db;
}

}  // namespace engine
