// JSON from outside the program (sandbox settings, fetched remote settings, recordings) is
// refused past 512 nested levels with one line, before anything walks it; remote settings
// documents are refused past 64 KiB.
#include "services/outside_json.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/script.h"
#include "monetization/ads_remote_settings.h"
#include "services/sandbox_settings.h"

namespace {

// `levels` nested arrays, as the value of a sandbox section.
std::string nested(std::size_t levels) {
    // nested(2) is "[[]]".
    return std::string(levels, '[') + std::string(levels, ']');
}

TEST(OutsideJson, EveryReaderRefusesNestingPastTheBound) {
    // The three levels are the outer object, the array of "b" and the object inside it. The
    // escaped quote in "c" must not end its string early.
    EXPECT_EQ(services::json_depth(R"({"a": "[[[{{", "b": [1, {"c": "\"]"}]})"), 3u)
        << "brackets in strings do not count";
    const std::string deep = "nested deeper than 512 levels";
    // The bound itself, one past it, and a depth far beyond it.
    for (const std::size_t levels : {std::size_t(512), std::size_t(513), std::size_t(200000)}) {
        SCOPED_TRACE(std::to_string(levels) + " levels");
        // Every reader refuses all three values, since an array is the wrong type even at 512
        // levels. Only the message tells whether the depth was the reason.
        const bool refused = levels > services::kMaxJsonDepth;
        const auto said = [&](const std::string& error) {
            return error.find(deep) != std::string::npos;
        };
        std::string error;
        services::SandboxSettings settings;
        // The object around the value is a level too, so one array fewer is nested: 511 and 1 make
        // 512. set() below gets the bare value and so the full number.
        EXPECT_FALSE(settings.apply_text(R"({"admob": )" + nested(levels - 1) + "}", error));
        EXPECT_EQ(said(error), refused) << error;
        EXPECT_FALSE(settings.set("admob.rewarded.fillRate=" + nested(levels), error));
        EXPECT_EQ(said(error), refused) << error;

        std::string why;
        const std::string remote = R"({"ShowInternetPopup": )" + nested(levels - 1) + "}";
        EXPECT_FALSE(AdsRemoteSettings::Parse(remote, {}, why));
        // The size is checked before the depth: 200000 levels take about 400000 bytes and get the
        // size message, while 513 levels are small and get the depth one.
        if (remote.size() > AdsRemoteSettings::kMaxDocumentBytes) {
            EXPECT_EQ(why, "larger than 64 KiB");
        } else {
            EXPECT_EQ(said(why), refused) << why;
        }

        // A recording's header: a set-pref line holds a JSON string.
        EXPECT_FALSE(app::parse_script("set-pref " + nested(levels) + "\n", "s", error));
        EXPECT_NE(error.find("a JSON string"), std::string::npos) << error;
    }
}

TEST(OutsideJson, TextThatIsNotUtf8IsWrittenLosslessly) {
    using namespace std::string_literals;
    // A lone Latin-1 byte, a surrogate, an overlong form and cut-off sequences, beside valid
    // texts. The s suffix keeps the texts that begin with a zero byte from ending there.
    const std::vector<std::string> texts = {
        "",         "plain",    "caf\xe9",   "\xe2\x9c\x93 ok", "\xed\xa0\x80 (a surrogate)",
        "\xc0\xaf", "\xf4\x90", "\0starts"s, "\0hex:41"s,       "tail\xff"};
    for (const std::string& text : texts) {
        SCOPED_TRACE(testing::PrintToString(text));
        const std::string written = services::text_for_json(text);
        EXPECT_TRUE(services::is_utf8(written));
        const std::string line = nlohmann::json(written).dump();  // throws on bad UTF-8
        EXPECT_EQ(services::text_from_json(nlohmann::json::parse(line).get<std::string>()), text);
        // Valid UTF-8 must stay readable as it is. Texts that begin with a zero byte are exempt
        // and only have to survive the round trip.
        if (services::is_utf8(text) && !text.starts_with('\0')) {
            EXPECT_EQ(written, text);
        }
    }
    // The bad bytes are in a key as well as in a value, so both have to be converted and restored.
    const nlohmann::json doc = {{"units", {{"\xff", {{"name", "b\xfe"}}}}}, {"n", 1}};
    const auto written = services::texts_for_json(doc);
    EXPECT_NO_THROW(written.dump());
    EXPECT_EQ(services::texts_from_json(written), doc);
}

TEST(OutsideJson, RemoteSettingsPastSixtyFourKibAreRefused) {
    const std::string members = R"("NextInterstitialDelay": 25)";
    // With the braces and the member the documents are 60029 and 70029 bytes, on either side of
    // the limit. Spaces are legal JSON, so size alone decides.
    for (const std::size_t padding : {std::size_t(60000), std::size_t(70000)}) {
        const std::string doc = "{" + std::string(padding, ' ') + members + "}";
        std::string why;
        const auto parsed = AdsRemoteSettings::Parse(doc, {}, why);
        if (doc.size() <= AdsRemoteSettings::kMaxDocumentBytes) {
            ASSERT_TRUE(parsed) << why;
            EXPECT_EQ(parsed->NextInterstitialDelay, 25);
        } else {
            EXPECT_FALSE(parsed);
            EXPECT_EQ(why, "larger than 64 KiB");
        }
    }
}

}  // namespace
