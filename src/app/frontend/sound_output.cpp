#include "app/frontend/sound_output.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "app/frontend/sound_synth.h"
#include "engine/log.h"

namespace app {

namespace {

constexpr std::size_t kMaxVoices = 24;
constexpr float kMasterVolume = 0.6f;

// Clip names the game is known to use; made up front so the first play does not stall.
const char* const kKnownClips[] = {"win",         "lose",       "coin",      "ediblePlus",
                                   "edibleMinus", "jump",       "goInwater", "hurdleSound",
                                   "brickWall",   "woodenWall", "glassWall", "teleport",
                                   "skinChange",  "punch",      "click",     "BG"};

// Locks the device for the scope (no-op when silent).
class DeviceLock {
  public:
    explicit DeviceLock(SDL_AudioDeviceID d) : d_(d) {
        if (d_) SDL_LockAudioDevice(d_);
    }
    ~DeviceLock() {
        if (d_) SDL_UnlockAudioDevice(d_);
    }
    DeviceLock(const DeviceLock&) = delete;
    DeviceLock& operator=(const DeviceLock&) = delete;

  private:
    SDL_AudioDeviceID d_;
};

// Whether this machine has somewhere to play sound. Asking SDL on a machine without any
// (a CI box, a virtual display) makes the sound libraries print pages of errors; checking
// first keeps the terminal clean. A driver named in SDL_AUDIODRIVER is always tried.
bool sound_may_work(std::string& why) {
#ifdef __linux__
    namespace fs = std::filesystem;
    std::error_code ec;
    if (std::getenv("SDL_AUDIODRIVER") || std::getenv("PULSE_SERVER")) return true;
    if (const char* run = std::getenv("XDG_RUNTIME_DIR"))
        for (const char* socket : {"pulse/native", "pipewire-0"})
            if (fs::exists(fs::path(run) / socket, ec)) return true;
    for (const auto& entry : fs::directory_iterator("/dev/snd", ec))
        if (entry.path().filename().string().starts_with("pcm")) return true;
    why = "no sound server or sound card";
    return false;
#else
    (void)why;
    return true;
#endif
}

}  // namespace

SoundOutput::SoundOutput() {
    if (std::string why; !sound_may_work(why)) {
        engine::log_warning("audio: no sound device (" + why + "), running silent");
        return;
    }
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        engine::log_warning(std::string("audio: no sound device (") + SDL_GetError() +
                            "), running silent");
        return;
    }
    SDL_AudioSpec want{};
    want.freq = rate_;
    want.format = AUDIO_F32SYS;
    want.channels = 1;
    want.samples = 512;
    want.callback = &SoundOutput::callback;
    want.userdata = this;
    SDL_AudioSpec have{};
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);  // SDL converts to the device
    if (device_ == 0) {
        engine::log_warning(std::string("audio: no sound device (") + SDL_GetError() +
                            "), running silent");
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return;
    }
    for (const char* name : kKnownClips) clip(name);
    SDL_PauseAudioDevice(device_, 0);
    engine::log_info(std::string("audio: playing through ") + SDL_GetCurrentAudioDriver());
}

SoundOutput::~SoundOutput() {
    if (!device_) return;
    SDL_CloseAudioDevice(device_);  // waits for the callback to finish
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

std::shared_ptr<const std::vector<float>> SoundOutput::clip(const std::string& name) {
    auto it = clips_.find(name);
    if (it != clips_.end()) return it->second;
    auto made = std::make_shared<const std::vector<float>>(synthesize_clip(name, rate_));
    clips_.emplace(name, made);
    return made;
}

void SoundOutput::play(const std::vector<engine::AudioEvent>& events) {
    if (!device_ || events.empty()) return;
    // Clips are made before the lock so the device thread never waits for synthesis.
    std::vector<std::shared_ptr<const std::vector<float>>> samples;
    samples.reserve(events.size());
    for (const engine::AudioEvent& e : events)
        samples.push_back(e.kind == engine::AudioEvent::Kind::Stop ? nullptr : clip(e.clip));

    DeviceLock lock(device_);
    for (std::size_t i = 0; i < events.size(); ++i) {
        const engine::AudioEvent& e = events[i];
        const bool one_shot = e.kind == engine::AudioEvent::Kind::OneShot;
        if (!one_shot)  // Start replaces and Stop ends what the source itself plays
            std::erase_if(voices_,
                          [&](const Voice& v) { return !v.one_shot && v.source == e.source; });
        if (e.kind == engine::AudioEvent::Kind::Stop || !samples[i] || samples[i]->empty())
            continue;
        if (voices_.size() >= kMaxVoices) {
            auto oldest = std::find_if(voices_.begin(), voices_.end(),
                                       [](const Voice& v) { return v.one_shot; });
            if (oldest == voices_.end()) continue;
            voices_.erase(oldest);
        }
        voices_.push_back(Voice{samples[i], 0, std::clamp(e.volume, 0.0f, 1.0f),
                                !one_shot && e.loop, one_shot, e.source});
    }
}

void SoundOutput::set_paused(bool paused) {
    if (!device_ || paused == paused_) return;
    paused_ = paused;
    SDL_PauseAudioDevice(device_, paused ? 1 : 0);
}

int SoundOutput::voices() const {
    DeviceLock lock(device_);
    return int(voices_.size());
}

void SoundOutput::callback(void* self, Uint8* stream, int bytes) {
    static_cast<SoundOutput*>(self)->mix(reinterpret_cast<float*>(stream),
                                         bytes / int(sizeof(float)));
}

void SoundOutput::mix(float* out, int frames) {
    // Runs on the device thread with the device locked by SDL.
    std::memset(out, 0, std::size_t(frames) * sizeof(float));
    for (Voice& v : voices_) {
        const std::vector<float>& s = *v.samples;
        for (int i = 0; i < frames; ++i) {
            if (v.position >= s.size()) {
                if (!v.loop) break;
                v.position = 0;
            }
            out[i] += s[v.position++] * v.volume;
        }
    }
    std::erase_if(voices_,
                  [](const Voice& v) { return !v.loop && v.position >= v.samples->size(); });
    for (int i = 0; i < frames; ++i) out[i] = std::tanh(out[i] * kMasterVolume);  // soft limit
}

}  // namespace app
