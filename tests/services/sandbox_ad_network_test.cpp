// The sandbox ad networks on their own: fills and errors as the settings say, the show
// timeline and the viewer, expiry, banner refresh, MAX's loads in flight and its revenue
// information, and repeatable draws under one seed. The test is the driver: it steps the
// clock and reads what the callbacks (on the networks' threads) recorded.
#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "services/sandbox_admob.h"
#include "services/sandbox_max.h"
#include "services/services.h"

namespace {

using namespace services;
namespace adm = services::admob;

// Callbacks land on the networks' threads; the test reads them after each step.
struct Record {
    std::mutex mutex;
    std::vector<std::string> events;
    // Stays true only while every add comes from a thread other than the one that built the
    // record. It is also true when nothing was recorded, so it means something only beside a check
    // of the events.
    bool off_main = true;
    std::thread::id main = std::this_thread::get_id();
    void add(const std::string& e) {
        std::lock_guard lock(mutex);
        events.push_back(e);
        off_main = off_main && std::this_thread::get_id() != main;
    }
    // Returns the events and empties the list under one lock, so each check sees only what
    // happened since the previous take.
    std::vector<std::string> take() {
        std::lock_guard lock(mutex);
        return std::exchange(events, {});
    }
};

// Owns the Services under test and the simulated time. A test calls start with its settings, makes
// requests through the static ad interfaces, and calls run to let the answers arrive.
class SandboxNetworkTest : public ::testing::Test {
  protected:
    void start(const std::vector<std::string>& sets = {}, std::uint64_t seed = 1) {
        SandboxSettings settings;
        std::string error;
        // An ASSERT in a helper leaves only the helper, so after a rejected setting the test body
        // goes on without a new owner.
        for (const auto& s : sets) ASSERT_TRUE(settings.set(s, error)) << error;
        // The old owner must go first. Assigning directly would build the new Services while the
        // old one still existed, and the static ad interfaces work through the current owner.
        owner_.reset();
        owner_ = std::make_unique<Services>(std::move(settings), seed);
    }
    // Advances in steps of 1/60 s, so 0.5 s is 30 steps. The tolerance of 1e-9 keeps rounding from
    // adding a step. Time carries on from the previous call.
    void run(double seconds, bool online = true) {
        for (double end = t_ + seconds; t_ < end - 1e-9;) {
            t_ += 1.0 / 60.0;
            owner_->step(t_, online);
        }
    }
    // Requests an ad and steps 1.5 s for the answer; returns null when the load failed. The
    // callback refers to locals of this function, so the answer has to arrive within that time.
    std::shared_ptr<adm::RewardedAd> load_rewarded(const std::string& unit,
                                                   std::string* error = nullptr) {
        std::shared_ptr<adm::RewardedAd> got;
        std::mutex m;
        adm::RewardedAd::Load(unit, {}, [&](std::shared_ptr<adm::RewardedAd> ad, auto e) {
            std::lock_guard lock(m);
            got = ad;
            if (error && e) *error = e->message;
        });
        // The lock must not be held here: the callback takes it on the network's thread, and a
        // step that waits for the callback would never end.
        run(1.5);
        std::lock_guard lock(m);
        return got;
    }

