// The two ad adapters on the sandbox networks, behind the real facade: id walking and its
// end, empty ids, the shared banner record, rewards through watched and skipped ads, the
// app-open cycle, and MAX's back-off in game time.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <variant>
#include <vector>

#include "foundation/saved_keys.h"
#include "kit_fixture.h"
#include "monetization/ad_network_admob.h"
#include "monetization/ad_network_applovin.h"
#include "services/sandbox_admob.h"
#include "services/sandbox_max.h"

namespace {

using kit_testing::KitTest;

// A test has to call build() first: ads, admob and max are null until then, and a second build
// replaces them. The lines vector and line_times grow together in the log sink, so one index
// serves both.
class AdaptersTest : public KitTest {
  protected:
    // Fresh services with these settings, then the facade with both real adapters.
    AdsManager& build(const std::vector<std::string>& sets = {},
                      const std::function<void(AdsManager&)>& configure = {}) {
        if (ads) start_engine();  // a second build in one test starts from a fresh engine
        // Counts after a second build start from zero, so its expectations do not include requests
        // from the first half of the test.
        lines.clear();
        line_times.clear();
        services::SandboxSettings settings;
        std::string error;
        for (const auto& s : sets) EXPECT_TRUE(settings.set(s, error)) << error;
        restart_services(std::move(settings));
        // The sink is attached after the restart and before the adapters exist, so it belongs to
        // the new services and catches the first requests too.
        svc().set_log_sink([this](std::string_view line) {
            lines.push_back(std::string(line));
            // Game time, not wall time, so that times_of can measure the back-off in the same
            // clock that drives it.
            line_times.push_back(eng().time.time);
        });
        engine::GameObject& o = world().create("AdsManager");
        admob = &o.add_component<AdNetworkAdmob>();
        max = &o.add_component<AdNetworkAppLovin>();
        ads = &o.add_component<AdsManager>();
        ads->BannerIDs = {"ban-a", "ban-b"};
        ads->MrecIDs = {"mrec-a"};
        ads->InterstitialIDs = {"int-a", "int-b"};
        ads->RewardedIDs = {"rew-a"};
        ads->AppOpenIDs = {"open-a"};
        ads->CollapsibleID = "coll";
        ads->MaxInterstitial = "max-int";
        ads->MaxRewarded = "max-rew";
        // Runs after the default ids and before the first frame and the network start, so a test's
        // changes are in place when the adapters first read their ids.
        if (configure) configure(*ads);
        frames(1);
        ads->Initialize_AdNetworks();  // what the accepted policy does
        // Bounded at 600 frames: a network that does not start gives a failed expectation below
        // instead of an endless loop.
        for (int i = 0; i < 60 * 10 && !(admob->isInitialized && max->isInitialized); ++i)
            frames(1);
        EXPECT_TRUE(admob->isInitialized && max->isInitialized);
        return *ads;
    }
    void seconds(float s) { run_for(s); }
    int count(const std::string& prefix) {
        int n = 0;
        // rfind with position 0 can match just at the start of the line. A short prefix therefore
        // counts several ids: "request Interstitial" takes in both int-a and int-b.
        for (const auto& l : lines) n += l.rfind(prefix, 0) == 0;
        return n;
    }
    // Returns the game times of the matching lines in log order, so the difference of two
    // neighbours is the wait between two requests.
    std::vector<double> times_of(const std::string& prefix) {
        std::vector<double> out;
        for (std::size_t i = 0; i < lines.size(); ++i)
            if (lines[i].rfind(prefix, 0) == 0) out.push_back(line_times[i]);
        return out;
    }

