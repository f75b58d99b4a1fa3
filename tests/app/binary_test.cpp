// The tummytrek program itself: headless runs, dumps and the answers to bad input.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>
#include <regex>
#include <sstream>
#include <thread>

#include "engine/prefs_store.h"
#include "support/run_program.h"
#include "support/test_engine.h"

namespace {

// Runs the built program as a separate process and judges it by what its user sees: the exit code,
// the lines on standard output, the text on standard error and the files left in the save folder.
// Tests go through run_binary, which hands the result back as a RunResult; the signal test forks
// and execs the program itself, because it has to signal that very process. The BinaryTest fixture
// gives a test its own temporary folder for saves, captured errors and prepared input. Runs within
// one test share that save folder until the test removes it, so their order matters. HasShownChild
// and FindNode search the scene JSON that a run prints.
struct RunResult {
    // Stays -1 until run_binary fills it in, so an unfilled result cannot pass for a successful
    // run.
    int code = -1;
    std::vector<std::string> out_lines;
    std::string err;
};

// `env` goes before the program: "TUMMYTREK_DATA_DIR='/tmp/x' ".
RunResult run_binary(const std::string& args, const std::filesystem::path& dir,
                     const std::string& env = "") {
    // Standard error goes to a file to keep it apart from run.out. The redirection empties the
    // file at the start of a run, so a second run_binary in the same test replaces the first one's
    // text.
    const auto err_file = dir / "stderr.txt";
    // A shell takes this line apart: that is why `env` can be a plain assignment in front of the
    // program, and why `args` may hold quotes and $(...) of its own. The paths stand in single
    // quotes, so they must not contain one.
    const std::string cmd = env + "'" + TT_BINARY + "' " + args + " 2>'" + err_file.string() + "'";
    const auto run = testing_support::run_program(cmd);
    RunResult r;
    r.code = run.exit_code;
    r.out_lines = testing_support::lines_of(run.out);
    r.err = testing_support::file_text(err_file);
    return r;
}

class BinaryTest : public ::testing::Test {
  protected:
    BinaryTest() : dir(testing_support::unique_temp_dir("binary")) {}
    // Runs after a failed ASSERT or a skip as well, because gtest destroys the fixture in those
    // cases too.
    ~BinaryTest() override { std::filesystem::remove_all(dir); }
    // The trailing space lets callers append further options directly. The folder is not made
    // here; a test that needs a file in it beforehand creates it itself.
    std::string save() const { return "--save-dir '" + (dir / "save").string() + "' "; }
    std::filesystem::path dir;
};

TEST_F(BinaryTest, HeadlessRunDumpsTheSceneAndTheStore) {
    auto r = run_binary(
        "--headless --seconds 2 --dump-scene --dump-prefs --set-pref Cash=int:5 "
        "--set-pref FatValue=float:0.25 --set-pref Note=string:hi " +
            save(),
        dir);
    ASSERT_EQ(r.code, 0) << r.err;
    // Guards the index below: with fewer than two lines, size() - 2 would wrap round to a huge
    // number.
    ASSERT_GE(r.out_lines.size(), 2u);
    // With both dumps asked for, the scene is the line before last and the preferences are the
    // last one.
    const auto scene = nlohmann::json::parse(r.out_lines[r.out_lines.size() - 2]);
    ASSERT_TRUE(scene.contains("scenes"));
    const auto& roots = scene["scenes"][0]["roots"];
    ASSERT_FALSE(roots.empty());
    for (const char* field : {"name", "active", "children"})
        EXPECT_TRUE(roots[0].contains(field)) << field;
    const auto prefs = nlohmann::json::parse(r.out_lines.back());
    EXPECT_EQ(prefs["Cash"], 5);
    // JSON numbers compare by value, so a stored 5.0 would pass the check above as well; the type
    // needs a check of its own.
    EXPECT_TRUE(prefs["Cash"].is_number_integer());
    // 0.25 is exact in binary, so it survives the way from float to text to double and can be
    // compared without a tolerance.
    EXPECT_EQ(prefs["FatValue"].get<double>(), 0.25);
    EXPECT_EQ(prefs["Note"], "hi");
}

// A dump is all there is on standard output, so it can be piped into a JSON tool; the bot's
// lines go to standard error then.
TEST_F(BinaryTest, WithADumpTheBotsLinesGoToStandardError) {
    for (const char* dump : {"--dump-prefs", "--dump-scene", "--dump-prefs --dump-scene"}) {
        auto r = run_binary(
            "--headless --autoplay --seconds 40 " + std::string(dump) + " " + save(), dir);
        ASSERT_EQ(r.code, 0) << r.err;
        // A space in the switch text means two switches: "--dump-prefs --dump-scene" must give two
        // lines, either one alone a single line.
        const std::size_t dumps = std::string(dump).find(' ') == std::string::npos ? 1 : 2;
        // The count has to be exact: one line of the bot's on standard output would already make
        // it too high.
        ASSERT_EQ(r.out_lines.size(), dumps) << dump;
        for (const std::string& line : r.out_lines)
            EXPECT_FALSE(nlohmann::json::parse(line, nullptr, false).is_discarded()) << line;
        EXPECT_NE(r.err.find("level 1 (stage 1): "), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("autoplay: 1 level finished"), std::string::npos) << r.err;
        // The next round has to start from an empty store again, since the expected lines name
        // level 1 and one finished level.
        std::filesystem::remove_all(dir / "save");
    }
}

// --log: the build first, then one entry a line; --log-format json makes every line JSON.
TEST_F(BinaryTest, TheLogStartsWithTheBuildAndIsOneEntryALine) {
    auto text = run_binary("--headless --autoplay --seconds 30 --log " + save(), dir);
    ASSERT_EQ(text.code, 0) << text.err;
    const auto lines = testing_support::lines_of(text.err);
    // Makes lines[0] safe to read and rules out a log that holds little more than its heading.
    ASSERT_GT(lines.size(), 5u);
    EXPECT_NE(lines[0].find("info    app          tummytrek 1."), std::string::npos) << lines[0];
    // Both formats must start from the same state, or the entry counts compared below would differ
    // for reasons that have nothing to do with the format.
    std::filesystem::remove_all(dir / "save");

    auto json =
        run_binary("--headless --autoplay --seconds 30 --log --log-format json " + save(), dir);
    ASSERT_EQ(json.code, 0) << json.err;
    const auto entries = testing_support::lines_of(json.err);
    ASSERT_EQ(entries.size(), lines.size()) << "the same entries either way";
    for (const std::string& line : entries) {
        // With exceptions turned off, a bad line gives a discarded value instead of a throw, so
        // the failure can show the line itself.
        const auto j = nlohmann::json::parse(line, nullptr, false);
        ASSERT_FALSE(j.is_discarded()) << line;
        for (const char* key : {"game", "real", "level", "tag", "message"})
            EXPECT_TRUE(j.contains(key)) << key << " in " << line;
    }
    EXPECT_EQ(
        nlohmann::json::parse(entries[0])["message"].get<std::string>().rfind("tummytrek ", 0), 0u);
}

TEST_F(BinaryTest, BadInputGivesOneLineAndExitCodeTwo) {
    std::ofstream(dir / "bad.txt") << "at 0 tap X\nwhenever up\n";
    // Pairs of arguments and a fragment of the expected message. 4294967297 is 2^32 + 1: cut down
    // to 32 bits it would become 1, a scene that exists, so the range has to be checked first.
    // /dev/zero has no end and tests that reading stops at a limit. The two printf cases have the
    // shell put a real newline or carriage return into an argument.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"--headless --frobnicate", "unknown option"},
        {"--headless --seconds", "needs a value"},
        {"--headless --scene 99 " + save(), "not in the build list"},
        {"--headless --scene Nowhere " + save(), "not in the build list"},
        {"--headless --script '" + (dir / "bad.txt").string() + "' " + save(),
         "bad.txt:2: expected a moment"},
        {"--headless --script '" + (dir / "missing.txt").string() + "' " + save(),
         "cannot open the script"},
        {"--headless --scene 4294967297 " + save(), "--scene expects a build index"},
        {"--headless --script '" + dir.string() + "' " + save(), "not a script file"},
        {"--headless --script '' " + save(), "--script needs a file"},
        {"--headless --script /dev/zero " + save(), "too long for a script"},
        {"--headless --set-pref \"$(printf 'Ca\\nsh=int:x')\" " + save(), "control characters"},
        {"--headless --scene \"$(printf 'Game\\rPlay')\" " + save(), "not in the build list"},
    };
    for (const auto& [args, message] : cases) {
        auto r = run_binary(args, dir);
        EXPECT_EQ(r.code, 2) << args;
        EXPECT_NE(r.err.find(message), std::string::npos) << args << " -> " << r.err;
        // Exactly one newline, so input that contains a line break must not come back raw in the
        // message and split it.
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        EXPECT_EQ(r.err.find('\r'), std::string::npos) << r.err;
    }
}