    std::unique_ptr<Services> owner_;
    // Simulated seconds. start does not set it back, so a second owner in the same test continues
    // from the time already reached.
    double t_ = 0.0;
    Record rec;
};

// The last two rows show the scope of a unit's own settings: a fill rate of 0 for u1 stops u1,
// while the same setting for another unit leaves it filling.
TEST_F(SandboxNetworkTest, DefaultsFillAndTheSettingsChooseTheErrors) {
    struct Case {
        std::vector<std::string> sets;
        bool online;
        const char* error;  // "" = fills
    } cases[] = {
        {{}, true, ""},
        {{"admob.rewarded.fillRate=0"}, true, "No fill."},
        {{"admob.rewarded.fillRate=0", "admob.rewarded.error=\"internal\""},
         true,
         "Internal error."},
        {{"admob.rewarded.fillRate=0", "admob.rewarded.error=\"invalidRequest\""},
         true,
         "Invalid request."},
        {{}, false, "Network error."},  // offline
        {{"admob.units.u1.fillRate=0"}, true, "No fill."},
        {{"admob.units.other.fillRate=0"}, true, ""},
    };
    for (const Case& c : cases) {
        start(c.sets);
        // The connection state is set before the request, because the first step comes only after
        // Load.
        owner_->set_online(c.online);
        std::shared_ptr<adm::RewardedAd> got;
        std::string error;
        adm::RewardedAd::Load("u1", {}, [&](std::shared_ptr<adm::RewardedAd> ad, auto e) {
            got = ad;
            if (e) error = e->message;
        });
        // Ninety steps of 1/60 s make 1.5 s, the same wait as in load_rewarded.
        for (int i = 0; i < 90; ++i) owner_->step((t_ += 1.0 / 60.0), c.online);
        EXPECT_EQ(error, c.error) << c.sets.size();
        // An answer carries either an ad or an error, so an ad is expected exactly in the rows
        // without an error text.
        EXPECT_EQ(got != nullptr, std::string(c.error).empty());
    }
}

// A request that is in flight when the connection drops fails with the network's own error,
// even when the device is back online by the time the answer is due; the next one fills.
TEST_F(SandboxNetworkTest, GoingOfflineFailsTheRequestsInFlightWithTheNetworksError) {
    // Both answers are due 1 s after the request. The connection is down only from 0.3 s to 0.5 s,
    // so it is back well before then.
    start({"admob.rewarded.loadDelay=1", "max.interstitial.loadDelay=1"});
    adm::RewardedAd::Load(
        "r", {}, [&](auto ad, auto e) { rec.add(ad ? "AdMob fill" : "AdMob " + e->message); });
    max::MaxSdk::Events().Interstitial.OnAdLoadFailedEvent.Subscribe(
        [&](const std::string&, const max::ErrorInfo& e) {
            rec.add("MAX " + std::to_string(e.Code));
        });
    max::MaxSdk::Events().Interstitial.OnAdLoadedEvent.Subscribe(
        [&](const std::string&, const max::AdInfo&) { rec.add("MAX fill"); });
    max::MaxSdk::LoadInterstitial("m");
    run(0.3);
    run(0.2, false);  // the connection drops for a moment
    run(1.0);
    auto answers = rec.take();
    // The order between the two networks is not what is tested, so the answers are sorted before
    // comparing.
    std::sort(answers.begin(), answers.end());
    EXPECT_EQ(answers, (std::vector<std::string>{"AdMob Network error.", "MAX -1000"}));
    // The failed request no longer counts as in flight, so this load is accepted.
    max::MaxSdk::LoadInterstitial("m");
    run(1.5);
    EXPECT_EQ(rec.take(), std::vector<std::string>{"MAX fill"}) << "back online: it fills";
}

TEST_F(SandboxNetworkTest, ASequenceIsUsedUpFirstThenTheFillRateApplies) {
    // A fill rate of 0 separates the two sources: the third load can fill only through the
    // sequence, and the fourth, with the sequence used up, gets no fill.
    start({R"(admob.interstitial.sequence=["noFill","network","fill"])",
           "admob.interstitial.fillRate=0"});
    std::vector<std::string> seen;
    for (int i = 0; i < 4; ++i) {
        adm::InterstitialAd::Load(
            "i", {}, [&](auto ad, auto e) { seen.push_back(ad ? "fill" : e->message); });
        run(1.0);
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"No fill.", "Network error.", "fill", "No fill."}));
}

TEST_F(SandboxNetworkTest, RewardedShowRunsItsTimelineOnTheNetworksThreadAndPaysAtTheEnd) {
    // Times from Show: opened, impression and paid by 0.1 s, nothing more by 2.6 s, the reward at
    // 3 s (seen at 3.2 s), and closed at 3.5 s (seen at 3.7 s).
    start({"viewer.rewarded=\"watch\"", "admob.rewarded.duration=3"});
    auto ad = load_rewarded("r");
    ASSERT_TRUE(ad);
    EXPECT_TRUE(ad->CanShowAd());
    ad->OnAdFullScreenContentOpened([&] { rec.add("opened"); });
    ad->OnAdImpressionRecorded([&] { rec.add("impression"); });
    ad->OnAdPaid([&](const adm::AdValue& v) {
        // The amount is in millionths of the currency unit, so 12500 stands for 0.0125 USD.
        rec.add("paid " + std::to_string(v.micros) + " " + v.currency);
    });
    ad->OnAdFullScreenContentClosed([&] { rec.add("closed"); });
    ad->Show([&](const adm::Reward&) { rec.add("reward"); });
    // Both checks come before any step: Show itself uses up the ad and takes the screen, ahead of
    // the opened callback.
    EXPECT_FALSE(ad->CanShowAd()) << "a shown ad is used up";
    EXPECT_TRUE(owner_->admob().core().full_screen_up());
    run(0.1);
    EXPECT_EQ(rec.take(), (std::vector<std::string>{"opened", "impression", "paid 12500 USD"}));
    run(2.5);
    EXPECT_TRUE(rec.take().empty());
    run(0.6);
    EXPECT_EQ(rec.take(), (std::vector<std::string>{"reward"}));
    run(0.5);  // the viewer closes half a second after the end
    EXPECT_EQ(rec.take(), (std::vector<std::string>{"closed"}));
    EXPECT_FALSE(owner_->admob().core().full_screen_up());
    EXPECT_TRUE(rec.off_main);
}