    AdsManager* ads = nullptr;
    AdNetworkAdmob* admob = nullptr;
    AdNetworkAppLovin* max = nullptr;
    std::vector<std::string> lines;
    std::vector<double> line_times;
};

TEST_F(AdaptersTest, BothNetworksStartInTheFirstFrameAndPreloadTheirFullScreenAds) {
    // Nothing here asks for an ad, so the single rewarded and app-open requests counted below come
    // from the start-up alone.
    build();
    seconds(2.0f);
    EXPECT_TRUE(admob->isInitialized);
    EXPECT_TRUE(max->isInitialized);
    EXPECT_EQ(max->InterstitialID, "max-int");
    EXPECT_TRUE(ads->HasRewarded());
    EXPECT_TRUE(ads->HasInterstitial());
    EXPECT_EQ(count("[Sandbox AdMob] request Rewarded rew-a npa=0"), 1);
    EXPECT_EQ(count("[Sandbox AdMob] request App open open-a"), 1);
    EXPECT_EQ(admob->rewardedImp.AdUnit, "rew-a");
}

TEST_F(AdaptersTest, BannerWalksItsIdsAndAfterTheLastIsDestroyed) {
    // The first id gets no fill, so the failed load moves the index from 0 to 1 and requests
    // ban-b. The impression record has to follow, since it names the unit that is on screen.
    build({"admob.units.ban-a.fillRate=0"});
    seconds(1.0f);
    ads->ShowBanner();
    seconds(2.0f);
    EXPECT_EQ(admob->bannerIndex, 1);
    EXPECT_EQ(admob->bannerImp.AdUnit, "ban-b");
    EXPECT_EQ(admob->bannerImp.Index, 1);
    const auto shown = svc().admob().core().screen().banners;
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].unit, "ban-b");

    // Now no banner id fills. Exactly two requests, one per id, show that the walk ends after
    // ban-b instead of going round again; the index returns to 0 and the view is dropped.
    build({"admob.banner.fillRate=0"});
    seconds(1.0f);
    ads->ShowBanner();
    seconds(2.0f);
    EXPECT_EQ(count("[Sandbox AdMob] request Banner"), 2);
    EXPECT_EQ(admob->bannerIndex, 0);
    EXPECT_FALSE(admob->bannerView);
    EXPECT_FALSE(admob->BannerStatus);
}

TEST_F(AdaptersTest, AnEmptyOrShortIdListEndsTheRequestAndChangesNothing) {
    // Two ways to have no id: an empty list, and a list whose one entry is empty. Neither may
    // reach the network as a request.
    build({}, [](AdsManager& a) {
        a.BannerIDs.clear();
        a.RewardedIDs = {""};
    });
    seconds(1.0f);
    ads->ShowBanner();
    // The index is checked against the list before it is used: 5 with a single id makes no
    // request, and the index stays 5 rather than going back to 0.
    admob->bannerIndex = 5;  // past the end of any list
    ads->BannerIDs = {"only"};
    admob->RequestBanner();
    seconds(1.0f);
    EXPECT_EQ(count("[Sandbox AdMob] request Banner"), 0);
    EXPECT_EQ(count("[Sandbox AdMob] request Rewarded"), 0);
    EXPECT_FALSE(admob->bannerView);
    EXPECT_EQ(admob->bannerIndex, 5);
    EXPECT_FALSE(admob->HasRewarded(true));
}

TEST_F(AdaptersTest, InterstitialsWalkTheirIdsThenWaitForTheNextRequest) {
    // Neither network fills, so no loaded ad can stop the walk early: int-a fails, int-b fails,
    // and three seconds bring no third request.
    build({"admob.interstitial.fillRate=0", "max.interstitial.fillRate=0"});
    seconds(3.0f);
    EXPECT_EQ(count("[Sandbox AdMob] request Interstitial int-a"), 1);
    EXPECT_EQ(count("[Sandbox AdMob] request Interstitial int-b"), 1);
    EXPECT_EQ(admob->interIndex, 0) << "past the last id: back to the first, and it stops";
    EXPECT_FALSE(admob->HasInterstitial(false));
    EXPECT_EQ(count("[Sandbox AdMob] request Interstitial"), 2) << "a false query asks nothing";
    // A query with true starts a new walk at the first id. The request is logged within the call,
    // so the count of int-a is already 2 without another frame.
    EXPECT_FALSE(admob->HasInterstitial(true));
    EXPECT_EQ(count("[Sandbox AdMob] request Interstitial int-a"), 2);
}

