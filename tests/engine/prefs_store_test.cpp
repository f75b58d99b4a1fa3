/*
 * Exercises a preferences store that answers from memory while a writer thread commits the changes
 * to an SQLite file. Most tests set values, call save, wait with wait_durable and then check the
 * result from outside: through a reopened store, a second SQLite connection, the raw bytes of the
 * files or a trace of the commits. Helpers bring about the failures, such as a full disk, a
 * read-only folder, a locked or damaged file and a killed process. The engine's reported log lines
 * are shared by the whole process, so tests clear them before counting what one store reported.
 */
#include "engine/prefs_store.h"

#include <gtest/gtest.h>
#include <linux/capability.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <map>
#include <mutex>
#include <optional>
#include <random>
#include <thread>
#include <vector>

#include "engine/log.h"

namespace {

namespace fs = std::filesystem;
using engine::PreferencesStore;

// Owns a fresh folder for as long as it lives. The process id keeps test programs running side by
// side apart, and the counter keeps the folders within one process apart.
class TempDir {
  public:
    TempDir() {
        static int count = 0;
        path_ = fs::temp_directory_path() /
                ("tt_prefs_test_" + std::to_string(getpid()) + "_" + std::to_string(++count));
        // An earlier process with the same id may have left a folder behind; its files would look
        // like stored preferences.
        fs::remove_all(path_);
        fs::create_directories(path_);
    }
    ~TempDir() {
        // The error_code form does not throw when the removal fails, which a destructor must not
        // do.
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    const fs::path& path() const { return path_; }

  private:
    fs::path path_;
};

// A file that cannot be opened reads as an empty string, so callers that need the file to exist
// have to check that themselves.
std::string read_bytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The stream is a temporary, closed at the end of the statement, so the bytes are written out
// before the caller opens the file by other means.
void write_bytes(const fs::path& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

// The same seed gives the same bytes on every run, as the standard fixes the sequence of mt19937.
std::string random_bytes(std::size_t n, unsigned seed) {
    std::mt19937 rng(seed);
    std::string bytes(n, '\0');
    for (auto& b : bytes) b = char(rng());
    return bytes;
}

// Files in `dir` whose name starts with `prefix`.
std::vector<std::string> names_starting(const fs::path& dir, std::string_view prefix) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with(prefix)) names.push_back(name);
    }
    // Directory order is unspecified. Sorted, a name comes before the longer names that begin with
    // it, so a kept file precedes its own "-wal" and "-shm"; callers rely on this when they take
    // element 0.
    std::sort(names.begin(), names.end());
    return names;
}

// Same value and type, floats compared bit for bit (so -0.0 is not 0.0).
bool same_value(const PreferencesStore::Value& a, const PreferencesStore::Value& b) {
    // Has to come first: std::get below throws if b holds another type than a.
    if (a.index() != b.index()) return false;
    if (const auto* f = std::get_if<float>(&a)) {
        const float g = std::get<float>(b);
        return std::memcmp(f, &g, sizeof g) == 0;
    }
    return a == b;
}

