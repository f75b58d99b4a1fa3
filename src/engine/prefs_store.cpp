/*
 * Loads the stored values into a map when constructed and answers reads from that map alone.
 * Changes pass through set() or remove(), which update the map, number the change and give it to
 * the writer when there is one. end_frame() then releases the collected changes as one unit.
 * save() remembers the latest number, and wait_durable() asks the writer whether its commits have
 * reached that number. A null writer means the session lives in memory only, so code that uses it
 * tests the pointer first.
 */
#include "engine/prefs_store.h"

#include <cstring>
#include <system_error>
#include <utility>

#include "engine/log.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kFileName = "prefs.sqlite3";

// Null means either a missing key or a value of another type, which is how the getters fall back
// without converting: get_int() on a stored float 2.0 returns the fallback, not 2. The pointer
// refers into the map, so use it before the entry changes.
template <class T>
const T* find_as(const PrefValues& values, std::string_view key) {
    const auto it = values.find(key);
    return it == values.end() ? nullptr : std::get_if<T>(&it->second);
}

// Same type and the same bits (so -0.0 differs from 0.0, and a NaN equals itself).
bool same_bits(const PrefValue& a, const PrefValue& b) {
    // This must come first: std::get<float>(b) below throws when b holds another type.
    if (a.index() != b.index()) return false;
    if (const auto* f = std::get_if<float>(&a)) {
        const float g = std::get<float>(b);
        return std::memcmp(f, &g, sizeof g) == 0;
    }
    return a == b;
}

// A -wal or -shm that is not a regular file keeps SQLite from opening the store at all. The
// store file itself is fine without them (it holds everything up to the last checkpoint), so
// only the odd one is set aside.
void set_aside_odd_siblings(const fs::path& file) {
    for (const char* suffix : {"-wal", "-shm"}) {
        const fs::path sibling = file.string() + suffix;
        if (path_kind(sibling) != PathKind::Other) continue;
        const std::string what = describe_kind(sibling);
        std::error_code ec;
        if (const auto aside = move_aside(sibling, false, ec)) {
            report("preferences file " + sibling.string() + " was " + what + "; moved it to " +
                   aside->string());
        } else {
            report("preferences file " + sibling.string() + " is " + what +
                   " and cannot be moved aside (" + ec.message() + ")");
        }
    }
}

}  // namespace

PreferencesStore::PreferencesStore(const std::filesystem::path& directory)
    : file_(directory / kFileName) {
    const std::string memory_only = "; changes are kept in memory only";
    const std::string until_writable = "; changes are kept in memory until it can be written";
    std::error_code ec;
    fs::create_directories(directory, ec);
    if (ec) {
        report("cannot create the preferences folder " + directory.string() + " (" + ec.message() +
               ")" + until_writable);
        writer_ = std::make_unique<PrefsWriter>(nullptr, file_, true);
        return;
    }

    set_aside_odd_siblings(file_);
    OpenedFile opened = open_store_file(file_);
    // Kept apart from `opened`, which is overwritten when the fresh file is opened.
    PrefValues carried;  // from a damaged file that could still be read
    if (opened.status == OpenStatus::Damaged) {
        if (opened.carry_over) carried = std::move(opened.values);
        const auto aside = move_aside(file_, true, ec);
        if (!aside) {
            report("preferences file " + file_.string() + " is damaged (" + opened.problem +
                   ") and cannot be moved aside (" + ec.message() + ")" + memory_only);
            // Returning without a writer keeps the damaged file untouched: later changes reach
            // only values_.
            values_ = std::move(carried);
            return;
        }
        report("preferences file " + file_.string() + " was damaged (" + opened.problem +
               "); moved it to " + aside->string() + " and started a fresh one" +
               (carried.empty() ? "" : " with the values it held"));
        opened = open_store_file(file_);
    }
    values_ = std::move(opened.values);
    if (opened.status == OpenStatus::Ready) {
        writer_ = std::make_unique<PrefsWriter>(std::move(opened.db), file_, false);
    } else if (opened.status == OpenStatus::ReadOnly) {
        report("cannot write the preferences file " + file_.string() + " (" + opened.problem +
               "); playing from what it holds, saving once it can be written");
        // With no connection the writer opens one itself when it first has changes to commit.
        // Passing true for `failing` stops it repeating the report just made here, yet it still
        // reports when saving works again.
        writer_ = std::make_unique<PrefsWriter>(nullptr, file_, true);
    } else if (path_kind(file_) == PathKind::Absent) {
        report("cannot create the preferences file " + file_.string() + " (" + opened.problem +
               ")" + until_writable);
        writer_ = std::make_unique<PrefsWriter>(nullptr, file_, true);
    } else {
        // Writing into a file this session could not read would overwrite what it holds with
        // values the session never saw.
        report("cannot use the preferences file " + file_.string() + " (" + opened.problem + ")" +
               memory_only);
    }
    // Runs last because set() needs writer_ in place to pass the values on. The fresh store lacks
    // these keys, so each counts as a change, and they are committed together with the first
    // frame's writes.
    for (auto& [key, value] : carried) set(key, std::move(value));
}

