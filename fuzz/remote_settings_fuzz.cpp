// Remote ad settings: any fetched text. A document is either refused, leaving the stored one
// and the live values as they were, or stored and applied so that the live values are what
// the document says over the values before it.
#include <cstdint>
#include <string>

#include "foundation/saved_keys.h"
#include "fuzz_support.h"
#include "monetization/ads_remote_settings.h"

namespace {

bool same(const AdsRemoteSettings& a, const AdsRemoteSettings& b) {
    return a.ShowInternetPopup == b.ShowInternetPopup &&
           a.ShowMediationOn2GB == b.ShowMediationOn2GB &&
           a.NextInterstitialDelay == b.NextInterstitialDelay;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzing::quiet_and_strict();
    fuzzing::engine();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string json(fuzzing::text(data, size));
    AdsRemoteSettings& live = AdsRemoteSettings::Instance();
    const AdsRemoteSettings before = live;
    const std::string stored = keys::AdsSettings_Key.get();

    std::string why;
    const auto parsed = AdsRemoteSettings::Parse(json, before, why);
    const bool saved = live.Save(json);
    if (saved != bool(parsed)) __builtin_trap();
    if (!saved) {
        // Refused: nothing stored, nothing applied, and the reason fits one log line.
        if (keys::AdsSettings_Key.get() != stored || !same(live, before) || why.empty() ||
            why.find('\n') != std::string::npos)
            __builtin_trap();
        return 0;
    }
    // Taken: the live values are the document's over the old ones, and the compact form of
    // them reads back as the same values.
    if (!same(live, *parsed)) __builtin_trap();
    std::string again;
    const auto round_trip = AdsRemoteSettings::Parse(live.ToJson(), AdsRemoteSettings{}, again);
    if (!round_trip || !same(*round_trip, live)) __builtin_trap();
    return 0;
}
