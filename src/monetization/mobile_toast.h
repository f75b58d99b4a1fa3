// mobile_toast.h - the kit's toast: a short or long message over the game, never failing.
#pragma once

#include <string>

class MobileToast {
  public:
    // Shows the toast through the device; nothing when no engine (no "activity") exists,
    // and any failure on the way is dropped.
    static void Show(const std::string& message, bool isLong);
};