// The stop rule counts in doubles: a run of 1e300 s or 1e17 s, or with a tiny step, goes on
// until its --frames, instead of stopping at once or after the safety margin.
TEST_F(BinaryTest, VersionNamesTheBuildsCommitAndWorksWithoutGit) {
    const auto r = run_binary("--version", dir);
    EXPECT_EQ(r.code, 0) << r.err;
    ASSERT_EQ(r.out_lines.size(), 1u);
    // regex_match has to cover the whole line: three numbers, a plus sign, then either twelve
    // lower-case hex digits, with ".modified" allowed after them, or "unknown".
    EXPECT_TRUE(std::regex_match(
        r.out_lines[0],
        std::regex(R"(tummytrek \d+\.\d+\.\d+\+([0-9a-f]{12}(\.modified)?|unknown))")))
        << r.out_lines[0];
    // The commit comes from git at build time; outside a checkout it is "unknown".
    const auto made = testing_support::run_program(
        "cmake -DSOURCE_DIR='" + dir.string() + "' -DOUT='" + (dir / "id.cpp").string() + "' -P '" +
        TT_SOURCE_DIR + "/cmake/build_id.cmake' 2>&1");
    // The script ran on its own with the test's temporary folder as its source folder. Its error
    // stream is merged into made.out, so a failure shows what cmake said.
    ASSERT_EQ(made.exit_code, 0) << made.out;
    EXPECT_NE(testing_support::file_text(dir / "id.cpp").find("kBuildCommit = \"unknown\""),
              std::string::npos);
}