// Runs SQL on the store file through a second connection, as another program would.
class RawConnection {
  public:
    explicit RawConnection(const fs::path& file) { sqlite3_open(file.c_str(), &db_); }
    ~RawConnection() { sqlite3_close(db_); }
    void exec(const char* sql) {
        // A failed ASSERT returns from this function only; the test that called it goes on, marked
        // as failed.
        ASSERT_EQ(sqlite3_exec(db_, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sql;
    }
    // Closing leaves the WAL as it is, as a killed program would.
    void keep_wal_on_close() {
        // Without this setting, the last connection to close copies the WAL into the database file
        // and deletes it.
        sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    }
    // Reads the value as the file's committed state has it, or -1 if there is no such row. Tests
    // that use it store only positive numbers, so -1 cannot be mistaken for a value.
    std::int64_t int_value(std::string_view key) {
        sqlite3_stmt* stmt = nullptr;
        sqlite3_prepare_v2(db_, "SELECT value FROM prefs WHERE key = ?1", -1, &stmt, nullptr);
        // The length is passed because a string_view need not end in a NUL; SQLITE_TRANSIENT makes
        // SQLite take its own copy of the key.
        sqlite3_bind_text(stmt, 1, key.data(), int(key.size()), SQLITE_TRANSIENT);
        const std::int64_t v =
            sqlite3_step(stmt) == SQLITE_ROW ? sqlite3_column_int64(stmt, 0) : -1;
        sqlite3_finalize(stmt);
        return v;
    }

  private:
    sqlite3* db_ = nullptr;
};

using namespace std::chrono_literals;

// Long enough for any commit on a loaded machine; a test that passes never waits this long.
constexpr auto kPatience = 20s;

// A full disk, as the process sees it: no file may grow beyond `bytes` (writes past that fail
// with EFBIG instead of raising SIGXFSZ). Applies to every thread, the writer's included.
class FileSizeLimit {
  public:
    explicit FileSizeLimit(rlim_t bytes) {
        // Ignored before the limit drops: by default this signal ends the process at the first
        // write past the limit.
        old_signal_ = signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &old_);
        rlimit limit = old_;
        // Only the soft limit is lowered. The hard limit stays, so the process may raise the soft
        // one again in lift without special rights.
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() { lift(); }
    // Tests lift the limit in the middle and the destructor calls this again; the flag makes the
    // second call do nothing. The limit goes back before the signal handler, so no write can meet
    // the limit with the default handler in place.
    void lift() {
        if (lifted_) return;
        setrlimit(RLIMIT_FSIZE, &old_);
        signal(SIGXFSZ, old_signal_);
        lifted_ = true;
    }

  private:
    rlimit old_{};
    sighandler_t old_signal_ = SIG_DFL;
    bool lifted_ = false;
};

// Folder permissions apply even when the tests run as root: this thread (and the threads it
// starts meanwhile) drops the rights that override them.
class WithoutOverrideRights {
  public:
    WithoutOverrideRights() {
        // If the rights cannot be read, active_ stays false and the destructor leaves the thread
        // as it is.
        if (syscall(SYS_capget, &header_, saved_) != 0) return;
        __user_cap_data_struct dropped[2] = {saved_[0], saved_[1]};
        // Both rights have numbers below 32 and so sit in the first of the two words. Only the
        // effective set loses them; they stay permitted, which is what lets the destructor take
        // them back.
        dropped[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
        active_ = syscall(SYS_capset, &header_, dropped) == 0;
    }
    ~WithoutOverrideRights() {
        if (active_) syscall(SYS_capset, &header_, saved_);
    }

  private:
    // Process id 0 means the calling thread, so the object has to be destroyed on the thread that
    // made it.
    __user_cap_header_struct header_{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct saved_[2]{};
    bool active_ = false;
};

// A way to keep the store from writing: given a path, it blocks and returns the unblock.
struct WriteBlock {
    const char* name;
    // The returned function owns what does the blocking, so the caller must hold on to it for as
    // long as the block is to last.
    std::function<std::function<void()>(const fs::path&)> block;
};
const WriteBlock kFullDisk = {"full disk", [](const fs::path&) -> std::function<void()> {
                                  // Shared ownership, because std::function can hold only what can
                                  // be copied. The limit holds for the whole process, hence the
                                  // unused path; with 1 byte allowed, any write beyond a file's
                                  // first byte fails.
                                  auto full = std::make_shared<FileSizeLimit>(1);
                                  return [full] { full->lift(); };
                              }};

// The folder belongs to the fixture, so it outlives each store that a test body makes in it and is
// removed only after their writers have stopped.
class PrefsStoreTest : public ::testing::Test {
  protected:
    void SetUp() override { engine::clear_log_lines(); }
    TempDir dir_;
};

TEST_F(PrefsStoreTest, TypedGetsGiveTheStoredValueOrTheFallback) {
    PreferencesStore store(dir_.path());
    EXPECT_EQ(store.file(), dir_.path() / "prefs.sqlite3");
    store.set_int("lives", 3);
    store.set_float("volume", 0.25f);
    store.set_string("name", "Pip");

    EXPECT_EQ(store.get_int("lives"), 3);
    EXPECT_EQ(store.get_float("volume"), 0.25f);
    EXPECT_EQ(store.get_string("name"), "Pip");

    // A key read as another type gives the fallback, as a missing key does.
    EXPECT_EQ(store.get_int("volume", -1), -1);
    EXPECT_EQ(store.get_int("name", -1), -1);
    EXPECT_EQ(store.get_float("lives", 9.5f), 9.5f);
    EXPECT_EQ(store.get_float("name", 9.5f), 9.5f);
    EXPECT_EQ(store.get_string("lives", "none"), "none");
    EXPECT_EQ(store.get_string("volume", "none"), "none");
    EXPECT_EQ(store.get_int("missing"), 0);
    EXPECT_EQ(store.get_int("missing", 7), 7);
    EXPECT_EQ(store.get_float("missing"), 0.0f);
    EXPECT_EQ(store.get_string("missing"), "");
    EXPECT_EQ(store.get_string("missing", "none"), "none");

    EXPECT_TRUE(store.has("lives"));
    EXPECT_TRUE(store.has("volume"));
    EXPECT_FALSE(store.has("missing"));

    // Setting another type replaces the value and its type.
    store.set_string("lives", "many");
    EXPECT_EQ(store.get_int("lives", -1), -1);
    EXPECT_EQ(store.get_string("lives"), "many");

    store.remove("name");
    store.remove("never-stored");
    EXPECT_FALSE(store.has("name"));
    EXPECT_EQ(store.get_string("name", "gone"), "gone");
    // "lives" and "volume" are left: retyping "lives" replaced its entry, and removing a key that
    // was never stored added none.
    EXPECT_EQ(store.snapshot().size(), 2u);
    // Reading a key as another type, or removing an unknown one, is ordinary use and must not be
    // reported.
    EXPECT_TRUE(engine::reported_lines().empty());
}

TEST_F(PrefsStoreTest, ValuesSurviveClosingAndReopening) {
    using Value = PreferencesStore::Value;
    // Values at the edges of each type, and keys and texts that would break if they were pasted
    // into SQL or cut at a NUL. The text with an inner NUL needs its length of 3, since the plain
    // constructor would stop after "a".
    const std::vector<std::pair<std::string, Value>> cases = {
        {"int.max", std::numeric_limits<std::int32_t>::max()},
        {"int.min", std::numeric_limits<std::int32_t>::min()},
        {"int.zero", 0},
        {"float.third", 1.0f / 3.0f},
        {"float.negative_zero", -0.0f},
        {"float.denormal", std::numeric_limits<float>::denorm_min()},
        {"float.infinity", std::numeric_limits<float>::infinity()},
        {"string.empty", std::string()},
        {"string.inner_nul", std::string("a\0b", 3)},
        {"string.long", std::string(100000, 'x')},
        {"it's \"quoted\"", std::string("'); DROP TABLE prefs; --")},
        {"gr\xc3\xb6\xc3\x9f"
         "e \xf0\x9f\x8d\x94",
         std::string("\xe2\x9c\x93 \xc3\xbc")},
        {"", std::string("under the empty key")},
        {"line\nbreak", 5},
    };
    {
        PreferencesStore store(dir_.path());
        for (const auto& [key, value] : cases) {
            // A value holds exactly one of the three types, so just one of these setters runs for
            // each case.
            if (const auto* i = std::get_if<std::int32_t>(&value)) store.set_int(key, *i);
            if (const auto* f = std::get_if<float>(&value)) store.set_float(key, *f);
            if (const auto* s = std::get_if<std::string>(&value)) store.set_string(key, *s);
        }
        // Kept out of the table because a NaN is checked with isnan below, which accepts any NaN,
        // rather than bit for bit.
        store.set_float("float.nan", std::numeric_limits<float>::quiet_NaN());
        store.set_int("removed", 1);
        store.remove("removed");
        store.set_int("retyped", 1);
        store.set_string("retyped", "now text");
        // No save(): closing the store must write everything still pending.
    }
    PreferencesStore store(dir_.path());
    const auto stored = store.snapshot();
    // The two extra entries are "float.nan" and "retyped", so 14 cases make 16; "removed" must not
    // come back.
    EXPECT_EQ(stored.size(), cases.size() + 2);
    for (const auto& [key, value] : cases) {
        SCOPED_TRACE("key '" + key + "'");
        const auto it = stored.find(key);
        ASSERT_NE(it, stored.end());
        EXPECT_TRUE(same_value(it->second, value));
    }
    EXPECT_TRUE(std::isnan(store.get_float("float.nan")));
    EXPECT_FALSE(store.has("removed"));
    EXPECT_EQ(store.get_string("retyped"), "now text");
    EXPECT_TRUE(engine::reported_lines().empty());
}

TEST_F(PrefsStoreTest, WaitDurableSaysOnceTheSavedWritesAreInTheFile) {
    PreferencesStore store(dir_.path());
    EXPECT_TRUE(store.wait_durable(0ms)) << "nothing written, nothing to wait for";
    RawConnection other(store.file());
    for (int i = 1; i <= 20; ++i) {
        store.set_int("counter", i);
        // Despite its key this is set before save, so it has to be in the file as well. Only the
        // write after save is left unchecked, since it may or may not have been committed by then.
        store.set_int("unsaved", i);
        store.save();
        store.set_int("after the point", i);
        ASSERT_TRUE(store.wait_durable(kPatience));
        // Read through a separate connection, so the value must have been committed; the store's
        // own memory cannot answer here.
        ASSERT_EQ(other.int_value("counter"), i);
        ASSERT_EQ(other.int_value("unsaved"), i);
    }
    EXPECT_TRUE(engine::reported_lines().empty());
}

TEST_F(PrefsStoreTest, WritesHandedOverWhileTheWriterCommitsArriveInOrder) {
    // Bursts of writes to a few keys while the writer commits and checkpoints the earlier
    // ones: the file ends up exactly as memory, every key with its last value.
    std::mt19937 rng(7);
    {
        PreferencesStore store(dir_.path());
        for (int i = 0; i < 20000; ++i) {
            // Only 97 keys for 20000 steps, so values are often overwritten, retyped or removed
            // while an earlier write of the same key is still on its way.
            const std::string key = "key." + std::to_string(rng() % 97);
            switch (rng() % 4) {
                case 0:
                    store.set_int(key, i);
                    break;
                case 1:
                    store.set_float(key, float(i) / 3.0f);
                    break;
                case 2:
                    store.set_string(key, std::string(rng() % 300, char('a' + i % 26)));
                    break;
                default:
                    store.remove(key);
            }
            // Saves after steps 999, 1999 and so on, 20 times, but waits only after every fifth
            // save. The other saves leave the writer working while the loop adds more.
            if (i % 1000 == 999) {
                store.save();
                if (i % 5000 == 4999) {
                    ASSERT_TRUE(store.wait_durable(kPatience));
                }
            }
        }
        // No other thread sets values, so this is exactly what the file must hold after the save
        // below.
        const auto expected = store.snapshot();
        store.save();
        ASSERT_TRUE(store.wait_durable(kPatience));
        PreferencesStore second_look(dir_.path());  // reads the file as it is now
        const auto stored = second_look.snapshot();
        // Equal sizes show that no removed key is still in the file; the loop below looks only for
        // the expected ones.
        ASSERT_EQ(stored.size(), expected.size());
        for (const auto& [key, value] : expected) {
            SCOPED_TRACE(key);
            const auto it = stored.find(key);
            ASSERT_NE(it, stored.end());
            EXPECT_TRUE(same_value(it->second, value));
        }
    }
    EXPECT_TRUE(engine::reported_lines().empty());
}

// Every transaction committed on any SQLite connection the process opens while it exists, as
// the integer rows it wrote (key and value), read from SQLite's statement trace: the store's
// writer is watched from outside, without a hook of its own.
class CommitWatch {
  public:
    using Rows = std::vector<std::pair<std::string, std::int64_t>>;
    CommitWatch() {
        watch_ = this;
        // SQLite calls attach for each connection opened from now on, so watch_ is set first.
        sqlite3_auto_extension(reinterpret_cast<void (*)()>(&CommitWatch::attach));
    }
    ~CommitWatch() {
        // This stops only new connections from being watched. Those already open keep their hooks,
        // which use watch_, so they must be closed before this object goes.
        sqlite3_cancel_auto_extension(reinterpret_cast<void (*)()>(&CommitWatch::attach));
        watch_ = nullptr;
    }
    std::vector<Rows> commits() {
        std::lock_guard lock(mutex_);
        return commits_;
    }

  private:
    // Hands the connection to each hook as its context; the hooks use it as the key into open_.
    static int attach(sqlite3* db, const char**, const void*) {
        sqlite3_trace_v2(db, SQLITE_TRACE_STMT, &CommitWatch::on_statement, db);
        sqlite3_commit_hook(db, &CommitWatch::on_commit, db);
        sqlite3_rollback_hook(db, &CommitWatch::on_rollback, db);
        return SQLITE_OK;
    }
    // "INSERT OR REPLACE INTO prefs (key, type, value) VALUES ('Cash', 0, 900)"
    static int on_statement(unsigned, void* db, void* stmt, void*) {
        // The expanded text has the bound values filled in. It is allocated by SQLite and must be
        // freed here, and it is null when memory runs out, which counts as no row.
        char* sql = sqlite3_expanded_sql(static_cast<sqlite3_stmt*>(stmt));
        const std::string text = sql ? sql : "";
        sqlite3_free(sql);
        // In the example above, the 9 skips "VALUES ('" to reach Cash, and the 6 skips "', 0, " to
        // reach 900, where stoll stops at the bracket. Only rows of type 0, the integers, match;
        // other statements leave no row.
        const auto at = text.find("VALUES ('");
        if (at == std::string::npos) return 0;
        const auto key_end = text.find("', 0, ", at);
        if (key_end == std::string::npos) return 0;
        // The hooks run on the thread that uses the connection, here mostly the store's writer,
        // while the test reads commits_ from its own.
        std::lock_guard lock(watch_->mutex_);
        watch_->open_[db].emplace_back(text.substr(at + 9, key_end - at - 9),
                                       std::stoll(text.substr(key_end + 6)));
        return 0;
    }
    static int on_commit(void* db) {
        std::lock_guard lock(watch_->mutex_);
        // A transaction without integer rows is added as an empty entry, so the size of commits_
        // counts every commit, not just those with integers.
        watch_->commits_.push_back(std::move(watch_->open_[db]));
        watch_->open_.erase(db);
        // Zero lets the commit go on; anything else would make SQLite turn it into a rollback.
        return 0;
    }
    static void on_rollback(void* db) {
        std::lock_guard lock(watch_->mutex_);
        // Rows of a transaction rolled back were never in the file; left here, they would be
        // credited to the connection's next commit.
        watch_->open_.erase(db);
    }

    static inline CommitWatch* watch_ = nullptr;
    std::mutex mutex_;
    // Kept by connection, since transactions on two connections may overlap.
    std::map<void*, Rows> open_;
    std::vector<Rows> commits_;
};

TEST_F(PrefsStoreTest, EveryCommittedStateHoldsWholeFrames) {
    // Each frame buys a unit: the cash goes down and the unit count up, with a pause between
    // the two writes in which the writer commits what earlier frames handed over. No state the
    // file ever held may have the cash taken without the unit (or the unit without the cash).
    constexpr int kFrames = 150;
    constexpr std::int64_t kStart = 100000;
    CommitWatch watch;
    {
        PreferencesStore store(dir_.path());
        for (int frame = 1; frame <= kFrames; ++frame) {
            // After each whole frame Cash + 10 * Units is 100000: frame 3 leaves 99970 and 3.
            // Between this write and the one of Units the sum is 10 short.
            store.set_int("Cash", std::int32_t(kStart - 10 * frame));
            std::this_thread::sleep_for(200us);
            store.set_int("Units", frame);
            store.end_frame();
            if (frame % 50 == 0) {
                store.save();
                ASSERT_TRUE(store.wait_durable(kPatience));
            }
        }
    }
    // What the game starts from before anything is committed, so that the sum also holds if the
    // first commit brings only part of the keys.
    std::map<std::string, std::int64_t> state = {{"Cash", kStart}, {"Units", 0}};
    const auto commits = watch.commits();
    int writing_commits = 0;
    for (std::size_t i = 0; i < commits.size(); ++i) {
        // Commits that wrote no integer row, such as one that only sets up the table, change
        // neither number.
        if (commits[i].empty()) continue;
        ++writing_commits;
        for (const auto& [key, value] : commits[i]) state[key] = value;
        // Replaying the commits in order gives each state the file went through. One that held the
        // cash of frame 8 with the units of frame 7 would give 99920 + 70 = 99990 and fail.
        ASSERT_EQ(state["Cash"] + 10 * state["Units"], kStart)
            << "commit " << i << " left cash " << state["Cash"] << " with " << state["Units"]
            << " units";
    }
    EXPECT_EQ(state["Units"], kFrames);
    // The waits at frames 50, 100 and 150 alone can account for three commits, so a fourth shows
    // that the writer also worked in between.
    EXPECT_GT(writing_commits, 3) << "the writer should have committed while frames went on";
    PreferencesStore reopened(dir_.path());
    EXPECT_EQ(reopened.get_int("Cash"), kStart - 10 * kFrames);
}

TEST_F(PrefsStoreTest, UnchangedValuesAreNotWrittenAgain) {
    CommitWatch watch;
    {
        PreferencesStore store(dir_.path());
        store.set_int("Stage", 5);
        store.set_float("Volume", 0.0f);
        store.end_frame();
        store.save();
        ASSERT_TRUE(store.wait_durable(kPatience));
        // Counted after wait_durable, when nothing is pending, so that later commits can only come
        // from the writes below.
        const auto before = watch.commits().size();
        store.set_int("Stage", 5);
        store.set_float("Volume", 0.0f);
        store.set_float("Volume", -0.0f);  // other bits: a change
        store.save();
        ASSERT_TRUE(store.wait_durable(kPatience));
        // The repeated 5 and 0.0f add nothing, and -0.0f alone brings exactly one commit. A store
        // comparing floats with == would take it for the old value and commit nothing.
        EXPECT_EQ(watch.commits().size(), before + 1);
        store.set_int("Stage", 5);
        store.save();
        EXPECT_TRUE(store.wait_durable(kPatience));
        EXPECT_EQ(watch.commits().size(), before + 1) << "nothing changed, nothing committed";
    }
    PreferencesStore reopened(dir_.path());
    // An ordinary comparison could not tell the two zeros apart, so the sign bit is checked.
    EXPECT_TRUE(std::signbit(reopened.get_float("Volume")));
}

TEST_F(PrefsStoreTest, DamagedFileIsMovedAsideAndReplacedByAFreshStore) {
    struct Damage {
        const char* name;
        std::function<void(const fs::path& file)> apply;
    };
    const std::vector<Damage> damages = {
        {"garbage bytes",
         [](const fs::path& file) {
             // Not a database at all, with a WAL beside it, so that the moving of the sibling is
             // tested too.
             write_bytes(file, random_bytes(4096, 1));
             write_bytes(file.string() + "-wal", random_bytes(200, 2));
         }},
        {"table of another shape",
         [](const fs::path& file) {
             RawConnection raw(file);
             raw.exec("CREATE TABLE prefs (name TEXT); INSERT INTO prefs VALUES ('x')");
         }},
        {"table of another shape, spelled in capitals",
         [](const fs::path& file) {
             RawConnection raw(file);
             // SQLite ignores case in table names, so this table takes the place of prefs although
             // its name is spelled differently.
             raw.exec("CREATE TABLE PREFS (name TEXT); INSERT INTO PREFS VALUES ('x')");
         }},
        {"schema SQLite reads as out of memory (found by fuzzing)",
         [](const fs::path& file) {
             write_bytes(file, read_bytes(fs::path(TT_DATA_DIR) / ".." / "fuzz" / "corpus" /
                                          "prefs_store_reopen" / "schema_read_as_out_of_memory"));
             // Without this, a corpus file that could not be read would quietly turn the case into
             // a test of an empty file.
             ASSERT_GT(fs::file_size(file), 0u);
         }},
        {"format this SQLite cannot read",
         [](const fs::path& file) {
             { PreferencesStore(file.parent_path()).set_int("lives", 3); }
             std::string bytes = read_bytes(file);
             // The schema format is a big-endian number of four bytes at offset 44, so byte 47 is
             // its lowest.
             bytes[47] = 6;  // the schema format number: 1 to 4 are known
             write_bytes(file, bytes);
         }},
        {"overwritten page",
         [](const fs::path& file) {
             {
                 PreferencesStore store(file.parent_path());
                 for (int i = 0; i < 300; ++i) {
                     store.set_string("key." + std::to_string(i), std::string(100, 'v'));
                 }
             }
             std::string bytes = read_bytes(file);
             ASSERT_GT(bytes.size(), 3 * 4096u);
             // Overwrites the second block of 4096 bytes. The first, with the header, stays whole,
             // so the file still looks like a database until its content is read.
             std::fill(bytes.begin() + 4096, bytes.begin() + 2 * 4096, char(0x5a));
             write_bytes(file, bytes);
         }},
    };
    for (const auto& damage : damages) {
        SCOPED_TRACE(damage.name);
        TempDir dir;
        const fs::path file = dir.path() / "prefs.sqlite3";
        damage.apply(file);
        // Taken before the store opens the file, to show later that what was set aside is the
        // damaged file byte for byte.
        const std::string damaged_bytes = read_bytes(file);
        const bool had_wal = fs::exists(file.string() + "-wal");
        const std::string damaged_wal = read_bytes(file.string() + "-wal");
        // Some of the damages run a store of their own; the count of one below is meant for the
        // next opening alone.
        engine::clear_log_lines();
        {
            PreferencesStore store(dir.path());
            EXPECT_TRUE(store.snapshot().empty());
            ASSERT_EQ(engine::reported_lines().size(), 1u);
            const std::string line = engine::reported_lines()[0];
            EXPECT_NE(line.find("damaged"), std::string::npos) << line;
            EXPECT_EQ(line.find('\n'), std::string::npos) << line;

            const auto aside = names_starting(dir.path(), "prefs.sqlite3.damaged-");
            ASSERT_FALSE(aside.empty());
            const std::string& kept = aside[0];
            // What follows the prefix must be digits alone.
            const std::string seconds = kept.substr(std::strlen("prefs.sqlite3.damaged-"));
            EXPECT_FALSE(seconds.empty());
            EXPECT_EQ(seconds.find_first_not_of("0123456789"), std::string::npos) << kept;
            EXPECT_TRUE(read_bytes(dir.path() / kept) == damaged_bytes) << "kept file changed";
            // The siblings go with it (SQLite may have made a -shm while looking).
            for (std::size_t i = 1; i < aside.size(); ++i) {
                EXPECT_TRUE(aside[i] == kept + "-wal" || aside[i] == kept + "-shm") << aside[i];
            }
            if (had_wal) {
                ASSERT_GE(aside.size(), 2u);
                EXPECT_TRUE(read_bytes(dir.path() / (kept + "-wal")) == damaged_wal)
                    << "kept WAL changed";
            }

            store.set_int("fresh", 1);
            store.save();
            EXPECT_TRUE(store.wait_durable(kPatience));
        }
        // The replacement must be a sound store in its own right: it opens with the value, and the
        // count stays at one because nothing more is reported.
        PreferencesStore reopened(dir.path());
        EXPECT_EQ(reopened.get_int("fresh"), 1);
        EXPECT_EQ(engine::reported_lines().size(), 1u);
    }
}

TEST_F(PrefsStoreTest, FolderThatCannotBeMadeKeepsTheStoreWorkingInMemory) {
    // A folder under a plain file cannot be created.
    write_bytes(dir_.path() / "plain_file", "x");
    {
        // The path runs through a plain file, which fails for root as well, so no rights have to
        // be dropped.
        PreferencesStore store(dir_.path() / "plain_file" / "prefs");
        EXPECT_EQ(engine::reported_lines().size(), 1u);
        store.set_int("lives", 3);
        store.set_string("name", "Pip");
        store.remove("name");
        EXPECT_EQ(store.get_int("lives"), 3);
        EXPECT_FALSE(store.has("name"));
        store.save();
        // Memory serves the reads above, but the store must not claim that anything reached a
        // file.
        EXPECT_FALSE(store.wait_durable(100ms));
    }
    // Closing returns although the writes cannot be saved, and it does not report the same trouble
    // again.
    EXPECT_EQ(engine::reported_lines().size(), 1u);
}

TEST_F(PrefsStoreTest, EveryDamagedFileKeepsACopyOfItsOwn) {
    // Several in a row, most likely within one second.
    std::vector<std::string> damaged;
    for (unsigned i = 0; i < 4; ++i) {
        // A seed for each round makes the four contents differ, so a copy overwritten by a later
        // one would show up as lost.
        damaged.push_back(random_bytes(4096, 100 + i));
        // Replaces the fresh store that the previous round left; that store was closed at the end
        // of its round.
        write_bytes(dir_.path() / "prefs.sqlite3", damaged.back());
        PreferencesStore store(dir_.path());
        store.set_int("round", int(i));
    }
    std::vector<std::string> kept;
    for (const auto& name : names_starting(dir_.path(), "prefs.sqlite3.damaged-")) {
        if (!name.ends_with("-wal") && !name.ends_with("-shm")) {
            kept.push_back(read_bytes(dir_.path() / name));
        }
    }
    // Both lists are sorted, so the test asks only that each content was kept once, whatever order
    // the copies' names have.
    std::sort(damaged.begin(), damaged.end());
    std::sort(kept.begin(), kept.end());
    EXPECT_TRUE(kept == damaged) << kept.size() << " copies kept of 4";
    EXPECT_EQ(engine::reported_lines().size(), 4u);
}

TEST_F(PrefsStoreTest, FileThisSqliteCannotWriteIsReplacedByAFreshStoreWithItsValues) {
    {
        PreferencesStore store(dir_.path());
        store.set_int("Level", 12);
        store.set_string("name", "Pip");
    }
    const fs::path file = dir_.path() / "prefs.sqlite3";
    std::string bytes = read_bytes(file);
    // Byte 18 is the write version and byte 19 the read version. With only the first too high,
    // SQLite opens the file for reading but refuses to write, so the values can still be carried
    // over.
    bytes[18] = 6;  // the header's write version: a later SQLite's (found by fuzzing)
    write_bytes(file, bytes);
    {
        PreferencesStore store(dir_.path());
        EXPECT_EQ(store.get_int("Level"), 12);
        EXPECT_EQ(store.get_string("name"), "Pip");
        ASSERT_EQ(engine::reported_lines().size(), 1u);
        EXPECT_NE(engine::reported_lines()[0].find("damaged"), std::string::npos);
        const auto aside = names_starting(dir_.path(), "prefs.sqlite3.damaged-");
        ASSERT_FALSE(aside.empty());
        EXPECT_TRUE(read_bytes(dir_.path() / aside[0]) == bytes) << "kept file changed";
        store.set_int("Stage", 4);
        store.save();
        EXPECT_TRUE(store.wait_durable(kPatience));
    }
    // Both the values carried over and the one set afterwards must be in the new file, and a
    // second opening must find nothing more to report.
    PreferencesStore reopened(dir_.path());
    EXPECT_EQ(reopened.get_int("Level"), 12);
    EXPECT_EQ(reopened.get_string("name"), "Pip");
    EXPECT_EQ(reopened.get_int("Stage"), 4);
    EXPECT_EQ(engine::reported_lines().size(), 1u);
}

TEST_F(PrefsStoreTest, PathThatIsNotAFileIsSetAsideAndReplacedByAFreshStore) {
    struct Case {
        const char* name;
        std::function<void(const fs::path& file)> make;
        fs::file_type kept_as;  // what the kept copy is, link or not
    };
    const std::vector<Case> cases = {
        {"folder",
         [](const fs::path& file) {
             fs::create_directories(file);
             write_bytes(file / "inside", "kept");
         },
         fs::file_type::directory},
        {"FIFO", [](const fs::path& file) { ASSERT_EQ(mkfifo(file.c_str(), 0600), 0); },
         fs::file_type::fifo},
        {"dangling link",
         [](const fs::path& file) { fs::create_symlink(file.parent_path() / "gone", file); },
         fs::file_type::symlink},
        {"link to a folder",
         [](const fs::path& file) {
             fs::create_directories(file.parent_path() / "elsewhere");
             fs::create_directory_symlink(file.parent_path() / "elsewhere", file);
         },
         fs::file_type::symlink},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const fs::path file = dir.path() / "prefs.sqlite3";
        c.make(file);
        engine::clear_log_lines();
        {
            PreferencesStore store(dir.path());
            ASSERT_EQ(engine::reported_lines().size(), 1u);
            EXPECT_NE(engine::reported_lines()[0].find("damaged"), std::string::npos)
                << engine::reported_lines()[0];
            const auto aside = names_starting(dir.path(), "prefs.sqlite3.damaged-");
            ASSERT_EQ(aside.size(), 1u);
            // symlink_status looks at the entry itself. Plain status would follow the links and
            // see a folder, or nothing for the dangling one.
            EXPECT_EQ(fs::symlink_status(dir.path() / aside[0]).type(), c.kept_as);
            store.set_int("fresh", 1);
            store.save();
            EXPECT_TRUE(store.wait_durable(kPatience));
        }
        // The path must now be a real file, not a link that leads to one.
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(file)));
        PreferencesStore reopened(dir.path());
        EXPECT_EQ(reopened.get_int("fresh"), 1);
        EXPECT_EQ(engine::reported_lines().size(), 1u);
        if (c.kept_as == fs::file_type::directory) {
            // The short prefix matches only the copy set aside, as the store's other files have a
            // dash after "sqlite3". The folder must have been moved with its content.
            EXPECT_EQ(read_bytes(dir.path() / names_starting(dir.path(), "prefs.sqlite3.d")[0] /
                                 "inside"),
                      "kept");
        }
    }
}

TEST_F(PrefsStoreTest, WalThatIsNotAFileIsSetAsideAndTheStoreKeepsItsValues) {
    struct Case {
        const char* name;
        std::function<void(const fs::path& wal)> make;
    };
    const std::vector<Case> cases = {
        {"folder", [](const fs::path& wal) { fs::create_directories(wal); }},
        {"FIFO", [](const fs::path& wal) { ASSERT_EQ(mkfifo(wal.c_str(), 0600), 0); }},
        {"dangling link",
         [](const fs::path& wal) { fs::create_symlink(wal.parent_path() / "gone", wal); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        { PreferencesStore(dir.path()).set_int("lives", 7); }
        const fs::path wal = dir.path() / "prefs.sqlite3-wal";
        // Looks at the entry without following links. The name must be free, or the case could not
        // put its own object there.
        ASSERT_FALSE(fs::exists(fs::symlink_status(wal))) << "closing removes the WAL";
        c.make(wal);
        engine::clear_log_lines();
        {
            PreferencesStore store(dir.path());
            // The value was folded into the main file on closing, so setting the WAL aside costs
            // nothing.
            EXPECT_EQ(store.get_int("lives"), 7);
            ASSERT_EQ(engine::reported_lines().size(), 1u);
            // Only the WAL is moved; the main file stays and goes on being used.
            EXPECT_EQ(names_starting(dir.path(), "prefs.sqlite3-wal.damaged-").size(), 1u);
            store.set_int("lives", 8);
            store.save();
            EXPECT_TRUE(store.wait_durable(kPatience));
        }
        PreferencesStore reopened(dir.path());
        EXPECT_EQ(reopened.get_int("lives"), 8);
        EXPECT_EQ(engine::reported_lines().size(), 1u);
    }
}

TEST_F(PrefsStoreTest, StoreThatCannotBeWrittenAtStartIsReadAndSavedOnceItCanBe) {
    // Each case blocks the store's folder.
    const std::vector<WriteBlock> cases = {
        {"read-only folder",
         [](const fs::path& dir) -> std::function<void()> {
             // Taken before the folder is closed, and held by the returned function, so the rights
             // come back only when that function is destroyed.
             auto rights = std::make_shared<WithoutOverrideRights>();
             // Reading and entering stay allowed, so the store can open its file but cannot create
             // the -wal and -shm files next to it.
             fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec);
             return [dir, rights] { fs::permissions(dir, fs::perms::owner_all); };
         }},
        kFullDisk,
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        {
            PreferencesStore store(dir.path());
            store.set_int("Level", 12);
            store.set_int("Cash", 4500);
        }
        const std::string stored = read_bytes(dir.path() / "prefs.sqlite3");
        engine::clear_log_lines();
        {
            // Blocked before the store opens, so it starts without write access. Declared before
            // the store, the block's owner also outlives it.
            auto unblock = c.block(dir.path());
            PreferencesStore store(dir.path());
            EXPECT_EQ(store.get_int("Level"), 12);
            EXPECT_EQ(store.get_int("Cash"), 4500);
            ASSERT_EQ(engine::reported_lines().size(), 1u);
            // A file that cannot be written is not a damaged one: it must be neither reported as
            // such nor, as checked below, moved aside.
            EXPECT_EQ(engine::reported_lines()[0].find("damaged"), std::string::npos)
                << engine::reported_lines()[0];
            store.set_int("Cash", 5000);
            store.set_int("Stage", 3);
            store.save();
            EXPECT_FALSE(store.wait_durable(200ms));
            EXPECT_TRUE(read_bytes(dir.path() / "prefs.sqlite3") == stored) << "file changed";

            unblock();
            // No second save is made: the one requested during the block must go through by itself
            // once writing works.
            EXPECT_TRUE(store.wait_durable(kPatience));
            // One line for the failure and one for the recovery, however many attempts lay
            // between.
            ASSERT_EQ(engine::reported_lines().size(), 2u);
            EXPECT_NE(engine::reported_lines()[1].find("works again"), std::string::npos)
                << engine::reported_lines()[1];
        }
        EXPECT_TRUE(names_starting(dir.path(), "prefs.sqlite3.damaged").empty());
        PreferencesStore reopened(dir.path());
        EXPECT_EQ(reopened.get_int("Level"), 12);
        EXPECT_EQ(reopened.get_int("Cash"), 5000);
        EXPECT_EQ(reopened.get_int("Stage"), 3);
        EXPECT_EQ(engine::reported_lines().size(), 2u);
    }
}

TEST_F(PrefsStoreTest, StartWithoutWriteAccessPlaysFromEveryCommitAndNeverRollsBack) {
    // The file holds Stage 54 / Cash 34370; a later session committed Stage 60 / Cash 44130,
    // which is still in the WAL only. Each case then keeps this session from writing.
    struct Case {
        const char* name;
        bool other_holds_file;  // the other session is still running, holding the file
    };
    for (const Case c : {Case{"file held exclusively by another copy", true},
                         Case{"full disk, short -shm", false}}) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const fs::path file = dir.path() / "prefs.sqlite3";
        {
            PreferencesStore store(dir.path());
            store.set_int("Stage", 54);
            store.set_int("Cash", 34370);
            store.set_int("Skin", 2);
        }
        auto other = std::make_unique<RawConnection>(file);
        // In this mode a connection keeps its locks after each transaction until it closes, so the
        // updates below leave the file held.
        if (c.other_holds_file) other->exec("PRAGMA locking_mode = EXCLUSIVE");
        other->exec("UPDATE prefs SET value = 60 WHERE key = 'Stage'");
        other->exec("UPDATE prefs SET value = 44130 WHERE key = 'Cash'");
        std::optional<FileSizeLimit> full;
        if (!c.other_holds_file) {
            // Closing without a checkpoint leaves the new values in the WAL alone, as if the other
            // session had been killed.
            other->keep_wal_on_close();
            other.reset();
            // Too short to be used as it is, and the limit set next keeps it from being grown. The
            // cut comes first because the limit is for what follows.
            fs::resize_file(file.string() + "-shm", 100);
            full.emplace(1);
        }
        engine::clear_log_lines();
        {
            PreferencesStore store(dir.path());
            EXPECT_EQ(store.get_int("Stage"), 60);
            EXPECT_EQ(store.get_int("Cash"), 44130);
            ASSERT_EQ(engine::reported_lines().size(), 1u);
            EXPECT_NE(engine::reported_lines()[0].find("cannot write"), std::string::npos)
                << engine::reported_lines()[0];
            // Committed after the store has read 60, so the store's memory is now behind the file.
            if (other) other->exec("UPDATE prefs SET value = 61 WHERE key = 'Stage'");
            // Setting the value it already has is no change, so this must not count as a write
            // that later puts 60 over the other session's 61.
            store.set_int("Stage", store.get_int("Stage"));  // the game writes back what it read
            store.set_int("Skin", 3);                        // the one change the player made
            store.save();
            EXPECT_FALSE(store.wait_durable(200ms));
            // Each case has one of these to release: in the full-disk case the connection is
            // already gone, in the other no limit was set.
            other.reset();
            if (full) full->lift();
            EXPECT_TRUE(store.wait_durable(kPatience));
        }
        PreferencesStore reopened(dir.path());
        // The 61 survives because this session changed only Skin. Saving all of memory instead
        // would have brought Stage back to 60.
        EXPECT_EQ(reopened.get_int("Stage"), c.other_holds_file ? 61 : 60);
        EXPECT_EQ(reopened.get_int("Cash"), 44130);
        EXPECT_EQ(reopened.get_int("Skin"), 3);
        EXPECT_TRUE(names_starting(dir.path(), "prefs.sqlite3.damaged").empty());
    }
}

TEST_F(PrefsStoreTest, FailedCommitsAreRetriedUntilEveryWriteIsSaved) {
    // Each case blocks the store's file.
    const std::vector<WriteBlock> cases = {
        {"file held by another program",
         [](const fs::path& file) -> std::function<void()> {
             auto other = std::make_shared<RawConnection>(file);
             // Holds the write lock until the ROLLBACK, so the commits of the store fail while its
             // file stays in place.
             other->exec("BEGIN EXCLUSIVE");
             return [other] { other->exec("ROLLBACK"); };
         }},
        kFullDisk,
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        engine::clear_log_lines();
        {
            PreferencesStore store(dir.path());
            store.set_int("lives", 1);
            store.save();
            // One save has to succeed first, so that the block meets a store already at work,
            // unlike the test of a blocked start.
            ASSERT_TRUE(store.wait_durable(kPatience));

            auto unblock = c.block(store.file());
            store.set_int("lives", 2);
            store.set_string("name", "Pip");
            store.save();
            EXPECT_FALSE(store.wait_durable(300ms));
            EXPECT_EQ(store.get_int("lives"), 2);  // memory has it meanwhile
            // Later writes are kept too, and reported no further.
            for (int i = 0; i < 50; ++i) store.set_int("key." + std::to_string(i), i);
            store.set_int("lives", 3);
            store.remove("name");
            store.save();
            EXPECT_FALSE(store.wait_durable(300ms));
            // Two saves and repeated attempts have failed by now, yet only the first failure is
            // reported.
            ASSERT_EQ(engine::reported_lines().size(), 1u);
            EXPECT_EQ(engine::reported_lines()[0].find('\n'), std::string::npos);

            unblock();
            EXPECT_TRUE(store.wait_durable(kPatience));
            ASSERT_EQ(engine::reported_lines().size(), 2u);
            EXPECT_NE(engine::reported_lines()[1].find("works again"), std::string::npos)
                << engine::reported_lines()[1];
            // Set without a save, so it is closing that must write it.
            store.set_int("after", 1);
        }
        EXPECT_EQ(engine::reported_lines().size(), 2u);
        PreferencesStore reopened(dir.path());
        EXPECT_EQ(reopened.get_int("lives"), 3);
        EXPECT_FALSE(reopened.has("name"));
        EXPECT_EQ(reopened.get_int("key.49"), 49);
        EXPECT_EQ(reopened.get_int("after"), 1);
        // "lives", "after" and the 50 numbered keys make 52; "name" was set and removed during the
        // block and must not appear.
        EXPECT_EQ(reopened.snapshot().size(), 52u);
    }
}

TEST_F(PrefsStoreTest, ClosingWhileSavingFailsGivesUpInsteadOfHanging) {
    {
        // Declared before the store and so destroyed after it: the limit is still in force while
        // the store closes.
        std::optional<FileSizeLimit> full;
        PreferencesStore store(dir_.path());
        store.set_int("lives", 1);
        store.save();
        ASSERT_TRUE(store.wait_durable(kPatience));
        full.emplace(1);
        store.set_int("lives", 2);
        store.save();
        EXPECT_FALSE(store.wait_durable(100ms));
    }  // closes with the disk still full
    EXPECT_EQ(engine::reported_lines().size(), 1u);
    PreferencesStore reopened(dir_.path());
    // The 2 could not be written, but the earlier commit must be whole, so the file still says 1.
    EXPECT_EQ(reopened.get_int("lives"), 1);
}

// What the kill test's child stores beside counter value `i` (0: nothing yet). Several pages
// long, so commits and checkpoints take long enough to be interrupted.
std::string blob_for(std::int32_t i) {
    // An empty text equals what get_string gives for a key not stored, so a store without any step
    // passes the same comparison as the others.
    if (i == 0) return {};
    // The length varies from 2000 to 4999 before the digits are added. For i = 100, 3700 % 3000 =
    // 700 gives 2700 times 'w', then "100"; the digits make each step's text its own.
    return std::string(2000 + std::size_t(i) * 37 % 3000, char('a' + i % 26)) + std::to_string(i);
}

// The kill test's child: counts up from what is stored, saving each step and telling the
// parent on `ack_fd` once the store says it is in the file. Runs until killed.
[[noreturn]] void count_until_killed(const fs::path& dir, int ack_fd) {
    try {
        PreferencesStore store(dir);
        // Goes on from the stored value, so the counter grows from round to round and a loss in
        // any round shows as a step back.
        for (std::int32_t i = store.get_int("counter") + 1;; ++i) {
            // The parent's check relies on this order: the blob may be one step ahead of the
            // counter, but not behind it.
            store.set_string("blob", blob_for(i));
            store.set_int("counter", i);
            store.save();
            if (!store.wait_durable(kPatience)) _exit(2);
            // Sent only after wait_durable agreed, so each number in the pipe is a promise that
            // the parent can hold the store to.
            if (write(ack_fd, &i, sizeof i) != sizeof i) _exit(3);
        }
    } catch (...) {
        // An exception must not travel back into the test framework, which would then run on in
        // the child as a second copy.
        _exit(4);
    }
}

// The last counter value the child acknowledged, after `first` (0 if none).
std::int32_t last_acknowledged(int fd, std::int32_t first) {
    std::string bytes;
    char buffer[4096];
    ssize_t n;
    while ((n = read(fd, buffer, sizeof buffer)) > 0) bytes.append(buffer, std::size_t(n));
    std::int32_t last = first;
    // Takes the last whole number and ignores a partial one after it: for 10 bytes the offset is
    // 10 / 4 * 4 - 4 = 4, the second number. With fewer than 4 bytes, first stands.
    if (bytes.size() >= sizeof last)
        std::memcpy(&last, bytes.data() + bytes.size() / 4 * 4 - 4, sizeof last);
    return last;
}

TEST_F(PrefsStoreTest, KillingTheProcessLosesNoWriteThatWasDurable) {
    // The seed fixes the delays, up to 30 ms, but not where in its work the child is when they
    // end.
    std::mt19937 rng(20240611);
    std::uniform_int_distribution<int> delay_us(0, 30000);
    std::int32_t before = 0;  // the counter the store held after the previous round
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        // No store (and so no writer thread) exists here: the child builds its own.
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(fds[0]);
            count_until_killed(dir_.path(), fds[1]);
        }
        // As long as the parent held this end open, its reads would wait for more instead of
        // seeing the end of the pipe.
        close(fds[1]);
        // Even rounds kill at any moment, opening included; odd ones once writing has begun.
        std::int32_t first = 0;
        // Waits for the first acknowledgement. If the child ends without one, the read returns
        // nothing and first goes back to 0.
        if (round % 2 == 1 && read(fds[0], &first, sizeof first) != sizeof first) first = 0;
        std::this_thread::sleep_for(std::chrono::microseconds(delay_us(rng)));
        kill(child, SIGKILL);
        int status = 0;
        // Waits until the child is really gone, and its file locks with it, before the store is
        // opened here.
        waitpid(child, &status, 0);
        const std::int32_t acked = last_acknowledged(fds[0], first);
        close(fds[0]);
        // Had the child left through one of its exit codes, the store failed in it and the round
        // would prove nothing about being killed.
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
            << "the child stopped by itself, status " << status;
        if (round % 2 == 1) {
            ASSERT_GT(acked, 0);
        }

        engine::clear_log_lines();
        PreferencesStore store(dir_.path());
        // A killed writer leaves a WAL behind, which is the normal case for SQLite and must be
        // neither reported nor taken for damage.
        EXPECT_TRUE(engine::reported_lines().empty());
        EXPECT_TRUE(names_starting(dir_.path(), "prefs.sqlite3.damaged").empty());
        const std::int32_t counter = store.get_int("counter");
        // An even round may kill the child before it acknowledges anything. Then acked is 0, and
        // the value from the round before is the least that must still be there.
        EXPECT_GE(counter, std::max(acked, before));
        // The child may have committed one step more than it could acknowledge, no more.
        if (acked > 0) {
            // The child starts step acked + 2 only after acknowledging acked + 1, so after a last
            // number of 41 the file may hold 41 or 42.
            EXPECT_LE(counter, acked + 1);
        }
        // The blob is set just before the counter, so it may be one step ahead.
        const std::string blob = store.get_string("blob");
        // Text and number must belong together: with counter 41 the blob is that of 41, or of 42
        // if it was committed just before the kill.
        EXPECT_TRUE(blob == blob_for(counter) || blob == blob_for(counter + 1))
            << "counter " << counter << ", blob of " << blob.size() << " bytes";
        before = counter;
    }
    // Guards against a run in which no round stored anything and the comparisons above held for an
    // empty store.
    EXPECT_GT(before, 0);
}

}  // namespace