TEST_F(AdaptersTest, TheCollapsibleBannerRewritesTheSharedRecordUntilTheNextBannerRequest) {
    build();
    seconds(1.0f);
    ads->ShowBanner();
    // Both banner kinds write to the one bannerImp, so it describes the latest request and not
    // necessarily each view that exists. Code that reads it for reporting gets the collapsible's
    // data from here on.
    ads->ShowCollapsibleBanner();
    EXPECT_EQ(admob->bannerImp.Format, AdFormat::Collapsible);
    EXPECT_EQ(admob->bannerImp.AdUnit, "coll");
    EXPECT_EQ(count("[Sandbox AdMob] request Collapsible coll collapsible=bottom"), 1);
    admob->RequestBanner();
    EXPECT_EQ(admob->bannerImp.Format, AdFormat::Banner);
}

TEST_F(AdaptersTest, AWatchedRewardedAdPaysOnceAndASkippedOneKeepsTheRewardPending) {
    build({"max.rewarded.fillRate=0"});  // AdMob serves
    seconds(2.0f);
    int paid = 0;
    // The show is checked at once, then eight seconds cover watching, closing, the reward and the
    // reload.
    ads->ShowRewarded([&] { ++paid; }, "Claim2X");
    EXPECT_TRUE(svc().admob().core().full_screen_up());
    seconds(8.0f);
    EXPECT_EQ(paid, 1);
    // The callback is cleared once it has paid, so a later reward event finds nothing to pay
    // again.
    EXPECT_FALSE(ads->OnRewardComplete);
    EXPECT_EQ(count("[Sandbox AdMob] request Rewarded rew-a"), 2) << "reloaded on close";

    // The inner quotes are part of the setting's text, as for the currency further down; the
    // number settings go without them.
    build({"max.rewarded.fillRate=0", "viewer.rewarded=\"closeEarly\""});
    seconds(2.0f);
    paid = 0;
    ads->ShowRewarded([&] { ++paid; }, "Claim2X");
    seconds(8.0f);
    EXPECT_EQ(paid, 0);
    EXPECT_TRUE(ads->OnRewardComplete) << "left for the next show to replace";
    EXPECT_EQ(count("[Sandbox AdMob] close Rewarded rew-a (early, no reward)"), 1);
}

TEST_F(AdaptersTest, ARewardCarryingInterstitialFromMaxPaysWhenHidden) {
    // With no rewarded ad on either network the facade falls back to an interstitial that carries
    // the reward. Both networks could fill one, so this also fixes the order of choice.
    build({"max.rewarded.fillRate=0", "admob.rewarded.fillRate=0"});
    seconds(2.0f);
    int paid = 0;
    ads->ShowRewarded([&] { ++paid; }, "NoInventory");
    EXPECT_TRUE(svc().max().core().full_screen_up()) << "MAX's interstitial, preferred";
    seconds(8.0f);
    EXPECT_EQ(paid, 1);
    EXPECT_EQ(count("[Sandbox MAX] request Interstitial max-int"), 2) << "reloaded when hidden";
}

TEST_F(AdaptersTest, AppOpenHidesTheBannersWhileUpAndResumesThemOnClose) {
    build();
    seconds(2.0f);
    ads->ShowBanner();
    seconds(1.0f);
    ASSERT_TRUE(admob->appOpenAd);
    // The banners go down within the call, while the showing flag is checked a moment later, after
    // 0.1 s of frames.
    admob->ShowAppOpen();
    EXPECT_FALSE(ads->BannerStatus) << "hidden by HideAllBanners";
    seconds(0.1f);
    EXPECT_TRUE(admob->m_IsShowingAppOpenAd);
    // The second call must not start another show; the count of one "show App open" line at the
    // end proves it.
    admob->ShowAppOpen();  // on screen already: nothing
    seconds(6.0f);
    EXPECT_FALSE(admob->m_IsShowingAppOpenAd);
    EXPECT_TRUE(ads->BannerStatus) << "resumed";
    EXPECT_EQ(count("[Sandbox AdMob] request App open"), 2) << "reloaded";
    EXPECT_EQ(count("[Sandbox AdMob] show App open"), 1);
}