TEST_F(BinaryTest, HugeSecondsAndTinyStepsRunTheirFrames) {
    // In each case --frames ends the run long before --seconds could. At the default step of 1/60
    // s, 1200 frames make 20 s and 30 frames make 0.5 s; ten steps of 1e-12 s make 1e-11 s, where
    // a whole second would take 1e12 steps.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"--seconds 1e300 --frames 1200", "in 20 s of game time"},
        {"--seconds 1e17 --frames 30", "in 0.5 s of game time"},
        {"--seconds 1 --dt 1e-12 --frames 10", "in 1e-11 s of game time"},
    };
    for (const auto& [args, summary] : cases) {
        auto r = run_binary("--headless --autoplay " + args + " " + save(), dir);
        ASSERT_EQ(r.code, 0) << args << ": " << r.err;
        ASSERT_FALSE(r.out_lines.empty()) << args;
        // No dump was asked for, so the bot's summary is the last line on standard output.
        EXPECT_NE(r.out_lines.back().find(summary), std::string::npos)
            << args << " -> " << r.out_lines.back();
    }
}

// A session too short to finish a level says where the bot still was, not "0 levels".
TEST_F(BinaryTest, ASessionThatFinishesNoLevelSaysWhereItStillWas) {
    // Two seconds are too short for a level in either case. Scene 5 starts on the merge board, so
    // the same unfinished session has to be described by a different phase.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"--seconds 2",
         "autoplay: no level finished in 2 s of game time (still running level 1), "
         "cash 0"},
        {"--seconds 2 --scene 5",
         "autoplay: no level finished in 2 s of game time (still in the "
         "merge fight of level 1), cash 0"},
    };
    for (const auto& [args, summary] : cases) {
        auto r = run_binary("--headless --autoplay " + args + " " + save(), dir);
        ASSERT_EQ(r.code, 0) << args << ": " << r.err;
        ASSERT_FALSE(r.out_lines.empty()) << args;
        EXPECT_EQ(r.out_lines.back(), summary) << args;
    }
}