TEST_F(SandboxNetworkTest, ClosedEarlyARewardedAdGrantsNothingAndTheCloseButtonWaitsItsTurn) {
    // The close button works from 1 s on. The request at 0.5 s is refused and the one at 1.1 s is
    // accepted.
    start({"viewer.rewarded=\"script\"", "admob.rewarded.skipAfter=1"});
    auto ad = load_rewarded("r");
    ASSERT_TRUE(ad);
    ad->OnAdFullScreenContentClosed([&] { rec.add("closed"); });
    ad->Show([&](const adm::Reward&) { rec.add("reward"); });
    run(0.5);
    EXPECT_FALSE(owner_->admob().core().request_close()) << "not yet skippable";
    run(0.6);
    EXPECT_TRUE(owner_->admob().core().request_close());
    // Runs on well past the close, so that a reward arriving late would be caught too.
    run(10.0);
    EXPECT_EQ(rec.take(), (std::vector<std::string>{"closed"}));
}

TEST_F(SandboxNetworkTest, ExpiredAdsCannotBeShownAndAShowFailureReportsInsteadOfOpening) {
    // The expiry counts from the fill, not from the request. The ad was requested 1.5 s before the
    // helper returned, so it can still be shown 5.5 s after the request and no longer at 6.6 s.
    start({"admob.rewarded.expiry=5", "max.interstitial.showFailure=true"});
    auto ad = load_rewarded("r");
    ASSERT_TRUE(ad);
    run(4.0);
    EXPECT_TRUE(ad->CanShowAd());
    run(1.1);
    EXPECT_FALSE(ad->CanShowAd());

    max::MaxSdk::Events().Interstitial.OnAdDisplayFailedEvent.Subscribe(
        [&](const std::string& unit, const max::ErrorInfo&, const max::AdInfo&) {
            rec.add("failed " + unit);
        });
    // Subscribed only to show that it stays silent: a failed show must not also report the ad as
    // displayed.
    max::MaxSdk::Events().Interstitial.OnAdDisplayedEvent.Subscribe(
        [&](const std::string&, const max::AdInfo&) { rec.add("displayed"); });
    max::MaxSdk::LoadInterstitial("m");
    run(1.0);
    // Without a ready ad the show could fail for that reason, and the showFailure setting would
    // not be tested.
    ASSERT_TRUE(max::MaxSdk::IsInterstitialReady("m"));
    max::MaxSdk::ShowInterstitial("m");
    run(0.1);
    EXPECT_EQ(rec.take(), (std::vector<std::string>{"failed m"}));
    EXPECT_FALSE(owner_->max().core().full_screen_up());
}

TEST_F(SandboxNetworkTest, BannersShowOnLoadRefreshOnTheirOwnAndRaiseLoadedEachTime) {
    // The sequence covers the first load and two refreshes: a fill, a refresh that fails, and a
    // fill that arrives while the view is hidden.
    start({"admob.banner.refresh=10", R"(admob.banner.sequence=["fill","noFill","fill"])"});
    adm::BannerView view("b", adm::AdSize::Adaptive(adm::AdSize::FullWidth), adm::AdPosition::Top);
    view.OnBannerAdLoaded([&] { rec.add("loaded"); });
    view.OnBannerAdLoadFailed([&](const adm::LoadAdError& e) { rec.add("failed " + e.message); });
    view.OnAdPaid([&](const adm::AdValue&) { rec.add("paid"); });
    view.LoadAd({});
    run(1.0);
    EXPECT_EQ(rec.take(), (std::vector<std::string>{"loaded", "paid"}));
    ASSERT_EQ(owner_->admob().core().screen().banners.size(), 1u);
    // Position 0 is the top, as asked for when the view was made.
    EXPECT_EQ(owner_->admob().core().screen().banners[0].position, 0);
    run(10.0);
    EXPECT_EQ(rec.take(), (std::vector<std::string>{"failed No fill."}));
    EXPECT_EQ(owner_->admob().core().screen().banners.size(), 1u) << "the old ad stays";
    // Takes effect without a step: the banner is gone from the screen at once, while its refreshes
    // go on.
    view.Hide();
    EXPECT_TRUE(owner_->admob().core().screen().banners.empty());
    run(10.6);  // the next refresh starts 10 s after the last answer
    EXPECT_EQ(rec.take(), (std::vector<std::string>{"loaded"})) << "hidden: no impression";
    view.Destroy();
    // Thirty seconds would hold several refreshes at 10 s each, so a timer that survived Destroy
    // would show up.
    run(30.0);
    EXPECT_TRUE(rec.take().empty()) << "a destroyed view is quiet";
}

