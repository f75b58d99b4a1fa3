// Index of this file:
//   1. Building blocks
//   2. The sounds

#include "app/frontend/sound_synth.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

#include "app/frontend/name_words.h"

namespace app {

namespace {

constexpr float kTau = 2.0f * std::numbers::pi_v<float>;

//------------------------------------------------------------------------------------------
// Building blocks: tones and noise with simple envelopes, added into a buffer
//------------------------------------------------------------------------------------------
enum class Wave { Sine, Square, Triangle };

// Filled by position at the call sites, so the order of the fields is part of every call:
// inserting or swapping one silently changes the sounds. Both frequencies must be above zero,
// because the sweep divides one by the other and raises the ratio to a power.
struct Tone {
    float start = 0.0f, length = 0.1f;       // seconds
    float from_hz = 440.0f, to_hz = 440.0f;  // exponential sweep
    float amplitude = 0.5f;
    Wave wave = Wave::Sine;
    float attack = 0.005f, release = 0.02f;  // seconds of linear fade in and out
    // At 2.0 a tone has dropped to exp(-2 * 0.5), about 37 %, after half a second; 0 leaves the
    // level to the fades.
    float decay = 0.0f;                      // extra exponential decay per second
};

// Also filled by position, but in another order than Tone: there is no waveform, and the filter
// flag and seed come last. The cutoffs must be above zero for the same reason as Tone's
// frequencies.
struct Noise {
    float start = 0.0f, length = 0.1f;
    float from_cutoff = 2000.0f, to_cutoff = 2000.0f;  // one-pole low pass, Hz
    float amplitude = 0.5f;
    float attack = 0.002f, release = 0.05f, decay = 0.0f;
    bool high_pass = false;  // keeps what the low pass takes away
    // The same seed gives the same noise, which keeps a clip identical each time it is made.
    std::uint32_t seed = 1;
};

// Mono buffer that layers are summed into. The sum may go past ±1 while layers are added;
// normalized() brings it back and hands the samples over, so it has to be the last call.
class Buffer {
  public:
    Buffer(int sample_rate, float seconds)
        : rate_(float(sample_rate)),
          samples_(std::size_t(seconds * float(sample_rate)) + 1, 0.0f) {}

    float rate() const { return rate_; }
    std::vector<float>& samples() { return samples_; }

    // The phase is summed sample by sample instead of being computed from the time, so the wave
    // stays continuous while the pitch slides; hz * t would jump ahead during a sweep.
    void add(const Tone& t) {
        float phase = 0.0f;
        for_range(t.start, t.length, [&](std::size_t i, float local) {
            // Equal times give equal musical intervals. A sweep from 210 to 680 Hz is at sqrt(210
            // * 680), about 378 Hz, halfway, not at the arithmetic middle of 445.
            const float hz = t.from_hz * std::pow(t.to_hz / t.from_hz, local / t.length);
            phase += kTau * hz / rate_;
            // Keeps the phase small so float precision lasts through long tones. One subtraction
            // is enough while hz stays below the sample rate, as a step is then under one turn.
            if (phase > kTau) phase -= kTau;
            samples_[i] += t.amplitude * envelope(local, t.length, t.attack, t.release, t.decay) *
                           wave(t.wave, phase);
        });
    }

    void add(const Noise& n) {
        // The xorshift below would stay at zero for good if it started there; the + 1 makes seed 0
        // start at 1.
        std::uint32_t state = n.seed * 2654435761u + 1u;
        float low = 0.0f;
        for_range(n.start, n.length, [&](std::size_t i, float local) {
            state ^= state << 13;
            state ^= state >> 17;
            state ^= state << 5;
            // Maps the 32-bit state onto -1 … 1; a state of 2^31 lands on 0.
            const float white = float(state) / 2147483648.0f - 1.0f;
            const float cutoff =
                n.from_cutoff * std::pow(n.to_cutoff / n.from_cutoff, local / n.length);
            // Moves the filter's memory a fraction of the way towards the new sample. At 2000 Hz
            // and a rate of 44100 the fraction is 1 - exp(-0.285), about 0.25; a lower cutoff
            // moves less and sounds duller.
            low += (1.0f - std::exp(-kTau * cutoff / rate_)) * (white - low);
            const float v = n.high_pass ? white - low : low;
            samples_[i] +=
                n.amplitude * envelope(local, n.length, n.attack, n.release, n.decay) * v;
        });
    }

