// The command line: what parses, and the one-line errors of what does not.
#include "app/command_line.h"

#include <gtest/gtest.h>

namespace {

using app::parse_command_line;

TEST(CommandLineTest, ParsesEveryOption) {
    // The list leaves out the program's name. An option with a value takes the next element, and
    // --set-pref may come several times, its entries kept in order.
    auto r = parse_command_line({"--headless",
                                 "--dt",
                                 "0.02",
                                 "--seconds",
                                 "3.5",
                                 "--save-dir",
                                 "/tmp/x",
                                 "--set-pref",
                                 "Level=int:29",
                                 "--set-pref",
                                 "FatValue=float:0.25",
                                 "--set-pref",
                                 "Name=string:a=b:c",
                                 "--seed",
                                 "42",
                                 "--scene",
                                 "GamePlay",
                                 "--script",
                                 "s.txt",
                                 "--autoplay",
                                 "--dump-prefs",
                                 "--dump-scene",
                                 "--log"});
    ASSERT_EQ(r.error, "");
    const auto& o = r.options;
    EXPECT_TRUE(o.headless && o.autoplay && o.dump_prefs && o.dump_scene && o.log);
    EXPECT_FLOAT_EQ(o.dt, 0.02f);
    EXPECT_DOUBLE_EQ(*o.seconds, 3.5);
    EXPECT_EQ(o.save_dir, "/tmp/x");
    ASSERT_EQ(o.set_prefs.size(), 3u);
    // The value is a variant whose type follows the type word. std::get throws when another type
    // is held, so each of these lines checks the type along with the number or text.
    EXPECT_EQ(std::get<std::int32_t>(o.set_prefs[0].value), 29);
    EXPECT_FLOAT_EQ(std::get<float>(o.set_prefs[1].value), 0.25f);
    // Only the first "=" and the first ":" after it separate the parts, so later ones belong to
    // the value.
    EXPECT_EQ(std::get<std::string>(o.set_prefs[2].value), "a=b:c");
    EXPECT_EQ(o.seed, 42u);
    EXPECT_EQ(o.scene, "GamePlay");
    EXPECT_EQ(o.script, "s.txt");

    // Parsed on its own because --gles and --window are refused together with --headless, as the
    // cases below show.
    const auto window = parse_command_line({"--gles", "--window", "1080x2400"});
    ASSERT_EQ(window.error, "");
    EXPECT_TRUE(window.options.gles);
    EXPECT_EQ(window.options.window_width, 1080);
    EXPECT_EQ(window.options.window_height, 2400);
}

TEST(CommandLineTest, BadArgumentsGiveOneClearLine) {
    // 99999999999 is above 2147483647, the largest 32-bit integer, and must be refused rather than
    // wrapped; 1080x2400x3 has text left over after a good size. "a\rb=int:x" is wrong twice, and
    // the key is the part reported. In the expected texts a doubled backslash means that the
    // message shows the escape as visible characters.
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
        {{"--bogus"}, "unknown option \"--bogus\""},
        {{"--seconds"}, "--seconds needs a value"},
        {{"--seconds", "soon"}, "--seconds expects"},
        {{"--frames", "-3"}, "--frames expects"},
        {{"--dt", "0"}, "--dt expects"},
        {{"--set-pref", "Level"}, "--set-pref expects"},
        {{"--set-pref", "Level=int:x"}, "is not a 32-bit integer"},
        {{"--set-pref", "Level=int:99999999999"}, "is not a 32-bit integer"},
        {{"--set-pref", "Level=bool:1"}, "unknown type \"bool\""},
        {{"--seed", "-1"}, "--seed expects"},
        {{"--headless", "--screenshot", "a.png"}, "--screenshot needs the window"},
        {{"--summary-json", "r.jsonl"}, "it needs --autoplay"},
        {{"--autoplay", "--summary-json", ""}, "--summary-json needs a file"},
        {{"--scene", "4294967297"}, "--scene expects a build index or a name, got \"4294967297\""},
        {{"--scene", "-99999999999"}, "--scene expects"},
        {{"--script", ""}, "--script needs a file"},
        {{"--set-pref", "a\nb=int:1"}, "the key \"a\\nb\" holds control characters"},
        {{"--set-pref", "a\rb=int:x"}, "the key \"a\\rb\" holds control characters"},
        {{"--set-pref", "Level=int:1\n2"}, "\"1\\n2\" is not a 32-bit integer"},
        {{"--bo\r\ngus\x1b[2J"}, "unknown option \"--bo\\r\\ngus\\x1b[2J\""},
        {{"--dt", "x\ny"}, "--dt expects seconds in (0, 1], got \"x\\ny\""},
        {{"--headless", "--gles"}, "--gles needs the window"},
        {{"--headless", "--window", "540x1200"}, "--window needs the window"},
        {{"--window", "1080"}, "--window expects"},
        {{"--window", "100x2400"}, "--window expects"},
        {{"--window", "1080x2400x3"}, "--window expects"},
    };
    for (const auto& [args, message] : cases) {
        const auto r = parse_command_line(args);
        // Only part of the message is compared, so the rest of the wording can change without
        // breaking a case.
        EXPECT_NE(r.error.find(message), std::string::npos)
            << "args: " << args[0] << " -> " << r.error;
        // The message must stay on one line even when the argument itself holds a line break.
        EXPECT_EQ(r.error.find_first_of("\n\r"), std::string::npos) << r.error;
    }
    // Scene names and plain indices pass; the driver looks them up.
    for (const char* scene : {"3", "0", "GamePlay", "Level 2"})
        EXPECT_EQ(parse_command_line({"--scene", scene}).error, "") << scene;
}

}  // namespace