TEST_F(SandboxNetworkTest, MaxIgnoresALoadInFlightAndItsRevenueInfoMayLackTheWaterfall) {
    start({"max.rewarded.waterfall=\"\"", "max.rewarded.networkName=\"Google AdMob\""});
    auto& ev = max::MaxSdk::Events().Rewarded;
    ev.OnAdLoadedEvent.Subscribe(
        [&](const std::string& u, const max::AdInfo&) { rec.add("loaded " + u); });
    ev.OnAdRevenuePaidEvent.Subscribe([&](const std::string&, const max::AdInfo& i) {
        // The waterfall can be absent from the revenue information, so the handler tests it before
        // relying on it.
        rec.add("revenue " + i.NetworkName + (i.Waterfall ? " waterfall" : " no waterfall"));
    });
    ev.OnAdReceivedRewardEvent.Subscribe(
        [&](const std::string&, const max::Reward&, const max::AdInfo&) { rec.add("reward"); });
    ev.OnAdHiddenEvent.Subscribe(
        [&](const std::string&, const max::AdInfo&) { rec.add("hidden"); });
    max::MaxSdk::LoadRewardedAd("r");
    max::MaxSdk::LoadRewardedAd("r");  // in flight: ignored
    run(1.5);
    // Two load calls give a single loaded event, which shows that the second was dropped rather
    // than queued.
    EXPECT_EQ(rec.take(), (std::vector<std::string>{"loaded r"}));
    max::MaxSdk::ShowRewardedAd("r");
    run(10.0);
    // The order matters here: revenue first, then the reward, and hidden last.
    EXPECT_EQ(rec.take(),
              (std::vector<std::string>{"revenue Google AdMob no waterfall", "reward", "hidden"}));
    // The shown ad is used up, and no other is loaded by itself.
    EXPECT_FALSE(max::MaxSdk::IsRewardedAdReady("r"));
}

TEST_F(SandboxNetworkTest, TheSameSeedDrawsTheSameFillsAndAnotherSeedOthers) {
    // Every call builds a new owner, so the draws begin again from the seed. Simulated time does
    // not restart, so equal results also show that the draws do not depend on it.
    auto draws = [&](std::uint64_t seed) {
        start({"admob.interstitial.fillRate=0.5", "admob.interstitial.loadDelay=0"}, seed);
        std::string out;
        for (int i = 0; i < 24; ++i) {
            adm::InterstitialAd::Load("i", {}, [&](auto ad, auto) { out += ad ? '1' : '0'; });
            // With no load delay a single step is enough for the answer, giving one character per
            // request; the size check confirms it.
            run(1.0 / 60.0);
        }
        return out;
    };
    const std::string a = draws(7);
    EXPECT_EQ(a.size(), 24u);
    EXPECT_EQ(draws(7), a);
    // Two unrelated rows of 24 even draws would agree about once in 16.8 million, and with fixed
    // seeds the outcome is the same on every run.
    EXPECT_NE(draws(8), a);
    // Both outcomes must occur, or a network that ignored the fill rate could pass the comparison
    // of equal seeds.
    EXPECT_NE(a.find('0'), std::string::npos);
    EXPECT_NE(a.find('1'), std::string::npos);
}

TEST_F(SandboxNetworkTest, WithoutAnOwnerNothingAnswersAndOldAdsDoNothing) {
    start();
    auto ad = load_rewarded("r");
    ASSERT_TRUE(ad);
    // The test's shared pointer keeps the ad alive after its owner is gone, so the calls below are
    // made on a valid object.
    owner_.reset();
    EXPECT_FALSE(ad->CanShowAd());
    ad->Show(nullptr);  // no owner: nothing happens, nothing crashes
    int answers = 0;
    adm::RewardedAd::Load("r", {}, [&](auto, auto) { ++answers; });
    adm::MobileAds::Initialize([&] { ++answers; });
    max::MaxSdk::LoadInterstitial("m");
    EXPECT_FALSE(max::MaxSdk::IsInterstitialReady("m"));
    // The counter rises for any answer, an error included, so zero means that neither callback was
    // called at all.
    EXPECT_EQ(answers, 0);
}

}  // namespace
