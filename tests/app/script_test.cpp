// Scripts: parsing, errors that name their line, and playing them into the input.
#include "app/script.h"

#include <fstream>

#include "support/test_engine.h"

namespace {

using testing_support::EngineTest;

// Checks scripts in three stages: text to steps, file to script under a size limit, and steps
// played into a running engine. parse_script() returns nothing on failure and leaves a message
// with the script's name and line in error. The play tests move a parsed script into a
// ScriptPlayer and call before_frame() ahead of each engine frame, because that call feeds the
// input the frame then reads. Recordings go through the same parser but carry a header and frame
// numbers in place of seconds.
TEST(ScriptParseTest, ReadsMomentsAndActions) {
    std::string error;
    auto s = app::parse_script(
        "# a comment\n"
        "at 0.5 tap TapToPlay\n"
        "after 0.1 down 270 800   # hold\n"
        "after 12 up\n"
        "when-shown winScreen\n"
        "after 3.2 tap MoThanks\n"
        "at 20 tap 10 20\n"
        "at 21 offline\n"
        "at 22 quit\n",
        "s.txt", error);
    ASSERT_TRUE(s) << error;
    // Nine lines give eight steps, as the comment line makes none.
    ASSERT_EQ(s->steps.size(), 8u);
    EXPECT_EQ(s->steps[0].action, app::ScriptStep::Action::TapName);
    EXPECT_EQ(s->steps[0].target, "TapToPlay");
    EXPECT_EQ(s->steps[1].moment, app::ScriptStep::Moment::After);
    // The trailing "# hold" is cut off and does not count as further arguments.
    EXPECT_EQ(s->steps[1].point, engine::Vec2(270, 800));
    EXPECT_EQ(s->steps[3].moment, app::ScriptStep::Moment::WhenShown);
    // A when-shown line may stand without an action. It only waits, and the following "after"
    // counts from it.
    EXPECT_EQ(s->steps[3].action, app::ScriptStep::Action::None);
    // The same word "tap" gives TapPoint for two numbers and TapName for a name.
    EXPECT_EQ(s->steps[5].action, app::ScriptStep::Action::TapPoint);
    EXPECT_EQ(s->steps[7].action, app::ScriptStep::Action::Quit);
}

TEST(ScriptParseTest, ErrorsNameTheirLine) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"at 1 up\nsoon tap X\n", "s.txt:2: expected a moment"},
        {"at x up\n", "s.txt:1: expected seconds"},
        {"at 1\n", "s.txt:1: expected an action"},
        {"at 1 down 3\n", "s.txt:1: expected \"down X Y\""},
        {"\n\nat 1 jump\n", "s.txt:3: unknown action \"jump\""},
        {"at 1 tap\n", "s.txt:1: expected \"tap X Y\" or \"tap NAME\""},
        {"seed -3\n", "s.txt:1: expected \"seed N\""},
        {"set-pref Cash=int:3\n", "s.txt:1: expected set-pref"},
        {"frame 1.5 up\n", "s.txt:1: expected a frame number"},
        {"frame 2 step 0.1 0\n", "s.txt:1: expected \"step GAME REAL\""},
        {"frame 2 focus maybe\n", "s.txt:1: unknown action \"focus maybe\""},
        {"at 1 sandbox device.memoryMB\n", "s.txt:1: expected \"sandbox PATH=JSON\""},
        {"at nan up\n", "s.txt:1: expected seconds"},
        {"at 1 up\nafter inf up\n", "s.txt:2: expected seconds"},
        {"at -infinity up\n", "s.txt:1: expected seconds"},
        {"at 1 down nan 4\n", "s.txt:1: expected \"down X Y\""},
        {"at 1 move 1e39 4\n", "s.txt:1: expected \"move X Y\""},
        // Found by the script fuzz target: a frame number no whole number type holds.
        {"frame 0.31e308\n", "s.txt:1: expected a frame number"},
        {"frame 1.5 up\n", "s.txt:1: expected a frame number"},
        {"at 1 drag 1e39 0 5 5\n", "s.txt:1: expected \"drag FROM TO\""},
        {"at 1 \x1b[2Jboom\n", "s.txt:1: unknown action \"\\x1b[2Jboom\""},
    };
    for (const auto& [text, message] : cases) {
        std::string error;
        EXPECT_FALSE(app::parse_script(text, "s.txt", error));
        // Only the start has to match, so a case may give just the first words of a longer
        // message.
        EXPECT_EQ(error.rfind(message, 0), 0u) << error;
    }
}

