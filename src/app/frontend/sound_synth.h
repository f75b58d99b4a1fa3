// sound_synth.h - the game's sounds, made from their clip names when the window opens.
//
// Clips are named data (engine/audio.h); here a name becomes a short sound of its own kind:
// a jingle for "win", a thud for "brickWall", a seamless loop for the rocket climb's "BG".
// The kind is picked from the words of the name (see name_words.h); names of one kind differ
// slightly by their hash, so "punch1" and "punch2" are not the same sound. Mono, -1 … 1.
#pragma once

#include <string_view>
#include <vector>

namespace app {

enum class SoundKind {
    Win,       // rising jingle
    Lose,      // falling sad notes
    Coin,      // two bright blips
    FoodUp,    // rising bloop (food that fattens)
    FoodDown,  // falling bloop (food that slims)
    Jump,      // rising square sweep
    Splash,    // noise and bubbles
    Thud,      // low knock (hurdles, brick and wooden walls)
    Glass,     // bright shatter
    Whoosh,    // sweeping noise (teleport)
    Sparkle,   // quick arpeggio (skin change)
    Punch,     // short hit
    Click,     // tiny tick (buttons)
    Loop,      // background loop, seamless (rocket climb)
    Blip,      // anything else
};

//------------------------------------------------------------------------------------------
// Synthesis
//------------------------------------------------------------------------------------------
SoundKind sound_kind(std::string_view clip_name);  // by the words of the name
bool sound_loops(SoundKind kind);                  // made to repeat without a click
std::vector<float> synthesize_clip(std::string_view clip_name, int sample_rate);

}  // namespace app
