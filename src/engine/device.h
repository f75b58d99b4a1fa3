// device.h - the phone's services: toasts, vibration, addresses, network, memory, quitting.
//
// On the desktop these are stand-ins; every call is recorded so tests and the front end can
// see it (the front end shows toasts and shakes the screen on vibration).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

struct Toast {
    std::string message;
    bool long_toast = false;
    double shown_at = 0.0;  // real time
};

class Device {
  public:
    void show_toast(std::string message, bool long_toast);
    void vibrate(std::int64_t milliseconds);
    void open_url(std::string address);
    // The system's Wi-Fi network picker; false when the phone cannot open it.
    bool open_wifi_settings();
    void quit() { quit_requested_ = true; }

    bool internet_reachable() const { return internet_reachable_; }
    void set_internet_reachable(bool on) { internet_reachable_ = on; }
    int system_memory_mb = 4096;
    std::string system_language = "English";
    bool debug_build = false;  // the engine's own debug flag
    bool multi_touch_supported = true;
    bool wifi_picker_available = true;
    // The advertising-id client: the id, the limit-ad-tracking flag, and whether the lookup
    // fails (as it does without the phone's ad services).
    std::string advertising_id = "38400000-8cf0-11bd-b23e-10b96e40000d";
    bool limit_ad_tracking = false;
    bool advertising_id_lookup_fails = false;

    const std::vector<Toast>& toasts() const { return toasts_; }
    const std::vector<std::int64_t>& vibrations() const { return vibrations_; }  // the latest 1024
    std::uint64_t vibration_count() const { return vibration_count_; }           // all, ever
    const std::vector<std::string>& opened_urls() const { return opened_urls_; }
    int wifi_settings_opened() const { return wifi_settings_opened_; }
    bool quit_requested() const { return quit_requested_; }
    void set_clock(const double* real_time) { clock_ = real_time; }

  private:
    bool internet_reachable_ = true;
    bool quit_requested_ = false;
    std::uint64_t vibration_count_ = 0;
    int wifi_settings_opened_ = 0;
    std::vector<Toast> toasts_;
    std::vector<std::int64_t> vibrations_;
    std::vector<std::string> opened_urls_;
    const double* clock_ = nullptr;
};

}  // namespace engine
