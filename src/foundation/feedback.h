// feedback.h - one-shot sounds and buzzes as every mode gives them: only while the player's
// saved switches ("Sound", "Vibrate") are 0, read afresh at every use.
#pragma once

#include "engine/engine.h"

namespace feedback {

bool SoundOn();  // the saved "Sound" is 0
// `clip` once on `source` (when there is one) while the sound is on.
void PlayOneShot(const engine::Ref<engine::AudioSource>& source, const engine::AudioClipPtr& clip);
// One 50 ms buzz while the saved "Vibrate" is 0.
void Vibrate();

}  // namespace feedback
