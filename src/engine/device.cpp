/*
 * Records requests for phone services in bounded lists and counters, and logs some of them.
 */
#include "engine/device.h"

#include "engine/log.h"

namespace engine {

namespace {
template <class T>
void keep(std::vector<T>& list, T value) {
    // Drops the oldest entry, so a list never exceeds 1024.
    if (list.size() >= 1024) list.erase(list.begin());
    list.push_back(std::move(value));
}
}  // namespace

void Device::show_toast(std::string message, bool long_toast) {
    // Logged first, because the next line moves the message away.
    log_info("toast: " + message);
    keep(toasts_, Toast{std::move(message), long_toast, clock_ ? *clock_ : 0.0});
}

void Device::vibrate(std::int64_t milliseconds) {
    keep(vibrations_, milliseconds);
    // Goes on rising after the list is full.
    ++vibration_count_;
}

void Device::open_url(std::string address) {
    log_info("open: " + address);
    keep(opened_urls_, std::move(address));
}

bool Device::open_wifi_settings() {
    if (!wifi_picker_available) return false;
    log_info("open: Wi-Fi network picker");
    ++wifi_settings_opened_;
    return true;
}

}  // namespace engine
