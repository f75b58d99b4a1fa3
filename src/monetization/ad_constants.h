// ad_constants.h - the kit's flags, read from and written to the preferences store.
//
// No state of its own: every answer is read when asked (main thread, engine running).
#pragma once

#include <optional>
#include <string>

#include "monetization/ad_types.h"

class AdConstants {
  public:
    //--------------------------------------------------------------------------------------
    // Flags
    //--------------------------------------------------------------------------------------
    static bool InternetAvailable();  // false only when the device reports no network
    static bool AdsRemoved();         // "RemoveAds" == 1
    static bool PolicyAccepted();     // "PrivacyPolicy" == 1
    static bool IsDebugBuild();       // the engine's debug build, or "DevMode" == 1
    // Whether "ShowAppOpen" exists; creates it (1, no explicit save) when absent, so the
    // first call of the app's life answers false and every later one true.
    static bool ShowAppOpenAfterwards();

    //--------------------------------------------------------------------------------------
    // Switches
    //--------------------------------------------------------------------------------------
    static void AcceptPolicy();  // "PrivacyPolicy" = 1, saved
    // Already in debug mode: "RemoveAds" = 1, toast "Ads Removed", saved. Otherwise:
    // "DevMode" = 1, toast "Debug Mode Enabled", saved, and the app quits.
    static void SwitchToDebugMode();

    //--------------------------------------------------------------------------------------
    // Test ads
    //--------------------------------------------------------------------------------------
    // AdMob's public sample ad unit id for a format; none for RewardedInt.
    static std::optional<std::string> GetAdmobTestID(AdFormat format);
};
