// layout_check.h - named screen elements at a screen size: each shown and whole on the
// screen (which of them overlap: screen_layout.h); every control, hint and label of the
// game's screens clear of the ad views; and every shown text's contrast against what is
// behind it, on the screen's rendered pixels.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "engine/engine.h"
#include "support/screen_layout.h"

namespace testing_support {

// One line per element of `names` ("a" or "a/b", as screen_layout.h finds them) that is not
// shown, or that the screen's edge cuts off. Empty when every one is shown whole.
inline std::vector<std::string> missing_or_cut_off(engine::World& world, engine::Vec2 screen,
                                                   const std::vector<std::string>& names) {
    std::vector<std::string> faults;
    for (const std::string& name : names) {
        engine::GameObject* o = find_shown(world, name);
        const auto* rt = o ? o->get_component<engine::RectTransform>() : nullptr;
        if (!rt) {
            faults.push_back(name + " is not shown");
            continue;
        }
        const engine::ScreenRect r = rt->screen_rect(screen);
        constexpr float kSlack = 0.5f;  // pixels of rounding
        if (r.x < -kSlack || r.y < -kSlack || r.x + r.w > screen.x + kSlack ||
            r.y + r.h > screen.y + kSlack)
            faults.push_back(name + " (" + std::to_string(int(r.x)) + ", " +
                             std::to_string(int(r.y)) + ", " + std::to_string(int(r.w)) + " x " +
                             std::to_string(int(r.h)) + ") is cut off by the screen's edge");
    }
    return faults;
}

// The ad views the sandbox presenter shows now (banners, MREC, collapsible banner), at the
// size they are drawn.
inline std::vector<LaidOutElement> shown_ad_views(engine::World& world, engine::Vec2 screen) {
    return lay_out(
        world, {"sandboxBanner", "sandboxMaxBanner", "sandboxMrec", "sandboxCollapsible"}, screen);
}

// What a player must see or touch on the game's screens, each shown element once: every
// button, every text with words, and every hint or tutorial hand (named "...Hint" or
// "hand"), under any canvas that is not a system overlay. Invisible (fully transparent) and
// empty rectangles are left out.
inline std::vector<LaidOutElement> controls_hints_and_labels(engine::World& world,
                                                             engine::Vec2 screen) {
    std::vector<LaidOutElement> out;
    auto is_hint = [](const std::string& name) {
        constexpr std::string_view kHint = "Hint";
        return name == "hand" || name == "Hand" ||
               (name.size() >= kHint.size() &&
                name.compare(name.size() - kHint.size(), kHint.size(), kHint) == 0);
    };
    auto visit = [&](auto& self, engine::GameObject& o) -> void {
        if (!o.active_self()) return;
        if (const auto* canvas = o.get_component<engine::Canvas>();
            canvas && canvas->system_overlay)
            return;
        if (const auto* rt = o.get_component<engine::RectTransform>()) {
            const auto* text = o.get_component<engine::Text>();
            const bool button = o.get_component<engine::Button>() != nullptr;
            const bool wanted = button || (text && !text->text.empty()) || is_hint(o.name());
            const bool visible = button || !text || text->color.w > 0.01f;
            const engine::ScreenRect r = rt->screen_rect(screen);
            if (wanted && visible && r.w > 0.5f && r.h > 0.5f) out.push_back({o.name(), r, &o});
        }
        for (engine::GameObject* c : o.children()) self(self, *c);
    };
    for (engine::GameObject* root : world.roots()) visit(visit, *root);
    return out;
}

// "<element> (x, y, w x h) under <ad view>" for every control, hint or label that an ad view
// overlaps by more than half a pixel both ways. Empty when the ads keep clear of the game.
inline std::vector<std::string> covered_by_ads(engine::World& world, engine::Vec2 screen) {
    std::vector<std::string> faults;
    const auto ads = shown_ad_views(world, screen);
    for (const LaidOutElement& e : controls_hints_and_labels(world, screen))
        for (const LaidOutElement& ad : ads) {
            std::vector<LaidOutElement> pair{e, ad};
            if (overlaps(pair).empty()) continue;
            faults.push_back(e.name + " (" + std::to_string(int(e.rect.x)) + ", " +
                             std::to_string(int(e.rect.y)) + ", " + std::to_string(int(e.rect.w)) +
                             " x " + std::to_string(int(e.rect.h)) + ") under " + ad.name);
        }
    return faults;
}

//------------------------------------------------------------------------------------------
// Contrast of the texts, measured on rendered pixels
//------------------------------------------------------------------------------------------
// A rendered screen: RGBA rows from the top, 8 bits a channel.
struct Pixels {
    int width = 0, height = 0;
    std::vector<unsigned char> rgba;
    const unsigned char* at(int x, int y) const {
        return &rgba[(std::size_t(y) * std::size_t(width) + std::size_t(x)) * 4];
    }
};

// Relative luminance of an sRGB colour (0 … 255 a channel), and the contrast ratio of two
// colours: (lighter + 0.05) / (darker + 0.05), from 1 to 21.
inline double relative_luminance(const unsigned char* rgb) {
    auto linear = [](unsigned char c) {
        const double v = c / 255.0;
        return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(rgb[0]) + 0.7152 * linear(rgb[1]) + 0.0722 * linear(rgb[2]);
}
inline double contrast_ratio(const unsigned char* a, const unsigned char* b) {
    const double la = relative_luminance(a), lb = relative_luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

struct TextContrast {
    std::string text;  // what it says
    double ratio = 0;  // its ink against what surrounds the ink; 0 when none of it is seen
    int ink = 0;       // pixels of its own colour that the text put there
    float alpha = 1;   // below 1 the text is see-through: it is not measured
};

// Every shown text of `world`, measured on two renderings of the same frame: `with` as the
// screen shows it and `without` with every text hidden. A text's ink is the pixels in its
// rectangle that it changed and that lie near its own colour (the glyphs' cores). What is
// behind it is what the eye sets the ink against: the pixels just beside the ink (an outline
// where the text has one, the background where not). The ratio is that of the median
// luminances of the two. Texts with no ink seen (covered by something drawn later) come back
// with ratio 0; see-through texts are listed unmeasured.
inline std::vector<TextContrast> measure_text_contrast(engine::World& world, engine::Vec2 screen,
                                                       const Pixels& with, const Pixels& without) {
    std::vector<TextContrast> out;
    const float kx = float(with.width) / screen.x, ky = float(with.height) / screen.y;
    auto median = [](std::vector<double>& v) {
        std::nth_element(v.begin(), v.begin() + std::ptrdiff_t(v.size() / 2), v.end());
        return v[v.size() / 2];
    };
    for (engine::Text* text : world.find_components<engine::Text>()) {
        if (!text->enabled() || !text->object().active_in_hierarchy() || text->text.empty() ||
            text->color.w < 0.05f)
            continue;
        const auto* rt = text->object().get_component<engine::RectTransform>();
        if (!rt) continue;
        const engine::ScreenRect r = rt->screen_rect(screen);
        TextContrast c;
        c.text = text->text;
        c.alpha = text->color.w;
        if (c.alpha < 0.99f) {  // its ink lies over its own outline: not measured
            out.push_back(c);
            continue;
        }
        const int ink[3] = {int(std::lround(text->color.x * 255)),
                            int(std::lround(text->color.y * 255)),
                            int(std::lround(text->color.z * 255))};
        const int x0 = std::max(0, int(r.x * kx)), x1 = std::min(with.width, int((r.x + r.w) * kx));
        const int y0 = std::max(0, int(r.y * ky)),
                  y1 = std::min(with.height, int((r.y + r.h) * ky));
        if (x1 <= x0 || y1 <= y0) continue;
        const int w = x1 - x0;
        std::vector<char> is_ink(std::size_t(w) * std::size_t(y1 - y0), 0);
        std::vector<double> inks, around;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                const unsigned char* a = with.at(x, y);
                const unsigned char* b = without.at(x, y);
                const int changed =
                    std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]);
                const int off_ink =
                    std::abs(a[0] - ink[0]) + std::abs(a[1] - ink[1]) + std::abs(a[2] - ink[2]);
                if (changed > 24 && off_ink <= 36) {
                    is_ink[std::size_t(y - y0) * std::size_t(w) + std::size_t(x - x0)] = 1;
                    inks.push_back(relative_luminance(a));
                }
            }
        // Beside the ink: a step past the outline the painter draws (4.5 % of the font size).
        const float px = text->font_size * engine::layout_scale(screen) * ky;
        const int step = std::max(2, int(std::lround(px * 0.045f)) + 1);
        const int dirs[8][2] = {{1, 0}, {-1, 0}, {0, 1},  {0, -1},
                                {1, 1}, {-1, 1}, {1, -1}, {-1, -1}};
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                if (!is_ink[std::size_t(y - y0) * std::size_t(w) + std::size_t(x - x0)]) continue;
                for (const auto& d : dirs) {
                    const int nx = x + d[0] * step, ny = y + d[1] * step;
                    if (nx < x0 || nx >= x1 || ny < y0 || ny >= y1) continue;
                    if (is_ink[std::size_t(ny - y0) * std::size_t(w) + std::size_t(nx - x0)])
                        continue;
                    around.push_back(relative_luminance(with.at(nx, ny)));
                }
            }
        c.ink = int(inks.size());
        if (!inks.empty() && !around.empty()) {
            const double li = median(inks), lb = median(around);
            c.ratio = (std::max(li, lb) + 0.05) / (std::min(li, lb) + 0.05);
        }
        out.push_back(c);
    }
    return out;
}

// One line per measured text whose contrast is below `least` (4.5 : 1 for normal text).
inline std::vector<std::string> low_contrast_texts(const std::vector<TextContrast>& measured,
                                                   double least = 4.5) {
    std::vector<std::string> faults;
    for (const TextContrast& c : measured) {
        if (c.alpha < 0.99f) {
            faults.push_back("\"" + c.text + "\" is see-through");
            continue;
        }
        if (c.ink > 0 && c.ratio < least) {
            char ratio[32];
            std::snprintf(ratio, sizeof ratio, "%.2f", c.ratio);
            faults.push_back("\"" + c.text + "\" reaches " + ratio + " : 1");
        }
    }
    return faults;
}

}  // namespace testing_support
