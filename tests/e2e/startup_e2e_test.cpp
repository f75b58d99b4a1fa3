// The first launch through the real program: the policy once, the consent form where the
// region needs it, the loading screens, the runner; both answers survive a restart; the
// bot gets through the start; the developer gesture by script.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "support/run_program.h"
#include "support/test_engine.h"

namespace {

// Launches the real program headless through the shell and judges each launch by its exit code,
// its dumped scene and saved values, and its log. Run builds the command, writes the optional
// script and collects the results into a ProgramRun; Node and Active then search the parsed scene
// dump. Launches within one test share a save directory, so a second Run acts as a restart that
// finds the first one's answers. Tests that need a fresh start must remove that directory first.
struct ProgramRun {
    int code = -1;
    // One entry per line of standard output. When both dumps are asked for, the scene is the first
    // line and the saved values the second.
    std::vector<std::string> out;
    std::string err;
};

// Each test gets its own temporary directory, deleted with everything in it when the fixture is
// destroyed.
class StartupEndToEnd : public ::testing::Test {
  protected:
    StartupEndToEnd() : dir(testing_support::unique_temp_dir("startup")) {}
    ~StartupEndToEnd() override { std::filesystem::remove_all(dir); }

    // `args` goes into the shell command as it stands, so callers must put single quotes around
    // values that hold double quotes. An empty `script` means that no script is passed at all.
    ProgramRun Run(const std::string& args, const std::string& script = "") {
        std::string cmd = std::string("'") + TT_BINARY + "' --headless --save-dir '" +
                          (dir / "save").string() + "' " + args;
        if (!script.empty()) {
            // The temporary stream closes at the end of this statement, so the script is fully
            // written before the program starts.
            std::ofstream(dir / "s.script") << script;
            cmd += " --script '" + (dir / "s.script").string() + "'";
        }
        // Errors and log lines go to a file of their own, which keeps the dumps on standard output
        // fit for parsing.
        cmd += " 2>'" + (dir / "err.txt").string() + "'";
        const auto run = testing_support::run_program(cmd);
        ProgramRun r;
        r.code = run.exit_code;
        r.out = testing_support::lines_of(run.out);
        r.err = testing_support::file_text(dir / "err.txt");
        return r;
    }
    // The dumped scene's node `name` (depth first), or null.
    static const nlohmann::json* Node(const nlohmann::json& n, const std::string& name) {
        // The result points into `n` itself, so the parsed document must outlive it.
        if (n.is_object() && n.value("name", "") == name) return &n;
        // The contains check has to come first: reading a missing key from a const json object is
        // undefined.
        for (const char* key : {"scenes", "roots", "children"})
            if (n.is_object() && n.contains(key))
                for (const auto& c : n[key])
                    if (const auto* hit = Node(c, name)) return hit;
        if (n.is_array())
            for (const auto& c : n)
                if (const auto* hit = Node(c, name)) return hit;
        return nullptr;
    }
    // False both for an inactive node and for one that is not in the dump, so a test that needs
    // the node to exist must check Node as well.
    static bool Active(const nlohmann::json& scene, const std::string& name) {
        const auto* n = Node(scene, name);
        return n && (*n)["active"].get<bool>();
    }
    std::filesystem::path dir;
};

TEST_F(StartupEndToEnd, FirstLaunchShowsThePolicyOnlyAndAcceptingLeadsToTheRunner) {
    // With no script nobody answers, so the policy is still up after 3 seconds and no answer is
    // saved.
    auto first = Run("--seconds 3 --dump-scene --dump-prefs");
    ASSERT_EQ(first.code, 0) << first.err;
    ASSERT_EQ(first.out.size(), 2u);
    auto scene = nlohmann::json::parse(first.out[0]);
    EXPECT_TRUE(Active(scene, "privacyPolicy"));
    EXPECT_FALSE(Active(scene, "splash"));
    EXPECT_FALSE(nlohmann::json::parse(first.out[1]).contains("accept"));

    auto accepted = Run("--seconds 6 --dump-scene --dump-prefs",
                        "when-shown ConsentAccepted\nafter 0.5 tap ConsentAccepted\n");
    ASSERT_EQ(accepted.code, 0) << accepted.err;
    scene = nlohmann::json::parse(accepted.out[0]);
    EXPECT_NE(Node(scene, "startScreen"), nullptr) << "the runner is up";
    EXPECT_EQ(nlohmann::json::parse(accepted.out[1])["accept"], 1);

    // Two frames are enough to see which screen comes first, and few enough to catch the splash
    // before loading moves on.
    auto second = Run("--frames 2 --dump-scene");
    scene = nlohmann::json::parse(second.out[0]);
    EXPECT_FALSE(Active(scene, "privacyPolicy"));
    EXPECT_TRUE(Active(scene, "splash"));
}

TEST_F(StartupEndToEnd, WhereConsentIsRequiredTheFormIsAskedOnceAndItsAnswerKept) {
    // The setting's value is a JSON string, so its double quotes must reach the program; the
    // single quotes keep the shell from removing them.
    const std::string region = "--sandbox-set 'consent.region=\"required\"' ";
    auto r = Run(region + "--seconds 4 --log --dump-scene",
                 "when-shown ConsentAccepted\nafter 0.2 tap ConsentAccepted\n"
                 "when-shown Consent tap Consent\n");
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_NE(r.err.find("UMP Response | Status : Obtained, Message : Consent showed "
                         "successfully"),
              std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find("Personalized Ads : False"), std::string::npos);
    std::ifstream stored(dir / "save" / "consent.json");
    EXPECT_EQ(nlohmann::json::parse(stored)["consent"], true);

    // No script this time: a form asked for again would stay unanswered and show up in the dump.
    auto again = Run(region + "--seconds 3 --log --dump-scene");
    EXPECT_FALSE(Active(nlohmann::json::parse(again.out[0]), "consentForm"));
    EXPECT_NE(again.err.find("Consent has already been gathered or not required."),
              std::string::npos);
}

// A denial on the consent form turns the networks' requests non-personalised (their log
// says so); a region the consent service cannot tell leaves the status Unknown, so the kit
// asks once more and goes on without personalised ads.
TEST_F(StartupEndToEnd, ConsentDenialAndAnUnknownRegionAsTheNetworksSeeThem) {
    struct Case {
        std::vector<std::string> sets;
        // Text the log must contain, and text it must not contain anywhere.
        std::vector<std::string> in_log, not_in_log;
    };
    // Ends the request lines expected after a denial; the other two cases check that it appears
    // nowhere.
    const std::string denied = " non-personalised (consent denied)";
    const Case cases[] = {
        {{"consent.region=\"required\"", "consent.viewer=\"doNotConsent\""},
         {"[Sandbox AdMob] request Rewarded ca-app-pub-7391846020561837/1500000001" + denied,
          "[Sandbox MAX] request Rewarded 1b2c3d4e5f6a7b8c" + denied},
         {}},
        {{"consent.region=\"required\"", "consent.viewer=\"consent\""},
         {"[Sandbox AdMob] request Rewarded"},
         {denied}},
        {{"consent.region=\"unknown\""},
         {"UMP Response | Status : Unknown", "Retry UMP Response | Status : Unknown",
          "Personalized Ads : False", "[Sandbox AdMob] request Rewarded"},
         {denied}},
    };
    for (const Case& c : cases) {
        // Without this, the consent answer stored by one case would carry over into the next. The
        // policy's answer goes with it, so it is set again on the command line.
        std::filesystem::remove_all(dir / "save");
        std::string args = "--set-pref accept=int:1 --seconds 10 --log";
        for (const std::string& set : c.sets) args += " --sandbox-set '" + set + "'";
        const auto r = Run(args);
        ASSERT_EQ(r.code, 0) << r.err;
        for (const std::string& line : c.in_log)
            EXPECT_NE(r.err.find(line), std::string::npos) << args << ": " << line;
        for (const std::string& line : c.not_in_log)
            EXPECT_EQ(r.err.find(line), std::string::npos) << args << ": " << line;
    }
}

TEST_F(StartupEndToEnd, TheBotAcceptsConsentsAndPlays) {
    auto r = Run("--autoplay --seconds 40 --sandbox-set 'consent.region=\"required\"'");
    ASSERT_EQ(r.code, 0) << r.err;
    ASSERT_FALSE(r.out.empty());
    // Only the start of the line is fixed, so any ending of level 1 will do.
    EXPECT_EQ(r.out[0].rfind("level 1 (stage 1): ", 0), 0u) << r.out[0];
}

TEST_F(StartupEndToEnd, ThreeFingersOnTheFirstLaunchTurnOnDebugModeAndQuit) {
    // Three fingers go down at 0.5, lift at 2 and go down again at 3.
    auto r = Run("--seconds 9 --dump-prefs", "at 0.5 fingers 3\nat 2 fingers 0\nat 3 fingers 3\n");
    ASSERT_EQ(r.code, 0) << r.err;
    const auto prefs = nlohmann::json::parse(r.out.back());
    EXPECT_EQ(prefs["DevMode"], 1);
    EXPECT_EQ(prefs["FirstTimeHack"], 1);
    EXPECT_EQ(r.err.find("toast: Debug Mode Enabled"), std::string::npos) << "log is off";

    // Same save directory, so DevMode is already 1 when the gesture comes, and this time it sets
    // RemoveAds.
    auto later = Run("--seconds 5 --dump-prefs", "at 0.5 fingers 3\n");
    EXPECT_EQ(nlohmann::json::parse(later.out.back())["RemoveAds"], 1) << "now in debug mode";
}

TEST_F(StartupEndToEnd, ComingBackToTheGameShowsAnAppOpenAdOnceTheKitRuns) {
    // Away from second 8 to second 10, which leaves 4 of the 14 seconds for the ad to show. The
    // policy is accepted beforehand so that it does not hold up the start.
    auto r = Run("--set-pref accept=int:1 --seconds 14 --log", "at 8 background 2\n");
    ASSERT_EQ(r.code, 0) << r.err;
    const auto shown = r.err.find("[Sandbox AdMob] show App open");
    ASSERT_NE(shown, std::string::npos) << r.err;
    // Searching on from just past the first match proves that the ad was shown exactly once.
    EXPECT_EQ(r.err.find("[Sandbox AdMob] show App open", shown + 1), std::string::npos)
        << "its own close is a return too, within its timer";
}

// The whole way a new player takes, with the sandbox's default fill: accept the policy,
// play level 1, leave for 2 s and come back to an app-open ad, close it, and decline the
// reward. No MREC comes back with the banners, and "No, thanks" pays and offers NEXT.
TEST_F(StartupEndToEnd, AfterAnAppOpenAdTheRunnerShowsNoMrecAndNoThanksWorks) {
    // The app-open ad is left for the script to close. That tap is timed with after-real, so it
    // comes even if game time stands still under the ad.
    auto r =
        Run("--seconds 40 --log --dump-scene --dump-prefs --sandbox-set "
            "'viewer.appOpen=\"script\"'",
            "when-shown ConsentAccepted\nafter 0.5 tap ConsentAccepted\n"
            "when-shown TapToPlay\nafter 1 tap TapToPlay\nafter 0.3 down 270 820\n"
            "when-shown winScreen\nafter 0.1 up\n"
            "when-shown MoThanks\nafter 0.5 background 2\n"
            "when-shown sandboxFullScreen\nafter-real 1 tap CloseAd\n"
            "after 1 tap MoThanks\n"
            "when-shown NextLevel\nafter 0.5 tap NextLevel\n");
    ASSERT_EQ(r.code, 0) << r.err;
    ASSERT_EQ(r.out.size(), 2u);
    EXPECT_NE(r.err.find("[Sandbox AdMob] close App open"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("[Sandbox AdMob] request MREC"), std::string::npos)
        << "no MREC anywhere in the runner";
    const auto scene = nlohmann::json::parse(r.out[0]);
    EXPECT_FALSE(Active(scene, "sandboxMrec"));
    EXPECT_TRUE(Active(scene, "startScreen")) << "declined, then NEXT: the next level's start panel";
    const auto prefs = nlohmann::json::parse(r.out[1]);
    EXPECT_EQ(prefs["Cash"], 500) << "the plain reward of \"No, thanks\"";
    EXPECT_EQ(prefs["Level"], 1);
}

TEST_F(StartupEndToEnd, TheKitSplashLeadsToTheTestPanelWhoseRewardedButtonPays) {
    auto r = Run("--scene KitSplash --seconds 25 --dump-scene",
                 "when-shown Accept\nafter 0.3 tap Accept\n"
                 "when-shown ShowRewarded\nafter 3 tap ShowRewarded\n");
    ASSERT_EQ(r.code, 0) << r.err;
    const auto scene = nlohmann::json::parse(r.out[0]);
    const auto* counter = Node(scene, "RewardCounter");
    // Must stop the test here, since the next line reads through the pointer.
    ASSERT_NE(counter, nullptr);
    EXPECT_EQ((*counter)["text"], "Reward Count : 1");
}

TEST_F(StartupEndToEnd, BadKitSandboxSettingsAreOneLineAndExitCodeTwo) {
    for (const char* bad :
         {"consent.viewer=\"maybe\"", "remoteConfig.fetch=\"later\"", "firebase.dependencies=3"}) {
        // One frame is enough: a setting wrongly accepted would end the run quickly with another
        // exit code.
        auto r = Run(std::string("--frames 1 --sandbox-set '") + bad + "'");
        EXPECT_EQ(r.code, 2) << bad;
        // Exactly one line break means one message, with no usage text or log around it.
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    }
}

}  // namespace
