/*
 * Turns calls on a sound source into start, stop and one-shot events, which wait in a queue until
 * they are drained. The source's playing flag and its log of clip names change even while it is
 * inactive and sends no event.
 */
#include "engine/audio.h"

#include "engine/engine.h"

namespace engine {

AudioClipPtr make_clip(std::string name, float length) {
    return std::make_shared<AudioClip>(AudioClip{std::move(name), length});
}

void AudioSource::awake() {}

void AudioSource::on_enable() {
    // A source switched on as a whole starts its clip when it plays on wake.
    if (play_on_awake) play();
}

void AudioSource::on_disable() {
    // If the clip was cleared after play(), the event carries an empty name and only the source
    // pointer identifies it.
    if (playing_)
        audio().push({AudioEvent::Kind::Stop, clip ? clip->name : "", loop, volume, this});
    playing_ = false;
}

void AudioSource::play() {
    if (!clip) return;
    playing_ = true;
    // The log keeps the first 1024 names; later plays still sound.
    if (plays_.size() < 1024) plays_.push_back(clip->name);
    if (active_and_enabled())
        audio().push({AudioEvent::Kind::Start, clip->name, loop, volume, this});
}

void AudioSource::stop() {
    if (playing_ && clip) audio().push({AudioEvent::Kind::Stop, clip->name, loop, volume, this});
    playing_ = false;
}

void AudioSource::play_one_shot(const AudioClipPtr& c) {
    if (!c) return;
    if (plays_.size() < 1024) plays_.push_back(c->name);
    if (active_and_enabled())
        audio().push({AudioEvent::Kind::OneShot, c->name, false, volume, this});
}

void AudioQueue::push(AudioEvent event) {
    // Tested before the append, so at most 257 events wait.
    if (paused_ || events_.size() > 256) return;
    events_.push_back(std::move(event));
}

std::vector<AudioEvent> AudioQueue::drain() {
    return std::exchange(events_, {});
}

}  // namespace engine
