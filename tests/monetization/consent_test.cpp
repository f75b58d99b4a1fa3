// Consent: both kinds of region, the form and the game standing still behind it, the
// errors, one gathering at a time, the stored answer, and the privacy options button.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "kit_fixture.h"
#include "monetization/consent_preferences.h"
#include "services/sandbox_settings.h"

namespace {

using services::ConsentStatus;

// Drives ConsentManager::GatherConsent against a simulated consent service and checks what comes
// back: the callback's status, message and thread, the IsFetching flag, the time scale and the
// privacy options panel. Gather starts a gathering and records its callback in an Answer; time
// then has to pass before the service answers or puts up its form. The region or the failure is
// chosen by settings passed to a fixture constructor or to restart_services. Where a form appears,
// a test calls AnswerForm and runs frames before it expects the callback.
services::SandboxSettings Sandbox(std::initializer_list<const char*> assignments) {
    services::SandboxSettings s;
    std::string error;
    for (const char* a : assignments) EXPECT_TRUE(s.set(a, error)) << error;
    return s;
}

// Filled in by the callback through a reference, so it must outlive the gathering. calls tells a
// missing callback from a repeated one.
struct Answer {
    int calls = 0;
    ConsentStatus status = ConsentStatus::Unknown;
    std::string message;
    bool on_main_thread = true;
};

class ConsentTest : public kit_testing::KitTest {
  protected:
    explicit ConsentTest(services::SandboxSettings s = {}) : KitTest(std::move(s)) {
        ThreadDispatcher::Initialize();
        frames(1);
    }
    // Returns what GatherConsent returns: true when this call started a gathering, false when
    // another is already running. The caller's thread id is captured by value, so the callback can
    // compare it with whichever thread it runs on.
    bool Gather(Answer& answer, bool debug = false) {
        const auto main = std::this_thread::get_id();
        return ConsentManager::GatherConsent(
            debug, false, [&answer, main](ConsentStatus status, std::string message) {
                ++answer.calls;
                answer.status = status;
                answer.message = std::move(message);
                answer.on_main_thread = std::this_thread::get_id() == main;
            });
    }
    void WaitSeconds(double s) { run_for(float(s)); }
};

class RequiredRegionTest : public ConsentTest {
  protected:
    // The inner quotes belong to the assignment, which reads consent.region="required".
    RequiredRegionTest() : ConsentTest(Sandbox({"consent.region=\"required\""})) {}
};

TEST_F(ConsentTest, OutsideTheRegionsThatNeedItConsentIsNotRequired) {
    Answer answer;
    EXPECT_TRUE(Gather(answer));
    // The flag is already set when GatherConsent returns, before the service has answered.
    EXPECT_TRUE(ConsentManager::IsFetching.load());
    EXPECT_TRUE(ConsentManager::ConsentStillRequired());
    WaitSeconds(0.5);
    EXPECT_EQ(answer.calls, 1);
    EXPECT_EQ(answer.status, ConsentStatus::NotRequired);
    EXPECT_EQ(answer.message, "Consent has already been gathered or not required.");
    // on_main_thread starts as true, so this would also fail if the callback had not run.
    EXPECT_FALSE(answer.on_main_thread) << "the consent service answers on its own thread";
    EXPECT_TRUE(ConsentManager::CanShowPersonalizedAds());
    EXPECT_FALSE(ConsentManager::IsFetching.load());
    EXPECT_FALSE(svc().consent().FormOnScreen());
}

TEST_F(RequiredRegionTest, TheFormStopsTheGameUntilItIsAnsweredAndTheAnswerIsKept) {
    Answer answer;
    Gather(answer);
    WaitSeconds(0.6);  // update 0.3 s, form load 0.2 s, then the drain
    // The wait of 0.6 s is 0.1 s longer than the 0.3 s and 0.2 s steps together. The rest of the
    // test needs a form to answer, hence ASSERT.
    ASSERT_TRUE(svc().consent().FormOnScreen());
    EXPECT_EQ(eng().time.time_scale, 0.0f);
    const double game_time = eng().time.time;
    // With a time scale of 0 these frames add nothing to game time, so the exact comparison of
    // doubles holds.
    frames(30);
    EXPECT_EQ(eng().time.time, game_time) << "the game stands still behind the form";
    EXPECT_EQ(answer.calls, 0);

    svc().consent().AnswerForm(false);  // "Do not consent" is an answer too
    frames(2);
    EXPECT_EQ(eng().time.time_scale, 1.0f);
    EXPECT_EQ(answer.calls, 1);
    EXPECT_EQ(answer.message, "Consent showed successfully");
    EXPECT_EQ(answer.status, ConsentStatus::Obtained);
    // Obtained says that the player answered, not what the answer was; the refusal shows only
    // here.
    EXPECT_FALSE(ConsentManager::CanShowPersonalizedAds());
    EXPECT_FALSE(ConsentManager::IsFetching.load());

    // A restart reads the answer from the service's own file, not from the game's store.
    EXPECT_FALSE(eng().prefs().has("consent"));
    // The restart has to name the region again. With the default settings consent would not be
    // required, and the test would no longer show that the stored answer keeps the form away.
    restart_services(Sandbox({"consent.region=\"required\""}));
    // The fixture constructor did this for the first service only; the new one must be pointed at
    // the same directory to find the earlier answer.
    svc().consent().SetStorageDir(save_dir());
    EXPECT_EQ(ConsentManager::Status(), ConsentStatus::Obtained);
    Answer again;
    Gather(again);
    WaitSeconds(0.5);
    EXPECT_EQ(again.message, "Consent has already been gathered or not required.");
    EXPECT_FALSE(svc().consent().FormOnScreen());
}

TEST_F(RequiredRegionTest, TwoGatheringsAtOnceReachTheServiceOnce) {
    Answer first, second;
    EXPECT_TRUE(Gather(first));
    // The refused call reports itself only through this return value; its callback is not kept for
    // later, so second.calls is still 0 after the first gathering ends.
    EXPECT_FALSE(Gather(second));
    EXPECT_EQ(svc().consent().Requests().size(), 1u);
    WaitSeconds(0.6);
    svc().consent().AnswerForm(true);
    frames(2);
    EXPECT_EQ(first.calls, 1);
    EXPECT_EQ(second.calls, 0);
}

TEST_F(ConsentTest, DebugConsentSendsTheTestDevicesAndTheRealRegion) {
    Answer answer;
    Gather(answer, true);
    const auto requests = svc().consent().Requests();
    ASSERT_EQ(requests.size(), 1u);
    // Guards the dereferences below.
    ASSERT_TRUE(requests[0].ConsentDebugSettings);
    EXPECT_EQ(requests[0].ConsentDebugSettings->DebugGeography, services::DebugGeography::Disabled);
    EXPECT_EQ(requests[0].ConsentDebugSettings->TestDeviceHashedIds,
              (std::vector<std::string>{"SIMULATOR", ConsentManager::TestDeviceId}));
    EXPECT_EQ(ConsentManager::TestDeviceId.size(), 32u);
}

// Every failure reaches the caller as the status and a message, and clears the flag.
struct FailureCase {
    // Assignments for the sandbox. Being offline is a separate flag because it is set on the
    // engine's device, not through these settings.
    std::vector<const char*> settings;
    bool offline;
    std::string message;
};

class ConsentFailureTest : public ::testing::WithParamInterface<FailureCase>, public ConsentTest {
  protected:
    // GetParam can be used this early because googletest sets the parameter before it constructs
    // the fixture.
    ConsentFailureTest() : ConsentTest(Sandbox(GetParam().settings)) {}
    // Static, so it can run before the base class is constructed. Inside this class it hides the
    // namespace's Sandbox, whose initializer_list parameter can't take a vector.
    static services::SandboxSettings Sandbox(const std::vector<const char*>& a) {
        services::SandboxSettings s;
        std::string error;
        for (const char* x : a) EXPECT_TRUE(s.set(x, error)) << error;
        return s;
    }
};

TEST_P(ConsentFailureTest, ReachesTheCallerAndEndsTheGathering) {
    // The device must be offline before Gather, since the update is requested there.
    if (GetParam().offline) eng().device.set_internet_reachable(false);
    frames(1);
    Answer answer;
    Gather(answer);
    WaitSeconds(1.0);
    EXPECT_EQ(answer.calls, 1);
    EXPECT_EQ(answer.message, GetParam().message);
    EXPECT_FALSE(ConsentManager::IsFetching.load());
    // A failed load or show must not leave the game stopped.
    EXPECT_EQ(eng().time.time_scale, 1.0f);
}

// Ordered by how far the gathering gets: update, load, show. The last two need the required
// region, because elsewhere it ends as NotRequired without a form.
INSTANTIATE_TEST_SUITE_P(
    Cases, ConsentFailureTest,
    ::testing::Values(
        FailureCase{{"consent.update=\"error\""}, false, "Internal error"},
        FailureCase{
            {}, true, "Network error: the consent information could not be updated while offline"},
        FailureCase{{"consent.region=\"required\"", "consent.formLoad=\"error\""},
                    false,
                    "Failed to load consent form with error: Form unavailable"},
        FailureCase{{"consent.region=\"required\"", "consent.formShow=\"error\""},
                    false,
                    "Failed to show consent form with error: The consent form could not be "
                    "shown"}));

TEST_F(ConsentTest, AnUpdateThatNeverAnswersKeepsTheGatheringOpen) {
    restart_services(Sandbox({"consent.update=\"noAnswer\""}));
    Answer answer;
    Gather(answer);
    // Far longer than the usual 0.3 s update, so a timeout within 5 s would show up here. The flag
    // left set is cleared by reset_kit_state when the fixture is destroyed.
    WaitSeconds(5);
    EXPECT_EQ(answer.calls, 0);
    EXPECT_TRUE(ConsentManager::IsFetching.load());
}

//------------------------------------------------------------------------------------------
// The privacy options button
//------------------------------------------------------------------------------------------
class PrivacyOptionsTest : public RequiredRegionTest {
  protected:
    PrivacyOptionsTest() {
        engine::GameObject& o = world().create("settings");
        button = &world().create("OpenSettings", &o);
        panel = &world().create("LoadingPanel", &o);
        panel->set_active(false);
        prefs = &o.add_component<ConsentPreferences>();
        // Both references are assigned before the frame below, so code the component runs in its
        // first frame already finds them.
        prefs->SettingsBtn = *button;
        prefs->LoadingPanel = *panel;
        frames(1);
    }
    engine::GameObject* button = nullptr;
    engine::GameObject* panel = nullptr;
    ConsentPreferences* prefs = nullptr;
};

TEST_F(PrivacyOptionsTest, ButtonShowsOnceConsentIsObtainedAndAsksAgainFromAFreshState) {
    EXPECT_FALSE(button->active_self()) << "nothing obtained yet";
    Answer answer;
    Gather(answer);
    WaitSeconds(0.6);
    svc().consent().AnswerForm(true);
    frames(2);
    prefs->ShowButton();
    EXPECT_TRUE(button->active_self());

    prefs->OpenSettings();
    EXPECT_TRUE(panel->active_self());
    // The old answer is dropped as soon as the button is pressed. Otherwise the new gathering
    // would end as already gathered, as it does after a restart, and no form would appear.
    EXPECT_EQ(ConsentManager::Status(), ConsentStatus::Unknown) << "reset first";
    WaitSeconds(0.6);
    EXPECT_TRUE(svc().consent().FormOnScreen()) << "the form comes back where it is required";
    svc().consent().AnswerForm(false);
    frames(2);
    EXPECT_FALSE(panel->active_self());
    EXPECT_TRUE(button->active_self());
}

TEST_F(PrivacyOptionsTest, PressedWhileAGatheringRunsItLeavesNoPanelWaitingForever) {
    Answer answer;
    Gather(answer);
    prefs->OpenSettings();
    // OpenSettings can't start a second gathering here, so no callback of its own would come to
    // hide the panel; it must therefore not stay up.
    EXPECT_FALSE(panel->active_self());
    EXPECT_EQ(svc().consent().Requests().size(), 1u) << "the running gathering is left alone";
    WaitSeconds(0.6);
    svc().consent().AnswerForm(true);
    frames(2);
    EXPECT_EQ(answer.calls, 1);
    EXPECT_FALSE(panel->active_self());
}

}  // namespace
