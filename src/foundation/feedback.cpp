/*
 * Gates each sound and buzz on a saved switch where 0 means on and other values silence it, so a
 * changed setting counts from the next call.
 */
#include "foundation/feedback.h"

#include <cstdint>

#include "foundation/saved_keys.h"
#include "foundation/vibration.h"

namespace feedback {

namespace {
constexpr std::int64_t kVibrationMs = 50;
}  // namespace

bool SoundOn() {
    return keys::Sound.get() == 0;
}

void PlayOneShot(const engine::Ref<engine::AudioSource>& source, const engine::AudioClipPtr& clip) {
    if (SoundOn() && source) source->play_one_shot(clip);
}

void Vibrate() {
    if (keys::Vibrate.get() == 0) Vibration::Vibrate(kVibrationMs);
}

}  // namespace feedback
