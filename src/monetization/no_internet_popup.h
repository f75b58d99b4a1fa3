// no_internet_popup.h - blocks the game at a scene change while the device is offline.
//
// Lives on the facade's object, so it survives scene loads. While enabled it listens to the
// engine's active-scene changes; on each one (unless ads are removed) CheckInternet() shows
// Popup when at least 3 s of real time have passed since launch, the remote setting
// ShowInternetPopup allows it and the device is offline, and hides the banner and MREC,
// remembering them. Retry() hides it again once online and brings the banners back; while
// still offline it shows the toast "No Internet Connection!" (English) or opens the Wi-Fi
// picker (other languages; the toast when the picker fails).
// With PauseTimeScale the game stands still while it is up; with MuteAudioListner the
// sound is paused.
#pragma once

#include <cstdint>

#include "engine/component.h"
#include "engine/scene.h"

class NoInternetPopup : public engine::Component {
  public:
    engine::ObjectRef Popup;
    bool PauseTimeScale = true;
    bool MuteAudioListner = true;

    void on_enable() override;   // starts listening to scene changes
    void on_disable() override;  // stops
    void OnActiveSceneChanged(const engine::SceneInfo& from, const engine::SceneInfo& to);
    void CheckInternet();
    void ShowPopup(bool value);
    void Retry();
    void ShowToast();
    bool OpenWifiSettings();  // false when the picker could not be opened

  private:
    std::uint64_t listener_ = 0;
};
