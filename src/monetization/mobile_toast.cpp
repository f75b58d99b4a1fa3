#include "monetization/mobile_toast.h"

#include "engine/engine.h"

void MobileToast::Show(const std::string& message, bool isLong) {
    try {
        if (!engine::Engine::exists()) return;  // no device to show it on
        engine::device().show_toast(message, isLong);
    } catch (...) {
        // A toast is a courtesy; failing to show one must not disturb the caller.
    }
}
