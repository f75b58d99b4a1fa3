// The sandbox settings document: defaults, --sandbox-set paths and values, whole documents,
// and the one-line errors for unknown paths and bad values.
#include "services/sandbox_settings.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using nlohmann::json;
using services::SandboxSettings;

TEST(SandboxSettings, DefaultsFillEveryRequestAndMapsStartEmpty) {
    SandboxSettings s;
    EXPECT_EQ(s.section("admob")["rewarded"]["fillRate"], 1.0);
    // An empty sequence leaves the answers to the fill rate from the first request on.
    EXPECT_EQ(s.section("max")["interstitial"]["sequence"], json::array());
    EXPECT_TRUE(s.section("admob")["units"].empty());
    EXPECT_EQ(s.section("viewer")["rewarded"], "watch");
    EXPECT_TRUE(s.section("device")["online"].get<bool>());
    // An unknown section reads as null and does not throw, so a misspelt name here shows up as
    // missing values.
    EXPECT_TRUE(s.section("nonsense").is_null());
}

// One assignment as given to --sandbox-set, with the exact error it must produce.
struct SetCase {
    const char* assignment;
    const char* error;  // "" = accepted
};

class SandboxSetTest : public ::testing::TestWithParam<SetCase> {};

TEST_P(SandboxSetTest, AcceptsKnownPathsOfTheRightKindAndNamesTheFaultOtherwise) {
    SandboxSettings s;
    // A copy taken before the call, to compare with after a refusal.
    const json before = s.document();
    std::string error;
    const bool ok = s.set(GetParam().assignment, error);
    EXPECT_EQ(error, GetParam().error);
    // The result and the message must agree: accepted with no error text, or refused with some.
    EXPECT_EQ(ok, error.empty());
    if (!ok) {
        EXPECT_EQ(s.document(), before) << "a refused setting changes nothing";
    }
    // Messages are meant to fit on one line, also when they quote the faulty input.
    EXPECT_EQ(error.find('\n'), std::string::npos);
}

// The accepted rows set single values, a list, and whole objects for a unit or a format. The
// refused rows show that keys are case sensitive (fillrate is not fillRate), that the kind of a
// value is checked, and that a fault inside an object is named by its full path, as in
// admob.units.u1.bogus. A value that is not JSON and an argument without "=" have messages of
// their own.
INSTANTIATE_TEST_SUITE_P(
    Cases, SandboxSetTest,
    ::testing::Values(
        SetCase{"admob.rewarded.fillRate=0", ""},
        SetCase{"max.interstitial.sequence=[\"network\",\"fill\"]", ""},
        SetCase{"viewer.rewarded=\"closeEarly\"", ""}, SetCase{"device.online=false", ""},
        SetCase{"admob.units.ca-app-pub-1/2.loadDelay=3", ""},
        SetCase{"admob.units.ca-app-pub-1/2={\"fillRate\":0}", ""},
        SetCase{"admob.rewarded={\"loadDelay\":2}", ""},
        SetCase{"admob.rewarded.fillrate=0", "unknown sandbox setting admob.rewarded.fillrate"},
        SetCase{"ironsource.banner=1", "unknown sandbox setting ironsource.banner"},
        SetCase{"admob.rewarded.fillRate=\"half\"",
                "sandbox setting admob.rewarded.fillRate must be a number"},
        SetCase{"admob.rewarded.fillRate=",
                "--sandbox-set admob.rewarded.fillRate: \"\" is not a JSON value"},
        SetCase{"admob.units.u1={\"bogus\":1}", "unknown sandbox setting admob.units.u1.bogus"},
        SetCase{"admob.rewarded={\"loadDelay\":true}",
                "sandbox setting admob.rewarded.loadDelay must be a number"},
        SetCase{"nothing", "--sandbox-set expects PATH=JSON, got \"nothing\""}));

TEST(SandboxSettings, UnitOverridesWithDotsInTheIdLandUnderTheWholeId) {
    SandboxSettings s;
    std::string error;
    // The id is free text in the middle of the path. The whole of ca-app-pub-1/2 must become one
    // key under units, with loadDelay as the setting inside it.
    ASSERT_TRUE(s.set("admob.units.ca-app-pub-1/2.loadDelay=3", error)) << error;
    ASSERT_TRUE(s.set("admob.units.ca-app-pub-1/2.fillRate=0", error)) << error;
    const json unit = s.section("admob")["units"]["ca-app-pub-1/2"];
    // The second set() adds to the unit's entry and does not replace it. The entry holds just the
    // two values given, with no copy of the defaults.
    EXPECT_EQ(unit, (json{{"loadDelay", 3}, {"fillRate", 0}}));
    // Lays the unit's entry over its format's section: loadDelay becomes 3 from the unit, while
    // skipAfter keeps the format's 0.0.
    const json merged = SandboxSettings::with_overrides(
        s.section("admob")["rewarded"], s.section("admob")["units"], "ca-app-pub-1/2");
    EXPECT_EQ(merged["loadDelay"], 3);
    EXPECT_EQ(merged["skipAfter"], 0.0) << "what the unit leaves out comes from its format";
}

TEST(SandboxSettings, WholeDocumentsMergeOverTheDefaultsOrAreRefusedWhole) {
    SandboxSettings s;
    std::string error;
    ASSERT_TRUE(s.apply_text(
        R"({"max": {"rewarded": {"fillRate": 0.5}}, "device": {"online": false}})", error))
        << error;
    // The merge goes down to single keys: fillRate takes the given 0.5, while its neighbour
    // loadDelay keeps its default of 1.0.
    EXPECT_EQ(s.section("max")["rewarded"]["fillRate"], 0.5);
    EXPECT_EQ(s.section("max")["rewarded"]["loadDelay"], 1.0);
    // A whole document is checked against the same known paths as a single assignment, and the
    // message has the same form.
    EXPECT_FALSE(s.apply_text(R"({"max": {"rewarded": {"fill": 1}}})", error));
    EXPECT_EQ(error, "unknown sandbox setting max.rewarded.fill");
    EXPECT_FALSE(s.apply_text("{not json", error));
    EXPECT_EQ(error, "the sandbox settings are not valid JSON");
    // Valid JSON, but a list and not an object, so it is refused as well.
    EXPECT_FALSE(s.apply_text("[1]", error));
}

}  // namespace
