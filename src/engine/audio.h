// audio.h - sound clips and the sources that play them.
//
// Clips are named data; what they sound like is the front end's business. Every play is
// recorded on its source (plays) and handed to the engine's audio queue, which the front end
// drains each frame to make the sound.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/component.h"

namespace engine {

struct AudioClip {
    std::string name;
    float length = 0.5f;  // seconds
};
using AudioClipPtr = std::shared_ptr<AudioClip>;
AudioClipPtr make_clip(std::string name, float length = 0.5f);

struct AudioEvent {
    enum class Kind { OneShot, Start, Stop } kind;
    std::string clip;
    bool loop = false;
    float volume = 1.0f;
    const void* source = nullptr;  // identifies the source for Start / Stop
};

class AudioSource : public Component {
  public:
    AudioClipPtr clip;
    bool loop = false;
    bool play_on_awake = false;
    float volume = 1.0f;

    void awake() override;
    void on_enable() override;   // plays the clip when play_on_awake is set
    void on_disable() override;  // stops it
    void play();                 // the source's own clip
    void stop();
    void play_one_shot(const AudioClipPtr& clip);
    bool is_playing() const { return playing_ && active_and_enabled(); }
    const std::vector<std::string>& plays() const { return plays_; }  // every clip started

  private:
    bool playing_ = false;
    std::vector<std::string> plays_;
};

class AudioQueue {
  public:
    void push(AudioEvent event);  // dropped while paused
    std::vector<AudioEvent> drain();
    void set_paused(bool paused) { paused_ = paused; }  // pauses all sound
    bool paused() const { return paused_; }

  private:
    std::vector<AudioEvent> events_;
    bool paused_ = false;
};

}  // namespace engine
