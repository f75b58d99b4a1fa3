// sandbox_settings.h - the settings document of the sandbox services.
//
// One JSON document with a section per service ("admob", "max", "viewer", "device", and
// whatever a later service adds: "consent", "remoteConfig", "firebase", ...). It never goes
// into the game's store. The program fills it from --sandbox FILE.json (a whole document)
// and --sandbox-set PATH=JSON (one value; repeatable), over the defaults:
//     --sandbox-set admob.rewarded.fillRate=0
//     --sandbox-set 'max.interstitial.sequence=["network","network","fill"]'
//     --sandbox-set 'admob.units.ca-app-pub-1/2.loadDelay=3'
//
// A section's defaults are its schema. A path is known when the defaults have it, and a
// value must have the default's JSON kind (a number for a number, a string for a string,
// an array for an array; null in the defaults takes anything). An object whose defaults
// hold the key "*" is a map: it takes any key, and each entry is checked against the "*"
// entry, which may be given in part (what is left out keeps coming from elsewhere). Map
// keys may hold dots (ad unit ids): a path names the longest key that exists, so in
// "admob.units.ca-app-pub-1/2.loadDelay" the unit is "ca-app-pub-1/2".
//
// Adding a service's section: give it a defaults function and add one line to
// SandboxSettings::Defaults() (sandbox_settings.cpp).
#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace services {

class SandboxSettings {
  public:
    SandboxSettings();  // the defaults of every section
    static nlohmann::json Defaults();

    //--------------------------------------------------------------------------------------
    // Changing (each answers false and a one-line reason on error, changing nothing)
    //--------------------------------------------------------------------------------------
    bool apply_document(const nlohmann::json& document, std::string& error);  // merged in
    bool apply_text(std::string_view json_text, std::string& error);          // a document
    bool set(std::string_view assignment, std::string& error);                // PATH=JSON
    bool set(std::string_view path, const nlohmann::json& value, std::string& error);
    // Every duration (a number named "duration", "reaction" or ending in "Delay" or "After")
    // longer than `longest` seconds becomes `longest`; answers the paths it changed.
    std::vector<std::string> clamp_durations(double longest);

    //--------------------------------------------------------------------------------------
    // Reading
    //--------------------------------------------------------------------------------------
    const nlohmann::json& document() const { return doc_; }
    const nlohmann::json& section(std::string_view name) const;  // null if unknown
    // The map entry `key` of `map` merged over `base` (an ad unit's overrides on its format).
    static nlohmann::json with_overrides(const nlohmann::json& base, const nlohmann::json& map,
                                         const std::string& key);

  private:
    nlohmann::json doc_;
    nlohmann::json schema_;
};

}  // namespace services
