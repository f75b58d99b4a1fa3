// sound_output.h - plays the engine's queued sounds through an SDL audio device.
//
// Each frame the window hands over what the engine queued (engine/audio.h): one-shots mix
// in and play to their end; a Start plays its source's clip (looping or not) in place of
// what that source played before; a Stop ends that source's clip (its one-shots ring out).
// Clips are synthesized by name (sound_synth.h), the known ones when the device opens and
// any other on first use. Without an audio device the game runs silent; that is logged once.
#pragma once

#include <SDL.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio.h"

namespace app {

class SoundOutput {
  public:
    SoundOutput();  // opens the default device, or stays silent
    ~SoundOutput();
    SoundOutput(const SoundOutput&) = delete;
    SoundOutput& operator=(const SoundOutput&) = delete;

    bool silent() const { return device_ == 0; }
    void play(const std::vector<engine::AudioEvent>& events);  // this frame's events
    void set_paused(bool paused);                              // engine's pause switch
    int voices() const;                                        // sounds playing now

  private:
    struct Voice {
        std::shared_ptr<const std::vector<float>> samples;
        std::size_t position = 0;
        float volume = 1.0f;
        bool loop = false;
        bool one_shot = true;
        const void* source = nullptr;
    };
    static void callback(void* self, Uint8* stream, int bytes);
    void mix(float* out, int frames);
    std::shared_ptr<const std::vector<float>> clip(const std::string& name);

    SDL_AudioDeviceID device_ = 0;
    int rate_ = 44100;
    bool paused_ = false;
    std::map<std::string, std::shared_ptr<const std::vector<float>>> clips_;  // main thread
    std::vector<Voice> voices_;  // shared with the device thread, under its lock
};

}  // namespace app