// An app-open ad that expired before its show fails to show: the banners it hid come back,
// and the ad from the next id loads.
TEST_F(AdaptersTest, AnExpiredAppOpenAdThatFailsToShowResumesTheBanners) {
    // The ad expires after 2 s but the test waits 4 s, so the adapter still holds an ad object
    // that can no longer be shown. The second id gives the walk somewhere to go after the failure.
    build({"admob.appOpen.expiry=2"}, [](AdsManager& a) { a.AppOpenIDs = {"open-a", "open-b"}; });
    ads->ShowBanner();
    seconds(4.0f);
    ASSERT_TRUE(admob->appOpenAd);
    ASSERT_TRUE(ads->BannerStatus);
    admob->ShowAppOpen();
    EXPECT_FALSE(ads->BannerStatus) << "hidden for the ad";
    seconds(0.5f);
    EXPECT_FALSE(admob->m_IsShowingAppOpenAd);
    EXPECT_TRUE(ads->BannerStatus) << "resumed after the failed show";
    const auto on_screen = svc().admob().core().screen().banners;
    ASSERT_EQ(on_screen.size(), 1u);
    EXPECT_EQ(on_screen[0].kind, "Banner");
    EXPECT_EQ(count("[Sandbox AdMob] request App open open-b"), 1) << "the next id";
}

TEST_F(AdaptersTest, MaxRetriesFailedLoadsAfterTwoFourAndEightSecondsOfGameTime) {
    // Three failures wait 2, 4 and 8 s. With 0.1 s for each load, the requests are 2.1, 4.1 and
    // 8.1 s apart; the fourth comes about 14.3 s after the first and fits into the 20 s run.
    build({R"(max.interstitial.sequence=["network","network","network","fill"])",
           "max.interstitial.loadDelay=0.1"});
    seconds(20.0f);
    const auto t = times_of("[Sandbox MAX] request Interstitial");
    ASSERT_EQ(t.size(), 4u);
    // Each retry waits 2^attempt s after the failure, which comes 0.1 s after its request.
    EXPECT_NEAR(t[1] - t[0], 2.1, 0.05);
    EXPECT_NEAR(t[2] - t[1], 4.1, 0.05);
    EXPECT_NEAR(t[3] - t[2], 8.1, 0.05);
    EXPECT_EQ(max->interAttempt, 3) << "a success leaves the count until a query finds it ready";
    // The query has a side effect: finding the ad ready resets the attempt count, so the next
    // failure starts again from the shortest wait.
    EXPECT_TRUE(max->HasInterstitial(false));
    EXPECT_EQ(max->interAttempt, 0);
    // The wait is capped: 2^9 would be 512 s, and the result is 64.
    EXPECT_FLOAT_EQ(AdNetworkAppLovin::RetryDelay(9), 64.0f);
}

TEST_F(AdaptersTest, MaxRetriesWaitWhileTheTimeScaleIsZero) {
    build({"max.rewarded.fillRate=0", "max.rewarded.loadDelay=0.1"});
    seconds(1.0f);  // initialized, the first load failed: a retry in 2 s of game time
    const int before = count("[Sandbox MAX] request Rewarded");
    eng().time.time_scale = 0.0f;
    // Frames go on while game time stands still, so a retry counted in frames or real time would
    // show up here as an extra request.
    frames(600);
    EXPECT_EQ(count("[Sandbox MAX] request Rewarded"), before);
    eng().time.time_scale = 1.0f;
    // The pending wait was at most 2 s, so 2.5 s of running time is enough for the retry to be
    // sent.
    seconds(2.5f);
    EXPECT_GT(count("[Sandbox MAX] request Rewarded"), before);
}

}  // namespace