// A recording's script: the header, and frames with their input and steps.
TEST(ScriptParseTest, ReadsARecordingsHeaderAndFrames) {
    std::string error;
    // The '#' inside the quoted set-pref belongs to the value and starts no comment.
    auto s = app::parse_script(
        "seed 42\nscene 1\nset-pref \"Name=string:a # b\"\n"
        "frame 0 step 0.0166666675 0.0166666675\n"
        "frame 1 down 270.5 800\nframe 1 fingers 3\n"
        "frame 2 focus off\nframe 3 cycle-fill\nframe 4 sandbox device.language=\"German\"\n",
        "r.script", error);
    ASSERT_TRUE(s) << error;
    EXPECT_EQ(s->header.seed, 42u);
    EXPECT_EQ(s->header.scene, "1");
    ASSERT_EQ(s->header.set_prefs.size(), 1u);
    EXPECT_EQ(s->header.set_prefs[0], "Name=string:a # b");
    // Six frame lines give five steps: "frame 0 step" sets the length of a frame and lands in
    // frame_steps, so steps[0] is the press on frame 1.
    ASSERT_EQ(s->steps.size(), 5u);
    EXPECT_EQ(s->steps[2].action, app::ScriptStep::Action::Focus);
    EXPECT_FALSE(s->steps[2].focused);
    EXPECT_EQ(s->steps[3].action, app::ScriptStep::Action::CycleFill);
    EXPECT_EQ(s->steps[4].action, app::ScriptStep::Action::Sandbox);
    // The JSON quotes stay in the target, since the part after '=' is a JSON value.
    EXPECT_EQ(s->steps[4].target, "device.language=\"German\"");
    ASSERT_EQ(s->frame_steps.size(), 1u);
    EXPECT_FLOAT_EQ(s->frame_steps[0].real_step, 1.0f / 60.0f);
    EXPECT_EQ(s->steps[0].moment, app::ScriptStep::Moment::Frame);
    EXPECT_EQ(s->steps[0].frame, 1);
    EXPECT_EQ(s->steps[1].fingers, 3);
}

TEST(ScriptLoadTest, RefusesFoldersEmptyNamesAndEndlessFiles) {
    const auto dir = testing_support::unique_temp_dir("script");
    std::string error;
    EXPECT_FALSE(app::load_script(dir, error));
    EXPECT_EQ(error, dir.string() + ": not a script file");
    EXPECT_FALSE(app::load_script("", error));
    EXPECT_EQ(error, ": not a script file");
    EXPECT_FALSE(app::load_script("/dev/zero", error));  // read up to the limit, not forever
    EXPECT_EQ(error, "/dev/zero: more than 1048576 bytes, too long for a script");
    // The comment line of limit - 5 bytes and the 9 bytes after it come to 4 bytes over the limit.
    // The temporary stream closes at the end of the statement, so the file is complete before it
    // is loaded.
    std::ofstream(dir / "long.txt") << std::string(app::kMaxScriptBytes - 5, '#') << "\nat 1 up\n";
    EXPECT_FALSE(app::load_script(dir / "long.txt", error));
    // Without the final newline the tail is 8 bytes: limit - 9 + 8 is one byte under, and this
    // file must load.
    std::ofstream(dir / "ok.txt") << std::string(app::kMaxScriptBytes - 9, '#') << "\nat 1 up";
    EXPECT_TRUE(app::load_script(dir / "ok.txt", error)) << error;
    std::filesystem::remove_all(dir);
}

class ScriptPlayTest : public EngineTest {};

TEST_F(ScriptPlayTest, StepsFeedInputAtTheirMoments) {
    std::string error;
    // Each "after" counts from the step before it: down at 0.1, move at 0.3, up at 0.4. "at 0.5"
    // counts from the start again.
    auto s = app::parse_script(
        "at 0.1 down 100 200\nafter 0.2 move 150 200\nafter 0.1 up\nat 0.5 offline\n", "s", error);
    ASSERT_TRUE(s);
    app::ScriptPlayer player(std::move(*s));
    bool pressed_at_right_time = false;
    float moved = 0;
    for (int i = 0; i < 40; ++i) {
        player.before_frame(eng());
        eng().frame(kStep);
        // The result is assigned, not or-ed, so a second press outside the window would turn it
        // false again.
        if (eng().input.pointer_pressed())
            pressed_at_right_time = eng().time.time >= 0.1 && eng().time.time < 0.15;
        moved += eng().input.pointer_delta().x;
    }
    EXPECT_TRUE(pressed_at_right_time);
    // The pointer goes from x = 100 to 150. The sum is 50 only if the press itself, which jumps to
    // 100, adds no movement.
    EXPECT_FLOAT_EQ(moved, 50.0f);
    EXPECT_FALSE(eng().input.pointer_held());
    EXPECT_FALSE(eng().device.internet_reachable());
    EXPECT_TRUE(player.finished());
}