    // Scales the loudest sample to `peak`; a silent buffer stays silent.
    std::vector<float> normalized(float peak) {
        float loudest = 0.0f;
        for (float s : samples_) loudest = std::max(loudest, std::abs(s));
        if (loudest > 0.0f)
            for (float& s : samples_) s *= peak / loudest;
        // Moves the samples out instead of copying them, which leaves nothing in the buffer for a
        // second call.
        return std::move(samples_);
    }

  private:
    // Calls f(sample index, seconds since the start) for each sample of the span. What runs past
    // the end of the buffer is dropped, release included, so a buffer too short for its layers
    // ends in a click. A negative start is moved to 0 and keeps its full length.
    template <class F>
    void for_range(float start, float length, F&& f) {
        const std::size_t first = std::size_t(std::max(0.0f, start) * rate_);
        const std::size_t count = std::size_t(length * rate_);
        for (std::size_t k = 0; k < count && first + k < samples_.size(); ++k)
            f(first + k, float(k) / rate_);
    }

    // Product of fade in, fade out and decay. With length 0.2, attack 0.01, release 0.05 and no
    // decay, t = 0.175 gives 1 * 0.5 * 1 = 0.5. A zero attack or release means no fade at that end
    // and also avoids the division by zero.
    static float envelope(float t, float length, float attack, float release, float decay) {
        const float in = attack > 0.0f ? std::min(1.0f, t / attack) : 1.0f;
        const float out = release > 0.0f ? std::clamp((length - t) / release, 0.0f, 1.0f) : 1.0f;
        return in * out * std::exp(-decay * t);
    }

    static float wave(Wave w, float phase) {
        switch (w) {
            case Wave::Square:
                return std::tanh(4.0f * std::sin(phase)) * 0.7f;  // rounded edges: less harsh
            case Wave::Triangle:
                // asin(sin) folds the phase into a straight zigzag between -pi/2 and pi/2; the
                // factor scales it to ±1.
                return 2.0f / std::numbers::pi_v<float> * std::asin(std::sin(phase));
            case Wave::Sine:
                break;
        }
        return std::sin(phase);
    }

