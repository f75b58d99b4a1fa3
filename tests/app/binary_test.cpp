// The tummytrek program itself: headless runs, dumps and the answers to bad input.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "support/test_engine.h"

namespace {

struct RunResult {
    int code = -1;
    std::vector<std::string> out_lines;
    std::string err;
};

RunResult run_binary(const std::string& args, const std::filesystem::path& dir) {
    const auto err_file = dir / "stderr.txt";
    const std::string cmd =
        std::string("'") + TT_BINARY + "' " + args + " 2>'" + err_file.string() + "'";
    RunResult r;
    FILE* pipe = ::popen(cmd.c_str(), "r");
    if (!pipe) return r;
    std::string out;
    char buf[4096];
    while (std::size_t n = std::fread(buf, 1, sizeof buf, pipe)) out.append(buf, n);
    const int status = ::pclose(pipe);
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::istringstream lines(out);
    for (std::string l; std::getline(lines, l);) r.out_lines.push_back(l);
    std::ifstream e(err_file);
    std::stringstream es;
    es << e.rdbuf();
    r.err = es.str();
    return r;
}

class BinaryTest : public ::testing::Test {
  protected:
    BinaryTest() : dir(testing_support::unique_temp_dir("binary")) {}
    ~BinaryTest() override { std::filesystem::remove_all(dir); }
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
    ASSERT_GE(r.out_lines.size(), 2u);
    const auto scene = nlohmann::json::parse(r.out_lines[r.out_lines.size() - 2]);
    ASSERT_TRUE(scene.contains("scenes"));
    const auto& roots = scene["scenes"][0]["roots"];
    ASSERT_FALSE(roots.empty());
    for (const char* field : {"name", "active", "children"})
        EXPECT_TRUE(roots[0].contains(field)) << field;
    const auto prefs = nlohmann::json::parse(r.out_lines.back());
    EXPECT_EQ(prefs["Cash"], 5);
    EXPECT_TRUE(prefs["Cash"].is_number_integer());
    EXPECT_EQ(prefs["FatValue"].get<double>(), 0.25);
    EXPECT_EQ(prefs["Note"], "hi");
}

TEST_F(BinaryTest, BadInputGivesOneLineAndExitCodeTwo) {
    std::ofstream(dir / "bad.txt") << "at 0 tap X\nwhenever up\n";
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"--headless --frobnicate", "unknown option"},
        {"--headless --seconds", "needs a value"},
        {"--headless --scene 99 " + save(), "not in the build list"},
        {"--headless --scene Nowhere " + save(), "not in the build list"},
        {"--headless --script '" + (dir / "bad.txt").string() + "' " + save(),
         "bad.txt:2: expected a moment"},
        {"--headless --script '" + (dir / "missing.txt").string() + "' " + save(),
         "cannot open the script"},
    };
    for (const auto& [args, message] : cases) {
        auto r = run_binary(args, dir);
        EXPECT_EQ(r.code, 2) << args;
        EXPECT_NE(r.err.find(message), std::string::npos) << args << " -> " << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    }
}

TEST_F(BinaryTest, DamagedStoreIsKeptAsideAndTheGameStartsFresh) {
    std::filesystem::create_directories(dir / "save");
    std::ofstream(dir / "save" / "prefs.sqlite3") << "this is not a database, it is a sandwich";
    auto r = run_binary("--headless --frames 3 --dump-prefs --set-pref Cash=int:7 " + save(), dir);
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_NE(r.err.find("prefs.sqlite3"), std::string::npos) << r.err;
    bool kept = false;
    for (auto& e : std::filesystem::directory_iterator(dir / "save"))
        kept |= e.path().filename().string().rfind("prefs.sqlite3.damaged", 0) == 0;
    EXPECT_TRUE(kept);
    EXPECT_EQ(nlohmann::json::parse(r.out_lines.back())["Cash"], 7);

    auto again = run_binary("--headless --frames 1 --dump-prefs " + save(), dir);
    EXPECT_EQ(nlohmann::json::parse(again.out_lines.back())["Cash"], 7)
        << "the fresh store persists";
    EXPECT_EQ(again.err, "");
}

}  // namespace

namespace {

// The window as a phone draws it: OpenGL ES, a tall phone's shape, the frame saved at its size.
TEST_F(BinaryTest, GlesWindowOfAPhoneShapeSavesItsFrame) {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) GTEST_SKIP() << "no display available (DISPLAY is not set)";
    const auto shot = dir / "tall.png";
    const auto r = run_binary("--gles --window 540x1200 --frames 20 --log " + save() +
                                  "--screenshot '" + shot.string() + "'",
                              dir);
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_NE(r.err.find(", OpenGL ES 3"), std::string::npos) << r.err;
    std::ifstream png(shot, std::ios::binary);
    unsigned char header[24] = {};
    png.read(reinterpret_cast<char*>(header), sizeof header);
    auto big_endian = [&](int at) {
        return int(header[at]) << 24 | int(header[at + 1]) << 16 | int(header[at + 2]) << 8 |
               int(header[at + 3]);
    };
    EXPECT_EQ(big_endian(16), 540);
    EXPECT_EQ(big_endian(20), 1200);
}

}  // namespace
