/*
 * Turns the JSON settings sections of the sandbox services into typed settings and rejects unknown
 * words. The readers match words through one helper and take delays through another; both leave a
 * missing key at the value the caller's struct already holds, so that struct supplies the
 * defaults. A bad word stops the reading with a one-line reason, while a delay that is not a
 * number is quietly passed over. CheckKitSettings runs the same readers into throwaway structs,
 * which checks a whole configuration without applying it.
 */
#include "services/sandbox_kit_settings.h"

#include <initializer_list>
#include <utility>

#include "services/sandbox_settings.h"

namespace services {

using nlohmann::json;

json ConsentDefaults() {
    return {{"region", "notRequired"}, {"update", "success"},  {"updateDelay", 0.3},
            {"formLoad", "success"},   {"formLoadDelay", 0.2}, {"formShow", "success"},
            {"viewer", "none"},        {"viewerDelay", 1.0}};
}

json RemoteConfigDefaults() {
    return {{"fetch", "success"}, {"fetchDelay", 0.5}, {"values", {{"*", ""}}}};
}

json FirebaseDefaults() {
    return {{"dependencies", "available"}, {"checkDelay", 0.2}};
}

json ThreadsDefaults() {
    return {{"callbacks", "deterministic"}};
}

namespace {

// The index of `section[key]` among `words`, or false and a reason.
template <class T>
bool word(const json& section, const char* where, const char* key,
          std::initializer_list<std::pair<const char*, T>> words, T& out, std::string& error) {
    // A missing key, or a section that is not an object, counts as success and leaves out
    // untouched, so callers must initialise it first.
    if (!section.is_object() || !section.contains(key)) return true;
    const json& v = section[key];
    std::string text = "sandbox setting ";
    text.append(where).append(".").append(key).append(" must be one of");
    const char* separator = " ";
    // The list of allowed words grows while the search runs, so the message is complete once
    // nothing has matched. A region of "eu" ends as: sandbox setting consent.region must be one of
    // "notRequired", "required", "unknown". A value that is not a string, such as 3, fails the
    // same way.
    for (const auto& [name, value] : words) {
        if (v.is_string() && v.get<std::string>() == name) {
            out = value;
            return true;
        }
        text.append(separator).append("\"").append(name).append("\"");
        separator = ", ";
    }
    error = std::move(text);
    return false;
}

// Has no error path: a missing or non-numeric value gives the fallback and a negative one becomes
// 0. With a fallback of 0.3, the string "2" gives 0.3, -2 gives 0.0 and 2 gives 2.0.
double number(const json& section, const char* key, double fallback) {
    if (!section.is_object() || !section.contains(key) || !section[key].is_number())
        return fallback;
    const double d = section[key].get<double>();
    return d > 0 ? d : 0.0;
}

}  // namespace

bool ReadConsentSettings(const json& s, ConsentSandboxSettings& out, std::string& error) {
    using A = ConsentSandboxSettings::Answer;
    using V = ConsentSandboxSettings::Viewer;
    // Starts from the current value, so that writing it back below changes nothing when formShow
    // is missing.
    bool show_fails = out.form_show_fails;
    // The chain stops at the first bad word: error names that one, the fields before it are
    // already written and those after it keep their old values.
    const bool ok =
        word<ConsentSandboxSettings::Region>(
            s, "consent", "region",
            {{"notRequired", ConsentSandboxSettings::Region::NotRequired},
             {"required", ConsentSandboxSettings::Region::Required},
             {"unknown", ConsentSandboxSettings::Region::Unknown}},
            out.region, error) &&
        word<A>(s, "consent", "update",
                {{"success", A::Success}, {"error", A::Error}, {"noAnswer", A::NoAnswer}},
                out.update, error) &&
        word<A>(s, "consent", "formLoad",
                {{"success", A::Success}, {"error", A::Error}, {"noAnswer", A::NoAnswer}},
                out.form_load, error) &&
        word<bool>(s, "consent", "formShow", {{"success", false}, {"error", true}}, show_fails,
                   error) &&
        word<V>(s, "consent", "viewer",
                {{"none", V::None}, {"consent", V::Consent}, {"doNotConsent", V::DoNotConsent}},
                out.viewer, error);
    out.form_show_fails = show_fails;
    // The delays are read even after a bad word, so a false return can leave out partly changed.
    out.update_delay = number(s, "updateDelay", out.update_delay);
    out.form_load_delay = number(s, "formLoadDelay", out.form_load_delay);
    out.viewer_delay = number(s, "viewerDelay", out.viewer_delay);
    return ok;
}

bool ReadRemoteConfigSettings(const json& s, RemoteConfigSandboxSettings& out, std::string& error) {
    using A = RemoteConfigSandboxSettings::Answer;
    // Unlike the consent reader, this one returns on a bad word before the delay or the values are
    // touched.
    if (!word<A>(s, "remoteConfig", "fetch",
                 {{"success", A::Success},
                  {"failed", A::Failed},
                  {"pending", A::Pending},
                  {"noAnswer", A::NoAnswer}},
                 out.fetch, error))
        return false;
    out.fetch_delay = number(s, "fetchDelay", out.fetch_delay);
    // Merges into out.values: a string entry replaces the one under the same key, keys not named
    // here stay, and entries that are not strings are skipped without an error.
    if (s.is_object() && s.contains("values") && s["values"].is_object())
        for (auto it = s["values"].begin(); it != s["values"].end(); ++it)
            if (it->is_string()) out.values[it.key()] = it->get<std::string>();
    return true;
}

bool ReadFirebaseSettings(const json& s, FirebaseSandboxSettings& out, std::string& error) {
    if (!word<bool>(s, "firebase", "dependencies", {{"available", true}, {"unavailable", false}},
                    out.dependencies_available, error))
        return false;
    out.check_delay = number(s, "checkDelay", out.check_delay);
    return true;
}

bool CheckViewerSettings(const json& s, std::string& error) {
    // Any other word would leave the ad up with nobody to close it.
    for (const char* format : {"interstitial", "rewarded", "appOpen"}) {
        // The number is thrown away; only whether the word is known matters here. A format that is
        // missing passes.
        int mode = 0;
        if (!word<int>(s, "viewer", format, {{"watch", 0}, {"closeEarly", 1}, {"script", 2}}, mode,
                       error))
            return false;
    }
    return true;
}

bool ReadConcurrentCallbacks(const json& s, bool& out, std::string& error) {
    return word<bool>(s, "threads", "callbacks", {{"deterministic", false}, {"concurrent", true}},
                      out, error);
}

// The order of the calls decides which mistake is reported when there are several: a bad viewer
// word hides a bad consent word until it is corrected.
bool CheckKitSettings(const SandboxSettings& settings, std::string& error) {
    ConsentSandboxSettings consent;
    RemoteConfigSandboxSettings remote;
    FirebaseSandboxSettings firebase;
    bool concurrent = false;
    return CheckViewerSettings(settings.section("viewer"), error) &&
           ReadConsentSettings(settings.section("consent"), consent, error) &&
           ReadRemoteConfigSettings(settings.section("remoteConfig"), remote, error) &&
           ReadFirebaseSettings(settings.section("firebase"), firebase, error) &&
           ReadConcurrentCallbacks(settings.section("threads"), concurrent, error);
}

}  // namespace services