    float rate_;
    std::vector<float> samples_;
};

// Equal temperament: 12 semitones double the pitch. note(3) is 440 * 2^0.25, about 523 Hz, and
// note(-12) is 220 Hz.
float note(int semitones_from_a4) {
    return 440.0f * std::pow(2.0f, float(semitones_from_a4) / 12.0f);
}

// A little variation from the name: 0.9 … 1.1.
float variation(std::string_view name) {
    // The remainder runs from 0 to 999, so dividing by 999 reaches both ends: 0 gives 0.9 and 999
    // gives 1.1.
    return 0.9f + 0.2f * float(name_hash(name) % 1000u) / 999.0f;
}

//------------------------------------------------------------------------------------------
// The sounds
//------------------------------------------------------------------------------------------
std::vector<float> win(int rate) {
    Buffer b(rate, 0.95f);
    const int notes[] = {3, 7, 10, 15};  // C5 E5 G5 C6
    for (int i = 0; i < 4; ++i) {
        // Notes start 0.11 s apart but last 0.14 s, so each overlaps the next a little. The last
        // one rings from 0.33 to 0.83 s, inside the 0.95 s buffer.
        const float len = i == 3 ? 0.5f : 0.14f;
        const float hz = note(notes[i]);
        b.add(Tone{0.11f * float(i), len, hz, hz, 0.5f, Wave::Triangle, 0.005f, 0.08f, 2.0f});
        // A quiet octave above, decaying twice as fast, brightens the start of each note.
        b.add(
            Tone{0.11f * float(i), len, hz * 2, hz * 2, 0.12f, Wave::Square, 0.005f, 0.08f, 4.0f});
    }
    return b.normalized(0.8f);
}

std::vector<float> lose(int rate) {
    Buffer b(rate, 1.0f);
    const int notes[] = {-2, -3, -4};  // G4 F#4 F4
    for (int i = 0; i < 3; ++i)
        b.add(Tone{0.2f * float(i), 0.2f, note(notes[i]), note(notes[i]), 0.5f, Wave::Triangle,
                   0.01f, 0.05f});
    // The last note slides down two semitones, from about 330 to 294 Hz, and ends exactly where
    // the buffer does.
    b.add(Tone{0.6f, 0.4f, note(-5), note(-7), 0.5f, Wave::Triangle, 0.01f, 0.15f, 1.5f});
    return b.normalized(0.75f);
}

// The second, higher blip starts as the first ends. v scales both, so the interval between them is
// the same for every name.
std::vector<float> coin(int rate, float v) {
    Buffer b(rate, 0.35f);
    b.add(Tone{0.0f, 0.07f, 987.77f * v, 987.77f * v, 0.4f, Wave::Square, 0.002f, 0.01f});
    b.add(Tone{0.07f, 0.26f, 1318.5f * v, 1318.5f * v, 0.4f, Wave::Square, 0.002f, 0.1f, 6.0f});
    return b.normalized(0.6f);
}

// Rising food gets a soft octave on top, falling food a buzzy square on the same sweep; the pitch
// factor shifts both ends of a sweep alike.
std::vector<float> food(int rate, bool up, float v) {
    Buffer b(rate, 0.3f);
    if (up) {
        b.add(Tone{0.0f, 0.16f, 380.0f * v, 920.0f * v, 0.6f, Wave::Sine, 0.004f, 0.04f});
        b.add(Tone{0.0f, 0.16f, 760.0f * v, 1840.0f * v, 0.15f, Wave::Sine, 0.004f, 0.04f});
    } else {
        b.add(Tone{0.0f, 0.24f, 520.0f * v, 170.0f * v, 0.5f, Wave::Sine, 0.004f, 0.06f});
        b.add(Tone{0.0f, 0.24f, 520.0f * v, 170.0f * v, 0.12f, Wave::Square, 0.004f, 0.06f});
    }
    return b.normalized(0.7f);
}

std::vector<float> jump(int rate, float v) {
    Buffer b(rate, 0.3f);
    b.add(Tone{0.0f, 0.28f, 210.0f * v, 680.0f * v, 0.45f, Wave::Square, 0.004f, 0.08f, 3.0f});
    return b.normalized(0.6f);
}

std::vector<float> splash(int rate, std::string_view name) {
    Buffer b(rate, 0.7f);
    b.add(Noise{0.0f, 0.6f, 4000.0f, 500.0f, 0.9f, 0.006f, 0.2f, 3.0f, false, name_hash(name)});
    std::uint32_t h = name_hash(name);
    for (int i = 0; i < 5; ++i) {
        // Steps a small generator seeded by the name, so one name gets the same bubbles each time.
        // The start comes from the remainder and the pitch from higher bits, which keeps the two
        // from moving together.
        h = h * 1664525u + 1013904223u;
        // Between 0.08 and 0.479 s, so the latest bubble ends by 0.54 s, well within the buffer.
        const float at = 0.08f + float(h % 400u) / 1000.0f;
        const float hz = 500.0f + float((h >> 10) % 500u);
        b.add(Tone{at, 0.06f, hz, hz * 2.0f, 0.25f, Wave::Sine, 0.003f, 0.02f});
    }
    return b.normalized(0.7f);
}

std::vector<float> thud(int rate, std::string_view name) {
    // Picks the material inside the Thud kind. Only the last branch, for hurdles and other walls,
    // varies with the name; all brick clips sound alike, and so do all wooden ones.
    const std::string n = lower(name);
    Buffer b(rate, 0.35f);
    if (n.find("brick") != std::string::npos) {
        b.add(Tone{0.0f, 0.3f, 95.0f, 38.0f, 0.9f, Wave::Sine, 0.002f, 0.08f, 6.0f});
        b.add(Noise{0.0f, 0.12f, 1800.0f, 300.0f, 0.7f, 0.001f, 0.05f, 12.0f, false, 7});
    } else if (n.find("wood") != std::string::npos) {
        b.add(Tone{0.0f, 0.2f, 240.0f, 180.0f, 0.6f, Wave::Triangle, 0.001f, 0.05f, 18.0f});
        b.add(Tone{0.0f, 0.25f, 110.0f, 60.0f, 0.6f, Wave::Sine, 0.002f, 0.06f, 8.0f});
        b.add(Noise{0.0f, 0.04f, 3000.0f, 1500.0f, 0.4f, 0.001f, 0.02f, 0.0f, false, 11});
    } else {
        const float v = variation(name);
        b.add(Tone{0.0f, 0.25f, 130.0f * v, 50.0f * v, 0.9f, Wave::Sine, 0.002f, 0.06f, 7.0f});
        b.add(Noise{0.0f, 0.05f, 2500.0f, 800.0f, 0.4f, 0.001f, 0.03f, 0.0f, false, 3});
    }
    return b.normalized(0.85f);
}

std::vector<float> glass(int rate, std::string_view name) {
    Buffer b(rate, 0.7f);
    b.add(Noise{0.0f, 0.18f, 2500.0f, 2500.0f, 0.8f, 0.001f, 0.08f, 10.0f, true, name_hash(name)});
    // Not whole multiples of the lowest one, so they ring like struck glass instead of merging
    // into a single note.
    const float partials[] = {2093.0f, 3136.0f, 4371.0f, 5274.0f, 6645.0f};
    std::uint32_t h = name_hash(name) | 1u;
    for (float hz : partials) {
        h = h * 1664525u + 1013904223u;
        const float at = float(h % 80u) / 1000.0f;
        b.add(Tone{at, 0.5f, hz, hz * 0.995f, 0.25f, Wave::Sine, 0.001f, 0.1f, 9.0f});
    }
    return b.normalized(0.7f);
}

std::vector<float> whoosh(int rate) {
    Buffer b(rate, 0.65f);
    // The two noises form one swell: the first has no release, the second no attack, and both have
    // a 4500 Hz cutoff at 0.3 s, so the join is not heard as a gap.
    b.add(Noise{0.0f, 0.3f, 300.0f, 4500.0f, 0.9f, 0.2f, 0.0f, 0.0f, false, 5});
    b.add(Noise{0.3f, 0.3f, 4500.0f, 300.0f, 0.9f, 0.0f, 0.25f, 0.0f, false, 6});
    b.add(Tone{0.05f, 0.5f, 220.0f, 1400.0f, 0.25f, Wave::Sine, 0.1f, 0.2f});
    return b.normalized(0.7f);
}

std::vector<float> sparkle(int rate) {
    Buffer b(rate, 0.45f);
    const int notes[] = {15, 19, 22, 27, 31};  // C6 E6 G6 C7 E7
    for (int i = 0; i < 5; ++i) {
        const float hz = note(notes[i]);
        // Notes last 0.2 s and start every 0.05 s, so up to four ring together.
        b.add(Tone{0.05f * float(i), 0.2f, hz, hz, 0.35f, Wave::Sine, 0.002f, 0.1f, 10.0f});
    }
    return b.normalized(0.6f);
}

std::vector<float> punch(int rate, std::string_view name) {
    const float v = variation(name);
    Buffer b(rate, 0.2f);
    // The name changes where the cutoff and the pitch start; where they end is fixed.
    b.add(Noise{0.0f, 0.12f, 1200.0f * v, 300.0f, 0.9f, 0.001f, 0.04f, 20.0f, false,
                name_hash(name)});
    b.add(Tone{0.0f, 0.16f, 160.0f * v, 55.0f, 0.8f, Wave::Sine, 0.001f, 0.05f, 12.0f});
    return b.normalized(0.85f);
}

std::vector<float> click(int rate) {
    Buffer b(rate, 0.05f);
    b.add(Tone{0.0f, 0.04f, 1250.0f, 1100.0f, 0.5f, Wave::Sine, 0.001f, 0.02f, 60.0f});
    b.add(Noise{0.0f, 0.006f, 6000.0f, 6000.0f, 0.3f, 0.0005f, 0.003f, 0.0f, false, 9});
    return b.normalized(0.5f);
}

// Two seconds that repeat seamlessly: every tone is whole periods or fully faded, and the
// rumble's end is crossfaded into its start.
std::vector<float> background_loop(int rate) {
    const float length = 2.0f, fade = 0.1f;
    // Longer than the loop by the fade: the extra tail is what gets blended into the start. The
    // noise has no fades of its own, since they would be heard as a dip at each repeat.
    Buffer rumble(rate, length + fade);
    rumble.add(Noise{0.0f, length + fade, 180.0f, 180.0f, 1.0f, 0.0f, 0.0f, 0.0f, false, 21});
    std::vector<float>& r = rumble.samples();
    const std::size_t n = std::size_t(length * float(rate)), f = std::size_t(fade * float(rate));
    for (std::size_t i = 0; i < f && n + i < r.size(); ++i) {
        const float w = float(i) / float(f);
        // At i = 0 the result is r[n], the sample that naturally follows the loop's last one, r[n
        // - 1]. The weight then moves over to the start's own samples, so the wrap has no jump.
        r[i] = r[i] * w + r[n + i] * (1.0f - w);
    }
    r.resize(n);

    std::vector<float> out(n, 0.0f);
    float peak = 0.0f;
    for (float s : r) peak = std::max(peak, std::abs(s));
    for (std::size_t i = 0; i < n; ++i) {
        const float t = float(i) / float(rate);
        const float throb = 0.75f + 0.25f * std::sin(kTau * 2.0f * t);  // 4 throbs a loop
        // Nothing normalizes this clip. The parts stay below 0.35 + 0.18 + 0.16 = 0.69, so it
        // cannot clip; changing a level means checking that sum. 55 Hz makes 110 whole periods in
        // two seconds.
        out[i] = 0.35f * r[i] / std::max(peak, 1e-6f) * throb +
                 0.18f * std::sin(kTau * 55.0f * t) * throb;
    }
    Buffer arp(rate, length);
    const int pattern[] = {0, 3, 7, 10, 12, 10, 7, 3};  // A minor pentatonic, up and down
    for (int i = 0; i < 8; ++i) {
        const float hz = note(pattern[i] - 12);
        // The last note ends at 1.99 s, already faded out before the loop point.
        arp.add(Tone{0.25f * float(i), 0.24f, hz, hz, 0.16f, Wave::Triangle, 0.01f, 0.1f, 4.0f});
    }
    for (std::size_t i = 0; i < n && i < arp.samples().size(); ++i) out[i] += arp.samples()[i];
    return out;
}

std::vector<float> blip(int rate, std::string_view name) {
    // One of twelve semitones from A4 (440 Hz) up, so different unknown names can share a pitch.
    const float hz = note(int(name_hash(name) % 12u));
    Buffer b(rate, 0.14f);
    b.add(Tone{0.0f, 0.13f, hz, hz * 1.05f, 0.5f, Wave::Sine, 0.003f, 0.05f, 8.0f});
    b.add(Tone{0.0f, 0.13f, hz * 2, hz * 2, 0.1f, Wave::Square, 0.003f, 0.05f, 12.0f});
    return b.normalized(0.5f);
}

// Matches anywhere in the text, even inside a word; the text must already be lower case.
bool contains(const std::string& text, std::initializer_list<const char*> parts) {
    for (const char* p : parts)
        if (text.find(p) != std::string::npos) return true;
    return false;
}

}  // namespace

// The order of the tests decides when several match: "glassWall" also contains "wall" but is Glass
// because that test comes before Thud. Put new words with their neighbours in mind.
SoundKind sound_kind(std::string_view clip_name) {
    const auto words = name_words(clip_name);
    const std::string n = lower(clip_name);
    const bool win_word = std::any_of(words.begin(), words.end(), [](const std::string& w) {
        return w.starts_with("win") && !w.starts_with("wind");
    });
    if (win_word) return SoundKind::Win;
    // "die" is matched as a whole word, as a plain search would also find it in "soldier".
    if (contains(n, {"lose", "lost", "fail", "death", "gameover"}) || has_word(words, "die"))
        return SoundKind::Lose;
    if (has_word(words, "bg") || contains(n, {"background", "music", "loop"}))
        return SoundKind::Loop;
    if (contains(n, {"glass"})) return SoundKind::Glass;
    if (contains(n, {"plus", "grow"})) return SoundKind::FoodUp;
    if (contains(n, {"minus", "shrink"})) return SoundKind::FoodDown;
    if (contains(n, {"coin", "cash", "money"})) return SoundKind::Coin;
    if (contains(n, {"jump"})) return SoundKind::Jump;
    if (contains(n, {"water", "splash"})) return SoundKind::Splash;
    if (contains(n, {"hurdle", "brick", "wood", "wall", "thud", "crash", "obstacle"}))
        return SoundKind::Thud;
    if (contains(n, {"teleport", "whoosh", "swoosh", "portal"})) return SoundKind::Whoosh;
    if (contains(n, {"skin", "sparkle", "unlock"})) return SoundKind::Sparkle;
    if (contains(n, {"punch", "kick", "slap", "hit"})) return SoundKind::Punch;
    if (contains(n, {"click", "button", "tap"})) return SoundKind::Click;
    return SoundKind::Blip;
}

bool sound_loops(SoundKind kind) {
    return kind == SoundKind::Loop;
}

// The result depends on nothing but the name and the rate, which is what lets SoundOutput::clip
// keep each clip after the first request.
std::vector<float> synthesize_clip(std::string_view clip_name, int sample_rate) {
    const float v = variation(clip_name);
    switch (sound_kind(clip_name)) {
        case SoundKind::Win:
            return win(sample_rate);
        case SoundKind::Lose:
            return lose(sample_rate);
        case SoundKind::Coin:
            return coin(sample_rate, v);
        case SoundKind::FoodUp:
            return food(sample_rate, true, v);
        case SoundKind::FoodDown:
            return food(sample_rate, false, v);
        case SoundKind::Jump:
            return jump(sample_rate, v);
        case SoundKind::Splash:
            return splash(sample_rate, clip_name);
        case SoundKind::Thud:
            return thud(sample_rate, clip_name);
        case SoundKind::Glass:
            return glass(sample_rate, clip_name);
        case SoundKind::Whoosh:
            return whoosh(sample_rate);
        case SoundKind::Sparkle:
            return sparkle(sample_rate);
        case SoundKind::Punch:
            return punch(sample_rate, clip_name);
        case SoundKind::Click:
            return click(sample_rate);
        case SoundKind::Loop:
            return background_loop(sample_rate);
        case SoundKind::Blip:
            break;
    }
    return blip(sample_rate, clip_name);
}

}  // namespace app
