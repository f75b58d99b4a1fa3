/*
 * Keeps the ad settings that can change without a new build: it checks a JSON document, stores its
 * text under a saved key and serves the values from one shared instance. The first Instance() call
 * starts from the built-in values, lays the stored document over them and gives the facade its
 * interstitial delay. Save checks a new document, stores it and goes through Load, the same path a
 * later launch takes. Parse works on a copy, so a refused document leaves the values in use
 * untouched.
 */
#include "monetization/ads_remote_settings.h"

#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>

#include "foundation/saved_keys.h"
#include "monetization/ads_manager.h"
#include "monetization/monetization_logger.h"
#include "services/outside_json.h"

AdsRemoteSettings& AdsRemoteSettings::Instance() {
    if (!m_Instance) {
        // Assigned before Load runs, so a call to Instance() from within Load would find the
        // object instead of creating another.
        m_Instance =
            std::make_unique<AdsRemoteSettings>(s_resource ? *s_resource : AdsRemoteSettings{});
        m_Instance->Load();
        // Looks the instance up at each call, so a delay changed by a later Save counts at once.
        AdsManager::SetInterstitialDelaySource(
            [] { return m_Instance ? m_Instance->NextInterstitialDelay : 10; });
    }
    return *m_Instance;
}

void AdsRemoteSettings::Initialize() {
    Instance();
}

void AdsRemoteSettings::SetResource(const AdsRemoteSettings& builtIn) {
    s_resource = std::make_unique<AdsRemoteSettings>(builtIn);
}

// Clears memory only: the saved key stays, and the next Instance() reads it again.
void AdsRemoteSettings::Forget() {
    m_Instance.reset();
    s_resource.reset();
    AdsManager::SetInterstitialDelaySource(nullptr);
}

std::string AdsRemoteSettings::ToJson() const {
    nlohmann::ordered_json doc;
    doc["ShowInternetPopup"] = ShowInternetPopup;
    doc["ShowMediationOn2GB"] = ShowMediationOn2GB;
    doc["NextInterstitialDelay"] = NextInterstitialDelay;
    return doc.dump();
}

std::string AdsRemoteSettings::Describe() const {
    auto flag = [](bool b) { return b ? "true" : "false"; };
    return std::string("ShowInternetPopup ") + flag(ShowInternetPopup) + ", ShowMediationOn2GB " +
           flag(ShowMediationOn2GB) + ", NextInterstitialDelay " +
           std::to_string(NextInterstitialDelay);
}

// All or nothing: names that are absent keep the value from `base`, unknown names are ignored, and
// one bad value refuses the whole document. A valid ShowInternetPopup next to a delay of "20" in
// quotes changes nothing.
std::optional<AdsRemoteSettings> AdsRemoteSettings::Parse(const std::string& json,
                                                          const AdsRemoteSettings& base,
                                                          std::string& why) {
    if (json.size() > kMaxDocumentBytes) {
        why = "larger than " + std::to_string(kMaxDocumentBytes / 1024) + " KiB";
        return std::nullopt;
    }
    std::string parse_problem;
    const auto doc = services::parse_outside_json(json, parse_problem);
    if (doc.is_discarded()) {
        // Text that is nested too deeply and text that is malformed both come back discarded; the
        // depth tells which reason to give.
        why = services::json_depth(json) > services::kMaxJsonDepth ? parse_problem : "not JSON";
        return std::nullopt;
    }
    if (!doc.is_object()) {
        why = "not a JSON object";
        return std::nullopt;
    }
    AdsRemoteSettings out = base;
    for (const char* name : {"ShowInternetPopup", "ShowMediationOn2GB"}) {
        const auto it = doc.find(name);
        if (it == doc.end()) continue;
        if (!it->is_boolean()) {
            why = std::string(name) + " is not a boolean";
            return std::nullopt;
        }
        (std::string(name) == "ShowInternetPopup" ? out.ShowInternetPopup
                                                  : out.ShowMediationOn2GB) = it->get<bool>();
    }
    if (const auto it = doc.find("NextInterstitialDelay"); it != doc.end()) {
        constexpr auto lo = std::numeric_limits<std::int32_t>::min();
        constexpr auto hi = std::numeric_limits<std::int32_t>::max();
        // The library keeps non-negative integers as unsigned and negative ones as signed, so each
        // kind has its own range test. 2147483647 passes, 2147483648 doesn't, and neither does
        // 30.0, a floating-point number.
        const bool fits =
            (it->is_number_unsigned() && it->get<std::uint64_t>() <= std::uint64_t(hi)) ||
            (it->is_number_integer() && !it->is_number_unsigned() &&
             it->get<std::int64_t>() >= lo && it->get<std::int64_t>() <= hi);
        if (!fits) {
            why = "NextInterstitialDelay is not an integer of 32 bits";
            return std::nullopt;
        }
        out.NextInterstitialDelay = int(it->get<std::int64_t>());
    }
    return out;
}

void AdsRemoteSettings::Load() {
    const AdsRemoteSettings builtIn = s_resource ? *s_resource : AdsRemoteSettings{};
    std::string why;
    std::optional<AdsRemoteSettings> stored;
    if (keys::AdsSettings_Key.has()) stored = Parse(keys::AdsSettings_Key.get(), *this, why);
    if (stored) {
        *this = *stored;
    } else {
        if (keys::AdsSettings_Key.has())
            MonetizationLogger::LogWarning("Stored RemoteSettings replaced by the built-in ones: " +
                                           why);
        // Reached with no stored document or a refused one; only the second is worth a warning.
        keys::AdsSettings_Key.set(builtIn.ToJson());
        keys::flush();
    }
    MonetizationLogger::Log("Loaded RemoteSettings: \n\n" + Describe());
}

bool AdsRemoteSettings::Save(const std::string& json) {
    std::string why;
    const auto parsed = Parse(json, *this, why);
    if (!parsed) {
        MonetizationLogger::LogWarning("Rejected RemoteSettings: " + why);
        return false;
    }
    MonetizationLogger::Log("Saved RemoteSettings: \n\n" + parsed->Describe());
    keys::AdsSettings_Key.set(json);
    keys::flush();
    // Parses the stored text again over the same unchanged values, so it is accepted just as
    // above.
    Load();
    return true;
}