// Destroying writer_ hands over an unfinished frame too, then waits for the last commit attempt to
// end.
PreferencesStore::~PreferencesStore() = default;

std::int32_t PreferencesStore::get_int(std::string_view key, std::int32_t fallback) const {
    const auto* v = find_as<std::int32_t>(values_, key);
    return v ? *v : fallback;
}

float PreferencesStore::get_float(std::string_view key, float fallback) const {
    const auto* v = find_as<float>(values_, key);
    return v ? *v : fallback;
}

std::string PreferencesStore::get_string(std::string_view key, std::string_view fallback) const {
    const auto* v = find_as<std::string>(values_, key);
    return v ? *v : std::string(fallback);
}

bool PreferencesStore::has(std::string_view key) const {
    return values_.find(key) != values_.end();
}

std::map<std::string, PreferencesStore::Value, std::less<>> PreferencesStore::snapshot() const {
    return values_;
}

void PreferencesStore::set_int(std::string_view key, std::int32_t value) {
    set(key, value);
}
void PreferencesStore::set_float(std::string_view key, float value) {
    set(key, value);
}
void PreferencesStore::set_string(std::string_view key, std::string_view value) {
    set(key, std::string(value));
}

void PreferencesStore::set(std::string_view key, Value value) {
    const auto it = values_.find(key);
    // Tested before counting, so an unchanged value uses no number. Setting int 5 over int 5 stops
    // here; float 5.0 over int 5 goes on, since the type differs.
    if (it != values_.end() && same_bits(it->second, value)) return;
    ++written_;
    // The writer gets its own copy; `value` is moved into the map only afterwards.
    if (writer_) writer_->put(written_, key, value);
    if (it != values_.end()) {
        it->second = std::move(value);
    } else {
        values_.emplace(std::string(key), std::move(value));
    }
}

void PreferencesStore::end_frame() {
    if (writer_) writer_->end_frame();
}

void PreferencesStore::remove(std::string_view key) {
    const auto it = values_.find(key);
    if (it == values_.end()) return;  // memory mirrors the file, so it is not stored either
    values_.erase(it);
    ++written_;
    if (writer_) writer_->put(written_, key, std::nullopt);
}

void PreferencesStore::save() {
    // After three changes and a save() the point is 3; a fourth change does not move it until the
    // next save().
    save_point_ = written_;
}

bool PreferencesStore::wait_durable(std::chrono::milliseconds timeout) {
    // Nothing had been changed by the last save(), or none was made, so this holds even without a
    // writer. With a later save point and no writer the answer is false at once.
    if (save_point_ == 0) return true;
    return writer_ && writer_->wait_durable(save_point_, timeout);
}

const std::filesystem::path& PreferencesStore::file() const {
    return file_;
}

}  // namespace engine