TEST_F(ScriptPlayTest, WhenShownWaitsForTheObjectAndTapNameHitsItsCentre) {
    auto& canvas = world().create("Canvas");
    canvas.add_component<engine::Canvas>();
    canvas.add_component<engine::RectTransform>().stretch();
    auto& button = world().create("Go", &canvas);
    auto& rect = button.add_component<engine::RectTransform>();
    rect.size = {200, 100};
    rect.anchored_position = {0, -300};  // centre of the screen, 300 units down
    button.add_component<engine::Image>();
    int clicks = 0;
    button.add_component<engine::Button>().add_listener([&] { ++clicks; });
    // Hidden before the player starts, so when-shown has something to wait for.
    button.set_active(false);

    std::string error;
    auto s = app::parse_script("when-shown Go\nafter 0 tap Go\n", "s", error);
    ASSERT_TRUE(s);
    app::ScriptPlayer player(std::move(*s));
    auto step = [&](int n) {
        for (int i = 0; i < n; ++i) {
            player.before_frame(eng());
            eng().frame(kStep);
        }
    };
    step(10);
    // Ten frames with the button hidden must not click it, even though "after 0" would let the tap
    // follow at once.
    EXPECT_EQ(clicks, 0);
    button.set_active(true);
    // Four frames have to be enough to notice the button, press and release. The count must be
    // exactly one, so the tap may not repeat.
    step(4);
    EXPECT_EQ(clicks, 1);
}

}  // namespace

namespace {

TEST(ScriptDragParseTest, EndsArePointsOrNamesAndBadDragsNameTheirLine) {
    std::string error;
    // Each end is read by itself, either two numbers or one name, so the third line can mix a
    // point with a name.
    auto s = app::parse_script(
        "at 1 drag Cell_0_0 Cell_0_1\nat 2 drag 10 20 30 40\nat 3 drag 10 20 Cell_2_2\n", "d",
        error);
    ASSERT_TRUE(s) << error;
    ASSERT_EQ(s->steps.size(), 3u);
    EXPECT_EQ(s->steps[0].action, app::ScriptStep::Action::Drag);
    EXPECT_EQ(s->steps[0].from.name, "Cell_0_0");
    EXPECT_EQ(s->steps[0].to.name, "Cell_0_1");
    EXPECT_EQ(s->steps[1].from.point, engine::Vec2(10, 20));
    EXPECT_EQ(s->steps[1].to.point, engine::Vec2(30, 40));
    EXPECT_EQ(s->steps[2].to.name, "Cell_2_2");
    // Too few ends, a lone number left over after a point, and a third name are all refused with
    // the same message.
    for (const char* bad :
         {"at 1 drag\n", "at 1 drag A\n", "at 1 drag 1 2 3\n", "at 1 drag A B C\n"}) {
        EXPECT_FALSE(app::parse_script(bad, "d", error)) << bad;
        EXPECT_EQ(error.rfind("d:1: expected \"drag FROM TO\"", 0), 0u) << error;
    }
}

class ScriptDragPlayTest : public testing_support::EngineTest {};

TEST_F(ScriptDragPlayTest, ADragPressesMovesThreeTimesAndReleasesAtItsEnd) {
    std::string error;
    auto s = app::parse_script("at 0 drag 0 0 30 60\n", "d", error);
    ASSERT_TRUE(s);
    app::ScriptPlayer player(std::move(*s));
    std::vector<engine::Vec2> seen;
    bool released = false;
    // Eight frames cover the four with the pointer down and leave room for the release.
    for (int i = 0; i < 8; ++i) {
        player.before_frame(eng());
        frames(1);
        if (eng().input.pointer_held()) seen.push_back(eng().input.pointer_position());
        // Or-ed over the frames, so a release seen in a single frame is kept.
        released = released || eng().input.pointer_released();
    }
    // One press and three moves, each a third of the way: (0, 0), (10, 20), (20, 40), (30, 60).
    // The pointer must be up after that.
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_EQ(seen[0], engine::Vec2(0, 0));
    EXPECT_EQ(seen[1], engine::Vec2(10, 20));
    EXPECT_EQ(seen[3], engine::Vec2(30, 60));
    EXPECT_TRUE(released);
    EXPECT_TRUE(player.finished());
}

}  // namespace
