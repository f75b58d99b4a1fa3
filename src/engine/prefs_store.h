// prefs_store.h - the persistent preferences store (settings, small player state).
//
// Typed values (int32, float, string) under string keys, kept in the file "prefs.sqlite3".
// Every value lives in memory: reads never touch the disk. A write updates memory at once and
// is committed by a writer thread (see prefs_writer.h), so no frame waits on the disk; save()
// waits until every earlier write is committed.
// A process crash or kill loses at most the writes not yet committed and never damages what
// was stored. A damaged file is moved aside and replaced by a fresh one; when the file cannot
// be opened or written at all the store reports it once and keeps working from memory.
// Call it from one thread only (the main thread); the writer thread is its own business.
#pragma once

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
    ~PreferencesStore();  // finishes every pending write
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
    bool save();  // block until every earlier write is committed; false if one was not (reported)

    //--------------------------------------------------------------------------------------
    // Where
    //--------------------------------------------------------------------------------------
    const std::filesystem::path& file() const;  // directory/prefs.sqlite3

  private:
    void set(std::string_view key, Value value);

    std::filesystem::path file_;
    std::map<std::string, Value, std::less<>> values_;
    std::unique_ptr<PrefsWriter> writer_;  // null when working from memory only
};

}  // namespace engine