TEST_F(BinaryTest, DamagedStoreIsKeptAsideAndTheGameStartsFresh) {
    std::filesystem::create_directories(dir / "save");
    // Plain text under the store's own file name: SQLite does not find its header there and
    // refuses it as a database.
    std::ofstream(dir / "save" / "prefs.sqlite3") << "this is not a database, it is a sandwich";
    auto r = run_binary("--headless --frames 3 --dump-prefs --set-pref Cash=int:7 " + save(), dir);
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_NE(r.err.find("prefs.sqlite3"), std::string::npos) << r.err;
    bool kept = false;
    // Only the start of the name is compared, so whatever follows "prefs.sqlite3.damaged" is free
    // to vary.
    for (auto& e : std::filesystem::directory_iterator(dir / "save"))
        kept |= e.path().filename().string().rfind("prefs.sqlite3.damaged", 0) == 0;
    EXPECT_TRUE(kept);
    EXPECT_EQ(nlohmann::json::parse(r.out_lines.back())["Cash"], 7);

    // This run sets no preference, so the 7 can only come from the file the first run wrote. The
    // empty error text shows that the damage is not reported a second time.
    auto again = run_binary("--headless --frames 1 --dump-prefs " + save(), dir);
    EXPECT_EQ(nlohmann::json::parse(again.out_lines.back())["Cash"], 7)
        << "the fresh store persists";
    EXPECT_EQ(again.err, "");
}

TEST_F(BinaryTest, SavedLevelWithANumberBeyondADoublePlaysTheFirstLevel) {
    // A data folder of the test's own, so the broken level file does not touch the real data. It
    // holds just the first level, the tuning and the broken Level 2.json.
    const auto data = dir / "data";
    std::filesystem::create_directories(data / "Levels");
    std::filesystem::copy_file(std::filesystem::path(TT_DATA_DIR) / "Levels" / "Level 1.json",
                               data / "Levels" / "Level 1.json");
    std::filesystem::copy_file(std::filesystem::path(TT_DATA_DIR) / "tuning.json",
                               data / "tuning.json");
    // 1e999 is well-formed JSON, but the largest double is about 1.8e308, so the parser reports an
    // overflow instead of giving a number.
    std::ofstream(data / "Levels" / "Level 2.json")
        << R"({"pieces": [{"piece": "ground", "length": 1e999}, {"piece": "finish", "line": "Finish"}]})";
    // Level=int:1 leads to Level 2.json, as the expected error shows. Both rounds use one save
    // folder, so the second also meets whatever the first one stored.
    for (int run = 0; run < 2; ++run) {  // and again on the next start
        auto r = run_binary(
            "--headless --scene 1 --frames 5 --dump-scene --set-pref Level=int:1 " + save(), dir,
            "TUMMYTREK_DATA_DIR='" + data.string() + "' ");
        ASSERT_EQ(r.code, 0) << r.err;
        EXPECT_NE(r.err.find("Level 2.json: number overflow parsing '1e999'"), std::string::npos)
            << r.err;
        ASSERT_FALSE(r.out_lines.empty());
        // The text is compared as printed: the first child of GenerateLevels has to be "Level 1",
        // although the second level was asked for.
        EXPECT_NE(
            r.out_lines.back().find(
                R"("name":"GenerateLevels","active":true,"position":[0.0,0.0,0.0],"children":[{"name":"Level 1")"),
            std::string::npos);
    }
}

