// prefs_store.h - the persistent preferences store (settings, small player state).
//
// Typed values (int32, float, string) under string keys, kept in the file "prefs.sqlite3".
// Every value lives in memory: reads never touch the disk. A write updates memory at once and
// is handed to a writer thread (see prefs_writer.h) without waiting on it, so no frame ever
// waits on the disk. The engine ends every frame with end_frame(): the frame's writes reach the
// file together in one transaction, never some of them without the others. A write that
// leaves the value as it is (same type, same bits) is not handed over at all, so a key the
// player did not change is never written back over what the file holds. save() marks a durability
// point and returns at once; wait_durable() tells whether everything written up to that point is in
// the file (only tests and the quit path wait on it, the quit path briefly). A process crash or
// kill loses at most the writes not yet committed and never damages what was stored. When a commit
// fails (disk full, the file held by another program) the writer keeps the changes, tries again and
// catches up once it can; it reports once when saving stops working and once when it works again.
// At start, a file that cannot be written (held by another program, a full disk) is read
// without writing, its WAL included (the session plays from everything committed and saves
// once writing works); a file that is not a store (damaged contents,
// a folder, a FIFO, a dangling link in its place) is set aside under a name of its own and
// replaced by a fresh store. A file that cannot even be read is left alone and the session
// keeps its changes in memory only.
// Call it from one thread only (the main thread); the writer thread is its own business.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <variant>

#include "engine/prefs_writer.h"

namespace engine {

class PreferencesStore {
  public:
    using Value = PrefValue;

    //--------------------------------------------------------------------------------------
    // Lifetime
    //--------------------------------------------------------------------------------------
    explicit PreferencesStore(const std::filesystem::path& directory);  // opens or creates its file
    ~PreferencesStore();  // one last attempt at every pending write, then closes
    PreferencesStore(const PreferencesStore&) = delete;
    PreferencesStore& operator=(const PreferencesStore&) = delete;

    //--------------------------------------------------------------------------------------
    // Reads (memory only; a key stored with another type gives the fallback)
    //--------------------------------------------------------------------------------------
    std::int32_t get_int(std::string_view key, std::int32_t fallback = 0) const;
    float get_float(std::string_view key, float fallback = 0.0f) const;
    std::string get_string(std::string_view key, std::string_view fallback = {}) const;
    bool has(std::string_view key) const;                        // stored with any type
    std::map<std::string, Value, std::less<>> snapshot() const;  // every key, for --dump-prefs

    //--------------------------------------------------------------------------------------
    // Writes (memory at once, disk on the writer thread)
    //--------------------------------------------------------------------------------------
    void set_int(std::string_view key, std::int32_t value);         // replaces any type
    void set_float(std::string_view key, float value);              // replaces any type
    void set_string(std::string_view key, std::string_view value);  // replaces any type
    void remove(std::string_view key);                              // forget the key
    // The end of a frame: every write since the last one goes to the file as one unit.
    void end_frame();

    //--------------------------------------------------------------------------------------
    // Durability (the writer thread commits every write soon after it is made)
    //--------------------------------------------------------------------------------------
    void save();  // marks a durability point: every write so far; returns at once
    std::uint64_t save_point() const { return save_point_; }  // counts up at each save()
    std::uint64_t written() const { return written_; }        // set and remove calls so far
    // True once everything written up to the last save() is in the file; waits up to
    // `timeout` for it. For tests and the quit path only: it may wait on the disk.
    bool wait_durable(std::chrono::milliseconds timeout);

    //--------------------------------------------------------------------------------------
    // Where
    //--------------------------------------------------------------------------------------
    const std::filesystem::path& file() const;  // directory/prefs.sqlite3

  private:
    void set(std::string_view key, Value value);

    std::filesystem::path file_;
    std::map<std::string, Value, std::less<>> values_;
    std::uint64_t written_ = 0;     // set and remove calls so far (the writer's write numbers)
    std::uint64_t save_point_ = 0;  // written_ at the last save()
    std::unique_ptr<PrefsWriter> writer_;  // null when working from memory only
};

}  // namespace engine
