// ads_remote_settings.h - the three ad settings that can change without an app update.
//
// One record for the whole run, loaded on first use (AdsRemoteSettings::Instance()) from the
// document stored under "AdsSettings_Key", or from the built-in settings when there is
// none. The document is a flat JSON object, written compactly in this order:
//     {"ShowInternetPopup":true,"ShowMediationOn2GB":false,"NextInterstitialDelay":10}
// Members that are missing keep the record's values; members with other names are ignored.
//
// Every document is checked before it is stored or applied: it must be a JSON object whose
// known members have exactly their types (a boolean; an integer that fits 32 bits, never
// truncated). A fetched document that fails is ignored with one log line, and the stored
// document and the live values stay. A stored document that fails at start is replaced by
// the built-in one. Log lines name the values, not the JSON (no log line carries JSON).
// Main thread.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>

class AdsRemoteSettings {
  public:
    bool ShowInternetPopup = true;    // the no-internet pop-up may appear
    bool ShowMediationOn2GB = false;  // start MAX on devices of 1 to 2 GB too
    int NextInterstitialDelay = 10;   // seconds of game time between interstitials

    static constexpr const char* prefsKey = "AdsSettings_Key";
    // A fetched document larger than this is refused like any invalid one: the three values
    // take some 80 bytes, and the document is kept whole in the store.
    static constexpr std::size_t kMaxDocumentBytes = 64 * 1024;

    //--------------------------------------------------------------------------------------
    // The run's record
    //--------------------------------------------------------------------------------------
    static AdsRemoteSettings& Instance();  // loaded on first use
    static void Initialize();              // the same first use, without a result
    // The built-in settings (the "RemoteSettings" resource); set by the content layer.
    static void SetResource(const AdsRemoteSettings& builtIn);
    static void Forget();  // drops the record and the resource (a new engine, tests)

    //--------------------------------------------------------------------------------------
    // Documents
    //--------------------------------------------------------------------------------------
    void Load();                         // from the store, or the built-in document
    bool Save(const std::string& json);  // checked, stored, applied; false when rejected
    std::string ToJson() const;          // the compact document of these values
    std::string Describe() const;        // the values for a log line
    // The record `base` with the document's members applied, or none (with `why`).
    static std::optional<AdsRemoteSettings> Parse(const std::string& json,
                                                  const AdsRemoteSettings& base, std::string& why);

  private:
    static inline std::unique_ptr<AdsRemoteSettings> m_Instance;
    static inline std::unique_ptr<AdsRemoteSettings> s_resource;
};