TEST_F(BinaryTest, DumpOfAnyStoredBytesIsJsonAReaderTakes) {
    {
        // The block ends this store's life before the program opens the same folder.
        engine::PreferencesStore store(dir / "save");
        // Twelve bytes in three groups: a valid two-byte é; \xc3 followed by "(", which is no
        // continuation byte; and \xed\xa0\x80, which would encode a surrogate and is therefore not
        // valid UTF-8. The key holds a lone \xff.
        store.set_string(
            "bad\xff"
            "key",
            std::string("caf\xc3\xa9 \xc3\x28 \xed\xa0\x80", 12));
        store.set_string("text", "\xe2\x9c\x93 fine");
        store.set_float("up", std::numeric_limits<float>::infinity());
        store.set_float("down", -std::numeric_limits<float>::infinity());
        store.set_float("nan", std::numeric_limits<float>::quiet_NaN());
        store.set_float("big", std::numeric_limits<float>::max());
    }
    auto r = run_binary("--headless --frames 1 --dump-prefs " + save(), dir);
    ASSERT_EQ(r.code, 0) << r.err;
    ASSERT_FALSE(r.out_lines.empty());
    const auto prefs = nlohmann::json::parse(r.out_lines.back());
    // Valid characters come through unchanged, while a byte that fits no character becomes a
    // backslash, an x and two hex digits. The "(" after \xc3 is a character of its own and is
    // kept.
    EXPECT_EQ(prefs["bad\\xffkey"], "caf\xc3\xa9 \\xc3( \\xed\\xa0\\x80");
    EXPECT_EQ(prefs["text"], "\xe2\x9c\x93 fine");
    // JSON has no infinity, so the dump writes a finite number beyond the range of a float: it
    // reads back as an ordinary double and turns into infinity, with its sign, when narrowed to
    // float.
    EXPECT_TRUE(std::isinf(float(prefs["up"].get<double>())) && prefs["up"].get<double>() > 0);
    EXPECT_TRUE(std::isinf(float(prefs["down"].get<double>())) && prefs["down"].get<double>() < 0);
    EXPECT_FALSE(std::isinf(prefs["up"].get<double>())) << "a number, not an overflow";
    EXPECT_TRUE(prefs["nan"].is_null());
    // The largest finite float must come back as itself and must not be taken for an infinity.
    EXPECT_EQ(float(prefs["big"].get<double>()), std::numeric_limits<float>::max());
}

TEST_F(BinaryTest, QuitWaitsOnlyBrieflyForAStoreItCannotWrite) {
    { engine::PreferencesStore(dir / "save").set_int("Cash", 1); }
    // Another program holds the file's write lock for the whole run.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open((dir / "save" / "prefs.sqlite3").c_str(), &other), SQLITE_OK);
    // EXCLUSIVE takes the lock at once instead of at the first write, so it is in place before the
    // program starts.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    auto r = run_binary("--headless --frames 3 --dump-prefs --set-pref Cash=int:7 " + save(), dir);
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    EXPECT_EQ(r.code, 0) << r.err;
    // The file was locked against writing, so this 7 comes from the running program's own copy of
    // the preferences and not from disk.
    EXPECT_EQ(nlohmann::json::parse(r.out_lines.back())["Cash"], 7);
    EXPECT_NE(r.err.find("quitting before every change"), std::string::npos) << r.err;
}

}  // namespace

