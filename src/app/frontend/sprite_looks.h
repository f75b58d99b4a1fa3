// sprite_looks.h - how an Image's sprite name is drawn: shapes and small generated icons.
//
// The game names its pictures ("SoundOff", "cashIcon", "flat_Cur", "settingsButton"); the
// front end has no picture files, so a small table of words picks a look (sprite_look).
// Anything it does not know is a rounded rectangle in the image's colour; an empty name is
// a plain rectangle, as an image without a sprite is. Icons keep their own colours, tinted
// by the image colour (white leaves them as they are). Drawn into an ImGui draw list.
#pragma once

#include <imgui.h>

#include <string_view>

namespace app {

enum class SpriteLook {
    Plain,      // "" / "white" / "square": a sharp rectangle (rounded as a button face)
    Rounded,    // anything unknown, and "…BG", "…Panel", "…Bar": a rounded rectangle
    Speaker,    // "sound…", "music…": on, or crossed out when the name says off / mute
    Vibration,  // "vibration…": a buzzing phone, or crossed out
    Gear,       // "settings…", "gear…"
    Coin,       // "cash…", "coin…", "money…"
    Shop,       // "shop…", "store…", "cart…"
    Arrow,      // "arrow…", "next", "back", "pointer": points by left / right / up / down
    FlatCell,   // "flat…": a cell with a flat figure (pre / cur / next states)
    RoundCell,  // "ass…", "butt…": a cell with a round figure (a battle's level)
    MergeCell,  // "merge…": a cell with two blocks joining (a merge fight's level)
    Fat,        // "fat…" ("FatIcon", "FatIconFull"): a chubby figure, glowing when full
    Star,
    Lock,
    Close,  // "close…", "exit…", "x"
    Hand,   // "hand…", "finger…", "tutorial…"
    Video,  // "ad", "ads", "video…", "rv": a play button for rewarded ads
    Heart,
    Check,
    Circle,  // "circle…", "dot…", "ring…"
    Glow,    // "glow…", "shine…", "rays…": a soft sunburst
    Gift,
    Shirt,   // "skin…", "shirt…"
    Gauge,   // "gauge…", "dial…", "balance": a half-disc dial, green in the middle, red ends
    Needle,  // "needle…": a needle standing on its hub at the bottom middle of its rectangle
    Rim,  // "rim…", "outline…": a cell's coloured rim ("yellow" / "green" words) on a dark inside
    Cover,           // "cover…": a grey lock cover with a padlock
    Mystery,         // "question…", "mystery…": a highlighted cover with a "?"
    Avatar,          // "avatar…": a round face in the colour its name gives ("Avatar_Rose")
    MultiplierDial,  // "multiplier…": the battle meter's half-disc of x7 … x1 zones
    Silhouette,      // "silhouette…": a body's shape in the image colour (a locked skin)
};

SpriteLook sprite_look(std::string_view sprite);

struct SpritePaint {
    std::string_view sprite;
    ImVec2 min, max;           // pixels
    ImVec4 tint{1, 1, 1, 1};   // the image colour (after greying / pressing)
    float px = 1.0f;           // pixels per reference unit (screen height / 960)
    bool full_screen = false;  // drawn without rounding
    bool button = false;       // a button face: lip, highlight
    bool pressed = false;      // the finger is on it
};

void paint_sprite(ImDrawList& list, ImFont* font, const SpritePaint& paint);

}  // namespace app
