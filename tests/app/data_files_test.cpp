// Where the game finds its files: the data files through this build's reader (SDL's file
// access with a window, plain files without), the saves where the platform keeps them.
#include "engine/data_files.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "app/command_line.h"
#include "app/frontend/frontend.h"

namespace {

namespace fs = std::filesystem;

fs::path fresh_dir(const std::string& name) {
    const fs::path dir =
        fs::temp_directory_path() / ("tummytrek-files-" + name + "-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

TEST(DataFilesTest, EachReaderReadsWithinTheLimitAndNamesWhatIsWrong) {
    const fs::path dir = fresh_dir("data");
    std::ofstream(dir / "kit.json") << R"({"TestAds": true})";
    std::ofstream(dir / "big.json") << std::string(100, 'x');
    fs::create_directories(dir / "Levels");
    engine::PlainDataFiles plain;
    const auto build_reader = app::open_data_files();
    for (engine::DataFiles* files : {static_cast<engine::DataFiles*>(&plain), build_reader.get()}) {
        SCOPED_TRACE(files == &plain ? "plain files" : "this build's reader");
        std::string error;
        auto kit = files->read(dir / "kit.json", 1000, error);
        ASSERT_TRUE(kit) << error;
        EXPECT_EQ(kit->bytes, R"({"TestAds": true})");
        EXPECT_EQ(kit->size, kit->bytes.size());

        auto big = files->read(dir / "big.json", 10, error);
        ASSERT_TRUE(big) << error;
        EXPECT_EQ(big->bytes.size(), 11u) << "one byte past the limit, no more";
        EXPECT_EQ(big->size, 100u);

        EXPECT_FALSE(files->read(dir / "Levels", 1000, error));
        EXPECT_EQ(error, (dir / "Levels").string() + ": not a regular file");
        EXPECT_FALSE(files->read(dir / "none.json", 1000, error));
        EXPECT_EQ(error, (dir / "none.json").string() + ": cannot open the file");
    }
    fs::remove_all(dir);
}

// Sets an environment variable (or unsets it: nullptr) for one scope.
class ScopedEnv {
  public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        value ? ::setenv(name, value, 1) : ::unsetenv(name);
    }
    ~ScopedEnv() { old_ ? ::setenv(name_, old_->c_str(), 1) : ::unsetenv(name_); }

  private:
    const char* name_;
    std::optional<std::string> old_;
};

// The platform's folder (SDL's answer in a window build) is the folder saves have always had
// on a Linux desktop, and a relative XDG_DATA_HOME is ignored as the XDG rules say.
TEST(SaveFolderTest, FollowsXdgDataHomeOnlyWhenItIsAbsolute) {
    const fs::path home = fresh_dir("home"), xdg = fresh_dir("xdg");
    const ScopedEnv home_env("HOME", home.c_str());
    const fs::path from_home = home / ".local" / "share" / "tummytrek";
    struct Case {
        const char* xdg;
        fs::path expected;
    };
    for (const Case& c : {Case{xdg.c_str(), xdg / "tummytrek"}, Case{nullptr, from_home},
                          Case{"", from_home}, Case{"relative/data", from_home}}) {
        SCOPED_TRACE(c.xdg ? c.xdg : "(unset)");
        const ScopedEnv xdg_env("XDG_DATA_HOME", c.xdg);
        EXPECT_EQ(app::default_save_dir(), c.expected);
        EXPECT_EQ(app::platform_save_dir(app::default_save_dir()), c.expected);
    }
    EXPECT_FALSE(fs::exists("relative")) << "nothing made beside the working directory";
    fs::remove_all(home);
    fs::remove_all(xdg);
}

}  // namespace