namespace {

// Whether a shown node `parent` of a scene dump has a shown child `name` (a node is shown
// when it and every node above it are active).
bool HasShownChild(const nlohmann::json& node, const std::string& parent, const std::string& name,
                   bool shown = true) {
    // An array is no level of its own, so `shown` goes through unchanged.
    if (node.is_array()) {
        for (const auto& child : node)
            if (HasShownChild(child, parent, name, shown)) return true;
        return false;
    }
    if (!node.is_object()) return false;
    // A missing "active" counts as active here, because the outer objects of a dump are not nodes
    // and must not hide what is in them. Once `shown` is false it stays false for everything
    // below.
    shown = shown && node.value("active", true);
    if (shown && node.value("name", "") == parent && node.contains("children"))
        for (const auto& child : node["children"])
            if (child.value("name", "") == name && child.value("active", false)) return true;
    // The search goes on after a parent without the child, since several nodes may share a name.
    // It enters any object or array, so it needs no knowledge of which key leads to nodes.
    for (const auto& [key, value] : node.items())
        if (value.is_structured() && HasShownChild(value, parent, name, shown)) return true;
    return false;
}

TEST_F(BinaryTest, TermIntAndHupQuitThroughTheQuitPath) {
    for (const int sig : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(strsignal(sig));
        std::filesystem::remove_all(dir / "save");
        int out[2];
        ASSERT_EQ(pipe(out), 0);
        const std::string save_dir = (dir / "save").string();
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {  // an endless run, as a person would start it
            dup2(out[1], STDOUT_FILENO);
            close(out[0]);
            // A signal that is ignored stays ignored across exec, as SIGHUP does under nohup; the
            // default action is put back so that the program starts from a known state.
            for (const int s : {SIGTERM, SIGINT, SIGHUP}) signal(s, SIG_DFL);  // not inherited
            // Started without a shell in between, so `child` is the program's own process and the
            // signal reaches it directly.
            execl(TT_BINARY, TT_BINARY, "--headless", "--seconds", "1e9", "--dump-prefs",
                  "--set-pref", "Cash=int:4321", "--save-dir", save_dir.c_str(), nullptr);
            // Reached only when exec fails. _exit leaves the copied test process without running
            // its exit handlers or flushing its buffers a second time.
            _exit(127);
        }
        // While this process held a writing end open, the read loop below would never see the end
        // of the pipe.
        close(out[1]);
        // Time for the program to start and take over its signals; a signal that came earlier
        // would end it the default way and fail the WIFEXITED check.
        std::this_thread::sleep_for(std::chrono::milliseconds(700));
        kill(child, sig);
        std::string printed;
        char buffer[4096];
        // Reads to the end before waitpid: a program blocked on a full pipe could not exit, and
        // both sides would wait for each other.
        for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;)
            printed.append(buffer, std::size_t(n));
        close(out[0]);
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFEXITED(status)) << "ended by the signal itself";
        // The shell's convention for a run ended by a signal: 143 for SIGTERM (15), 130 for SIGINT
        // (2) and 129 for SIGHUP (1).
        EXPECT_EQ(WEXITSTATUS(status), 128 + sig);
        EXPECT_NE(printed.find("\"Cash\":4321"), std::string::npos) << "the dump at quitting";
        // Opened after the program is gone, so the value must have reached the disk before it
        // exited.
        EXPECT_EQ(engine::PreferencesStore(dir / "save").get_int("Cash"), 4321);
    }
}

TEST_F(BinaryTest, SceneFiveStartsAMergeBoard) {
    auto r = run_binary("--headless --scene 5 --frames 30 --dump-scene " + save(), dir);
    ASSERT_EQ(r.code, 0) << r.err;
    ASSERT_FALSE(r.out_lines.empty());
    const auto scene = nlohmann::json::parse(r.out_lines.back());
    // A fresh save's board: the first hero on its cell, level 1's enemy on its own, and the
    // board's buttons, all shown.
    for (const auto& [parent, name] :
         {std::pair{"Cell_2_2", "Tumbo_2"}, std::pair{"canvas", "StartFighting"},
          std::pair{"canvas", "GenerateBasicCube"}})
        EXPECT_TRUE(HasShownChild(scene, parent, name)) << parent << "/" << name;
    // The enemy's cell is drawn at random; exactly one of the sixteen holds it.
    int enemies = 0;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            enemies += HasShownChild(
                scene, "EnemyCell_" + std::to_string(r) + "_" + std::to_string(c), "Enemy_2");
    EXPECT_EQ(enemies, 1) << "level 1's one enemy on an enemy cell";
    auto byName = run_binary("--headless --scene Merge --frames 1 " + save(), dir);
    EXPECT_EQ(byName.code, 0) << byName.err;
}

}  // namespace