namespace {

std::string ParamText(const services::FirebaseEvent& e, const std::string& name) {
    for (const auto& p : e.parameters)
        if (p.name == name) {
            if (const auto* s = std::get_if<std::string>(&p.value)) return *s;
            return std::to_string(std::get<double>(p.value));
        }
    return "<none>";
}

// The paid, impression and placement events of a real show reach the analytics services.
TEST_F(AdaptersTest, AWatchedAdMobRewardedAdIsReportedToFirebaseAndAppMetrica) {
    build({"max.rewarded.fillRate=0", "admob.rewarded.paidMicros=12500",
           "admob.rewarded.currency=\"EUR\""});
    seconds(2.0f);
    ads->ShowRewarded([] {}, "Claim2X");
    seconds(8.0f);
    const services::FirebaseEvent* impression = nullptr;
    // Kept in a local because impression points into it: the list must outlive the loop for the
    // checks that follow.
    const auto events = svc().firebase().Events();
    for (const auto& e : events)
        if (e.name == "ad_impression" && ParamText(e, "ad_format") == "Admob_Rewarded")
            impression = &e;
    ASSERT_NE(impression, nullptr);
    // The unit name joins the format, the id's index in its list and the id, so reports can tell
    // which step of the walk earned the impression.
    EXPECT_EQ(ParamText(*impression, "ad_unit_name"), "Rewarded(0)_rew-a");
    EXPECT_EQ(ParamText(*impression, "currency"), "EUR");
    // Firebase gets the placement in lower case, while the AppMetrica event below keeps "Claim2X"
    // as the caller wrote it.
    EXPECT_EQ(ParamText(*impression, "ad_placement"), "claim2x");
    bool placement = false;
    for (const auto& e : svc().app_metrica().Events())
        placement =
            placement || (e.name == "Placements" && e.params == R"({"Rewarded":"Claim2X"})");
    EXPECT_TRUE(placement);
}

}  // namespace

namespace {

TEST_F(AdaptersTest, ABannerThatLoadsAfterTheGameHidItIsHiddenAtOnce) {
    // The load ends 1 s after the request and the hide comes at 0.5 s, so there is no view on
    // screen to hide yet. The load callback has to look at the wanted state again, or the banner
    // would appear after the game hid it.
    build({"admob.banner.loadDelay=1"});
    ads->MaxBanner.clear();  // AdMob's banner alone
    ads->ShowBanner();
    seconds(0.5f);
    ads->HideBanner();
    seconds(1.0f);
    EXPECT_TRUE(admob->bannerView) << "loaded and kept";
    EXPECT_TRUE(svc().admob().core().screen().banners.empty()) << "but not on the screen";
    ads->ShowBanner();
    // Checked without a frame in between: with a load delay of 1 s, a new request could not have
    // filled yet, so this is the kept view.
    EXPECT_EQ(svc().admob().core().screen().banners.size(), 1u) << "the view is shown again";
}

TEST_F(AdaptersTest, MaxBannerIsHalfWidthOnlyInLandscapeAndMaxLoadsNoInterstitialWithAdsRemoved) {
    // Set before build() so that the flag already holds when the networks start and would preload.
    keys::RemoveAds.set(1);
    build({}, [](AdsManager& a) {
        a.MaxBanner = "max-ban";
        a.BannerSize = BannerWidth::Half;
    });
    max->AssignIDs();
    eng().ui.screen_size = {960, 540};
    max->InitializeBannerAds();
    EXPECT_FLOAT_EQ(svc().max().banner_width("max-ban"), 320.0f);
    EXPECT_EQ(svc().max().banner_extras("max-ban").at("adaptive_banner"), "true");
    // The old banner goes first, so the width read after the next call comes from a banner created
    // in portrait.
    max->DestroyBanner();
    eng().ui.screen_size = {540, 960};
    max->InitializeBannerAds();
    EXPECT_FLOAT_EQ(svc().max().banner_width("max-ban"), 0.0f) << "portrait: the SDK's width";
    seconds(3.0f);
    EXPECT_EQ(count("[Sandbox MAX] request Interstitial"), 0);
    EXPECT_EQ(count("[Sandbox MAX] request Rewarded"), 1) << "rewarded ads are not removed";
}

}  // namespace