namespace {

// The window as a phone draws it: OpenGL ES, a tall phone's shape, the frame saved at its size.
TEST_F(BinaryTest, GlesWindowOfAPhoneShapeSavesItsFrame) {
    if (!TT_HAS_WINDOW) GTEST_SKIP() << "a build without a window";
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) GTEST_SKIP() << "no display available (DISPLAY is not set)";
    const auto shot = dir / "tall.png";
    const auto r = run_binary("--gles --window 540x1200 --frames 20 --log " + save() +
                                  "--screenshot '" + shot.string() + "'",
                              dir);
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_NE(r.err.find(", OpenGL ES 3"), std::string::npos) << r.err;
    std::ifstream png(shot, std::ios::binary);
    // A PNG starts with an 8-byte signature, then the length and the type of the IHDR chunk at 4
    // bytes each, so the width is at byte 16 and the height at byte 20. If the file is missing the
    // array stays zero and the size checks fail.
    unsigned char header[24] = {};
    png.read(reinterpret_cast<char*>(header), sizeof header);
    // The highest byte comes first: 540 is stored as 0, 0, 2, 28, and 2 * 256 + 28 = 540.
    auto big_endian = [&](int at) {
        return int(header[at]) << 24 | int(header[at + 1]) << 16 | int(header[at + 2]) << 8 |
               int(header[at + 3]);
    };
    EXPECT_EQ(big_endian(16), 540);
    EXPECT_EQ(big_endian(20), 1200);
}

}  // namespace

namespace {

// Depth first, returning the first node of that name whether it is active or not, or null when
// there is none. The pointer leads into the JSON passed in, so that value has to outlive it.
const nlohmann::json* FindNode(const nlohmann::json& node, const std::string& name) {
    if (node.is_object() && node.value("name", "") == name) return &node;
    if (node.is_object() || node.is_array())
        for (const auto& [key, value] : node.items())
            if (const nlohmann::json* found = FindNode(value, name)) return found;
    return nullptr;
}

// Screen widgets carry their rectangle in the run's window pixels; other objects their
// world position. Headless the screen is 540 x 960; a window reports its own size.
TEST_F(BinaryTest, SceneDumpGivesWidgetsTheirRectangleInWindowPixels) {
    auto headless = run_binary("--headless --scene 1 --frames 5 --dump-scene " + save(), dir);
    ASSERT_EQ(headless.code, 0) << headless.err;
    const auto scene = nlohmann::json::parse(headless.out_lines.back());
    const nlohmann::json* canvas = FindNode(scene, "UIManager");
    const nlohmann::json* tap = FindNode(scene, "TapToPlay");
    const nlohmann::json* level = FindNode(scene, "GenerateLevels");
    ASSERT_TRUE(canvas && tap && level);
    EXPECT_EQ((*canvas)["rect"], nlohmann::json::parse("[0, 0, 540, 960]"));
    ASSERT_EQ((*tap)["rect"].size(), 4u);
    EXPECT_GT((*tap)["rect"][2].get<double>(), 0.0);
    EXPECT_FALSE(tap->contains("position"));
    EXPECT_FALSE(level->contains("rect"));
    EXPECT_TRUE(level->contains("position"));

    // The headless half has already been checked at this point; a skip leaves out only the half
    // with a real window.
    if (!TT_HAS_WINDOW) GTEST_SKIP() << "a build without a window";
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) GTEST_SKIP() << "no display available (DISPLAY is not set)";
    auto window = run_binary("--window 360x840 --frames 5 --scene 1 --dump-scene " + save(), dir);
    ASSERT_EQ(window.code, 0) << window.err;
    const auto tall = nlohmann::json::parse(window.out_lines.back());
    ASSERT_TRUE(FindNode(tall, "UIManager"));
    EXPECT_EQ((*FindNode(tall, "UIManager"))["rect"], nlohmann::json::parse("[0, 0, 360, 840]"));
}

}  // namespace
