/*
 * Paints sprites from their names alone, with ImGui shapes instead of image files. sprite_look
 * splits a name into words and takes the first table row that matches; paint_sprite skips
 * invisible sprites, treats unavailable buy buttons apart and hands the rest to one painter per
 * look. Icons are laid out in a centred unit square, while panels, cells and dials use the whole
 * rectangle. Most colours are multiplied by the sprite's tint, and the order of draw calls is the
 * order of layers. Words of the name also steer details such as an arrow's direction or a switch's
 * off state. Nothing is remembered between calls.
 */
#include "app/frontend/sprite_looks.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <numbers>
#include <string>
#include <vector>

#include "app/frontend/name_words.h"

namespace app {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

//------------------------------------------------------------------------------------------
// The table: words of a sprite name -> look. First match wins.
//------------------------------------------------------------------------------------------
struct LookWords {
    // Several rows may lead to the same look; the row's position, not the look, sets its priority.
    SpriteLook look;
    // For words that come in several forms: "vibrat" covers both "vibrate" and "vibration".
    std::initializer_list<const char*> starts;  // a word starting so
    // For short words that would catch too much as a beginning: "ad" would also take "add", and
    // "ass" would take "assist".
    std::initializer_list<const char*> exact;   // a word equal to it
};

// Rows are tried from the top, and a row's two lists are both tried before the next row. A name
// with the words "star" and "bar" is therefore a panel, because the panel row stands higher. A new
// row goes above the rows it must beat and below those that must beat it.
const LookWords kLooks[] = {
    // Shop cells, before the panels: "CellRim_Green", "CellCover_Question".
    {SpriteLook::Silhouette, {"silhouette"}, {}},
    {SpriteLook::Mystery, {"question", "mystery"}, {}},
    {SpriteLook::Cover, {"cover"}, {}},
    {SpriteLook::Rim, {"rim", "outline"}, {}},
    // Panels and bars behind other things stay panels, whatever else their name says.
    {SpriteLook::Rounded, {"background", "panel", "frame", "bar", "popup", "window"}, {"bg"}},
    {SpriteLook::Plain, {"white", "square", "solid", "pixel"}, {}},
    {SpriteLook::Needle, {"needle"}, {}},  // before the gauge: "BalanceNeedle" is a needle
    {SpriteLook::MultiplierDial, {"multiplier"}, {}},  // before the gauge: "MultiplierDial"
    {SpriteLook::Avatar, {"avatar", "portrait"}, {}},
    {SpriteLook::Gauge, {"gauge", "dial"}, {"balance"}},
    {SpriteLook::Speaker, {"sound", "music", "audio", "speaker", "volume"}, {}},
    {SpriteLook::Vibration, {"vibrat", "haptic"}, {"vibe"}},
    {SpriteLook::Gear, {"setting", "gear", "option"}, {}},
    {SpriteLook::Coin, {"cash", "coin", "money", "dollar"}, {}},
    {SpriteLook::Shop, {"shop", "store", "cart"}, {}},
    {SpriteLook::FlatCell, {"flat"}, {}},
    {SpriteLook::RoundCell, {}, {"ass", "butt", "booty"}},
    {SpriteLook::MergeCell, {}, {"merge"}},
    {SpriteLook::Fat, {"fat", "chubby"}, {}},
    {SpriteLook::Arrow, {"arrow", "chevron", "pointer"}, {"next", "back", "prev"}},
    {SpriteLook::Star, {"star"}, {}},
    {SpriteLook::Lock, {"lock", "padlock"}, {}},
    {SpriteLook::Close, {"close", "cross", "exit", "cancel"}, {"x"}},
    {SpriteLook::Hand, {"hand", "finger", "tutorial"}, {}},
    {SpriteLook::Video, {"video"}, {"ad", "ads", "rv"}},
    {SpriteLook::Heart, {"heart"}, {}},
    {SpriteLook::Check, {"check", "tick"}, {"ok", "done"}},
    {SpriteLook::Circle, {"circle", "dot", "ring", "ball"}, {"round"}},
    {SpriteLook::Glow, {"glow", "shine", "ray", "burst", "sunburst"}, {}},
    {SpriteLook::Gift, {"gift", "chest", "present"}, {}},
    {SpriteLook::Shirt, {"shirt", "skin", "cloth", "outfit"}, {}},
};

//------------------------------------------------------------------------------------------
// Drawing helpers
//------------------------------------------------------------------------------------------
ImVec4 times(ImVec4 a, ImVec4 b) {
    return {a.x * b.x, a.y * b.y, a.z * b.z, a.w * b.w};
}
// Alpha is left alone, so a shaded colour is darker but no more transparent. Results above 1 are
// cut later by rgba.
ImVec4 shade(ImVec4 c, float f) {
    return {c.x * f, c.y * f, c.z * f, c.w};
}
// Clamps before converting, because an out-of-range channel would spill into its neighbours in the
// packed colour. Adding 0.5 rounds to nearest: 0.5 becomes 128.
ImU32 rgba(ImVec4 c) {
    auto u = [](float f) { return ImU32(std::clamp(f, 0.0f, 1.0f) * 255.0f + 0.5f); };
    return IM_COL32(u(c.x), u(c.y), u(c.z), u(c.w));
}

// A square fitted into the rectangle; shapes are laid out in its unit coordinates (y down).
struct Box {
    // at() gives positions and len() gives sizes without the origin; radii and line widths must go
    // through len(), or the icon would not scale with its rectangle.
    ImVec2 origin;
    float size;
    ImVec2 at(float u, float v) const { return {origin.x + u * size, origin.y + v * size}; }
    float len(float f) const { return f * size; }
};

// Takes the shorter side and centres the square along the longer one: a rectangle from (0, 0) to
// (200, 100) gives size 100 at (50, 0).
Box fitted(ImVec2 min, ImVec2 max) {
    const float s = std::min(max.x - min.x, max.y - min.y);
    return {{(min.x + max.x - s) * 0.5f, (min.y + max.y - s) * 0.5f}, s};
}

// Turns an icon's own colour into a packed one, multiplied by the sprite's tint. pen(1, 1, 1) is
// the tint itself, and a tint with low alpha fades all parts of the icon together. It holds a
// reference to the draw list, so it must not outlive the paint call.
struct Pen {
    ImDrawList& dl;
    ImVec4 tint;
    ImU32 operator()(float r, float g, float b, float a = 1.0f) const {
        return rgba(times({r, g, b, a}, tint));
    }
};

// ImGui cuts line ends off square; a disc of the line's width on each end rounds them. With a
// translucent colour the discs would show through as darker spots.
void thick_line(ImDrawList& dl, ImVec2 a, ImVec2 b, ImU32 c, float w) {
    dl.AddLine(a, b, c, w);
    dl.AddCircleFilled(a, w * 0.5f, c);
    dl.AddCircleFilled(b, w * 0.5f, c);
}

// Angles are in degrees and run clockwise from the right, as y points down: 180 to 360 is the
// upper half, 20 to 160 a smile. Stroking also clears the path for the next shape.
void arc(ImDrawList& dl, ImVec2 centre, float r, float from_deg, float to_deg, ImU32 c, float w) {
    dl.PathArcTo(centre, r, from_deg * kPi / 180.0f, to_deg * kPi / 180.0f, 24);
    dl.PathStroke(c, 0, w);
}

// A red bar across an icon: the switch is off.
void crossed(ImDrawList& dl, const Box& b, const Pen& pen) {
    // The wider white bar goes first and remains visible as a border around the red one.
    thick_line(dl, b.at(0.24f, 0.24f), b.at(0.76f, 0.76f), pen(1, 1, 1), b.len(0.13f));
    thick_line(dl, b.at(0.24f, 0.24f), b.at(0.76f, 0.76f), pen(0.93f, 0.22f, 0.22f), b.len(0.08f));
}

void badge(ImDrawList& dl, const Box& b, ImU32 c) {
    dl.AddCircleFilled(b.at(0.5f, 0.5f), b.len(0.48f), c, 40);
}

//------------------------------------------------------------------------------------------
// The looks
//------------------------------------------------------------------------------------------
void speaker(ImDrawList& dl, const Box& b, const Pen& pen, bool off) {
    badge(dl, b, off ? pen(0.55f, 0.6f, 0.68f) : pen(0.22f, 0.6f, 1.0f));
    const ImU32 w = pen(1, 1, 1);
    dl.AddRectFilled(b.at(0.22f, 0.4f), b.at(0.38f, 0.6f), w, b.len(0.02f));
    // Clockwise on screen, the order ImGui expects for smooth edges on filled polygons. The cone
    // starts slightly inside the box to its left, so no seam shows.
    const ImVec2 cone[] = {b.at(0.36f, 0.4f), b.at(0.56f, 0.24f), b.at(0.56f, 0.76f),
                           b.at(0.36f, 0.6f)};
    dl.AddConvexPolyFilled(cone, 4, w);
    // An off speaker gets the bar in place of its sound waves.
    if (off) return crossed(dl, b, pen);
    arc(dl, b.at(0.56f, 0.5f), b.len(0.12f), -50, 50, w, b.len(0.055f));
    arc(dl, b.at(0.56f, 0.5f), b.len(0.23f), -50, 50, w, b.len(0.055f));
}

void vibration(ImDrawList& dl, const Box& b, const Pen& pen, bool off) {
    badge(dl, b, off ? pen(0.55f, 0.6f, 0.68f) : pen(0.55f, 0.35f, 0.95f));
    const ImU32 w = pen(1, 1, 1);
    dl.AddRectFilled(b.at(0.38f, 0.24f), b.at(0.62f, 0.76f), w, b.len(0.05f));
    // The phone's screen is painted in the badge's own colour, so it looks cut out. The two
    // colours here must match the ones passed to badge above.
    dl.AddRectFilled(b.at(0.42f, 0.3f), b.at(0.58f, 0.66f),
                     off ? pen(0.55f, 0.6f, 0.68f) : pen(0.55f, 0.35f, 0.95f));
    if (off) return crossed(dl, b, pen);
    for (float side : {-1.0f, 1.0f}) {
        // Mirrors one zigzag to both sides: it swings between x = 0.3 and 0.24 on the left, 0.7
        // and 0.76 on the right.
        const float x = 0.5f + side * 0.2f, dx = side * 0.06f;
        const ImVec2 zig[] = {b.at(x, 0.34f), b.at(x + dx, 0.42f), b.at(x, 0.5f),
                              b.at(x + dx, 0.58f), b.at(x, 0.66f)};
        dl.AddPolyline(zig, 5, w, 0, b.len(0.04f));
    }
}

void gear(ImDrawList& dl, const Box& b, const Pen& pen) {
    const ImU32 body = pen(0.86f, 0.89f, 0.93f), edge = pen(0.4f, 0.45f, 0.55f);
    const ImVec2 c = b.at(0.5f, 0.5f);
    for (int pass = 0; pass < 2; ++pass) {  // dark outline first, then the face
        // The first pass draws everything a little larger in the edge colour; the second covers
        // all but a thin border. Outlining teeth and disc one by one would leave lines where they
        // meet.
        const float grow = pass == 0 ? b.len(0.035f) : 0.0f;
        const ImU32 col = pass == 0 ? edge : body;
        for (int i = 0; i < 8; ++i) {
            // Eight teeth, 45 degrees apart. (ca, sa) points out along the tooth and (-sa, ca)
            // across it, so each corner is a distance along plus or minus half a width across.
            const float a = float(i) * kPi / 4.0f, ca = std::cos(a), sa = std::sin(a);
            // The inner end, 0.2, lies well inside the disc of radius 0.34, which hides the joint.
            const float hw = b.len(0.08f) + grow, r0 = b.len(0.2f), r1 = b.len(0.46f) + grow;
            const ImVec2 q[] = {{c.x + ca * r0 - sa * hw, c.y + sa * r0 + ca * hw},
                                {c.x + ca * r1 - sa * hw, c.y + sa * r1 + ca * hw},
                                {c.x + ca * r1 + sa * hw, c.y + sa * r1 - ca * hw},
                                {c.x + ca * r0 + sa * hw, c.y + sa * r0 - ca * hw}};
            dl.AddConvexPolyFilled(q, 4, col);
        }
        dl.AddCircleFilled(c, b.len(0.34f) + grow, col, 40);
    }
    // The hole is a disc in the edge colour, not a real opening; what lies behind the icon does
    // not show through.
    dl.AddCircleFilled(c, b.len(0.14f), edge, 24);
}

void coin(ImDrawList& dl, ImFont* font, const Box& b, const Pen& pen) {
    const ImVec2 c = b.at(0.5f, 0.5f);
    dl.AddCircleFilled(c, b.len(0.48f), pen(0.85f, 0.55f, 0.05f), 40);
    dl.AddCircleFilled(c, b.len(0.43f), pen(1.0f, 0.8f, 0.18f), 40);
    dl.AddCircle(c, b.len(0.33f), pen(0.9f, 0.62f, 0.08f), 40, b.len(0.04f));
    const float size = b.len(0.5f);
    // Measured without wrapping, so that half the text's size can be subtracted to centre the sign
    // on the coin.
    const ImVec2 t = font->CalcTextSizeA(size, 1e9f, 0.0f, "$");
    dl.AddText(font, size, {c.x - t.x * 0.5f, c.y - t.y * 0.5f}, pen(0.82f, 0.52f, 0.04f), "$");
}

void shop(ImDrawList& dl, const Box& b, const Pen& pen) {
    // The handle goes first so that the bag covers its lower ends.
    arc(dl, b.at(0.5f, 0.36f), b.len(0.16f), 180, 360, pen(0.75f, 0.2f, 0.35f), b.len(0.07f));
    dl.AddRectFilled(b.at(0.17f, 0.34f), b.at(0.83f, 0.9f), pen(1.0f, 0.42f, 0.55f), b.len(0.08f));
    dl.AddRectFilled(b.at(0.17f, 0.34f), b.at(0.83f, 0.44f), pen(0.9f, 0.3f, 0.45f), b.len(0.04f));
}

void arrow(ImDrawList& dl, const Box& b, const Pen& pen, const std::vector<std::string>& words) {
    // Pointing right by default; turned by the direction the name gives.
    float angle = 0.0f;
    // These tests do not exclude each other and a later one overrides: a name with both "back" and
    // "up" points up, and "down" beats both.
    if (has_word(words, "left") || has_word(words, "back") || has_word(words, "prev")) angle = kPi;
    if (has_word(words, "up")) angle = -kPi / 2;
    if (has_word(words, "down") || has_word_prefix(words, "pointer")) angle = kPi / 2;
    const float ca = std::cos(angle), sa = std::sin(angle);
    // Rotates a point about the middle of the box. Turned down (ca = 0, sa = 1), the tip at u =
    // 0.44, v = 0 lands on (0.5, 0.94), near the bottom edge.
    auto p = [&](float u, float v) {  // u along the arrow, v across, both -0.5 … 0.5
        return b.at(0.5f + u * ca - v * sa, 0.5f + u * sa + v * ca);
    };
    for (int pass = 0; pass < 2; ++pass) {
        const float g = pass == 0 ? 0.04f : 0.0f;
        const ImU32 col = pass == 0 ? pen(0.2f, 0.25f, 0.35f, 0.85f) : pen(1, 1, 1);
        // The shaft's right end is not grown for the outline, because it already reaches into the
        // head and is covered by it.
        const ImVec2 shaft[] = {p(-0.42f - g, -0.11f - g), p(0.05f, -0.11f - g),
                                p(0.05f, 0.11f + g), p(-0.42f - g, 0.11f + g)};
        const ImVec2 head[] = {p(0.0f - g, -0.34f - g * 1.5f), p(0.44f + g * 1.5f, 0.0f),
                               p(0.0f - g, 0.34f + g * 1.5f)};
        dl.AddConvexPolyFilled(shaft, 4, col);
        dl.AddConvexPolyFilled(head, 3, col);
    }
}

enum class CellFigure { Flat, Round, Merge };

// Fills the whole rectangle with the cell and draws the figure in the square fitted into it, so a
// wide cell does not stretch the figure. The state words are tested separately, and one cell can
// have both the ring and the tick.
void cell(ImDrawList& dl, ImVec2 min, ImVec2 max, const Pen& pen, CellFigure shape,
          const std::vector<std::string>& words) {
    // Progress cells: passed ("pre") with a tick, current ("cur") ringed, next ones dimmer.
    const bool current = has_word_prefix(words, "cur");
    const bool passed = has_word_prefix(words, "pre") || has_word_prefix(words, "done");
    const bool next = has_word_prefix(words, "next");
    const float r = std::min(max.x - min.x, max.y - min.y) * 0.22f;
    // Scales the cell's blue towards a dull one: normally (0.5, 0.7, 1.0), for a next cell about
    // (0.365, 0.475, 0.595), which is also more transparent.
    const float dim = next ? 0.55f : 1.0f;
    dl.AddRectFilled(
        min, max, pen(0.3f * dim + 0.2f, 0.5f * dim + 0.2f, 0.9f * dim + 0.1f, next ? 0.75f : 1.0f),
        r);
    const Box b = fitted(min, max);
    // A darker silhouette, so a number written on the cell stays readable.
    const ImU32 figure = pen(0.16f, 0.3f, 0.62f, next ? 0.45f : 0.6f);
    if (shape == CellFigure::Round) {
        dl.AddCircleFilled(b.at(0.37f, 0.55f), b.len(0.17f), figure, 24);
        dl.AddCircleFilled(b.at(0.63f, 0.55f), b.len(0.17f), figure, 24);
        dl.AddRectFilled(b.at(0.3f, 0.28f), b.at(0.7f, 0.5f), figure, b.len(0.08f));
    } else if (shape == CellFigure::Merge) {
        // Two blocks side by side with a plus between them: two fighters becoming one.
        dl.AddRectFilled(b.at(0.16f, 0.4f), b.at(0.38f, 0.66f), figure, b.len(0.05f));
        dl.AddRectFilled(b.at(0.62f, 0.4f), b.at(0.84f, 0.66f), figure, b.len(0.05f));
        // A tall and a wide bar crossing at (0.5, 0.53) make the plus.
        dl.AddRectFilled(b.at(0.46f, 0.44f), b.at(0.54f, 0.62f), figure);
        dl.AddRectFilled(b.at(0.41f, 0.49f), b.at(0.59f, 0.57f), figure);
    } else {
        dl.AddRectFilled(b.at(0.36f, 0.22f), b.at(0.64f, 0.8f), figure, b.len(0.1f));
    }
    // At least two pixels wide, so the ring stays visible on very small cells.
    if (current) dl.AddRect(min, max, pen(1.0f, 0.9f, 0.2f), r, 0, std::max(2.0f, b.len(0.07f)));
    if (passed) {
        // Sits in the lower right corner, clear of the middle where a number may be.
        const ImVec2 tick[] = {b.at(0.62f, 0.78f), b.at(0.72f, 0.88f), b.at(0.9f, 0.66f)};
        dl.AddPolyline(tick, 3, pen(0.3f, 0.95f, 0.4f), 0, b.len(0.08f));
    }
}

void fat_figure(ImDrawList& dl, const Box& b, const Pen& pen, bool full) {
    // Drawn first to lie behind the figure, and as wide as the box, so it frames the body as a
    // yellow disc.
    if (full) dl.AddCircleFilled(b.at(0.5f, 0.5f), b.len(0.5f), pen(1.0f, 0.85f, 0.2f, 0.9f), 40);
    const ImU32 edge = pen(0.45f, 0.2f, 0.25f), skin = pen(1.0f, 0.72f, 0.62f);
    const float e = b.len(0.035f);
    // Both outlines are drawn before both skin discs. Finishing the body first would put the
    // head's outline across it.
    dl.AddCircleFilled(b.at(0.5f, 0.62f), b.len(0.3f) + e, edge, 32);
    dl.AddCircleFilled(b.at(0.5f, 0.22f), b.len(0.14f) + e, edge, 24);
    dl.AddCircleFilled(b.at(0.5f, 0.62f), b.len(0.3f), skin, 32);
    dl.AddCircleFilled(b.at(0.5f, 0.22f), b.len(0.14f), skin, 24);
    dl.AddCircleFilled(b.at(0.5f, 0.66f), b.len(0.035f), edge, 12);  // belly button
}

// The extra arguments serve the outline: paint_sprite first draws the star enlarged by grow in a
// dark colour, then again with the defaults. A col of 0 stands for the usual yellow, so fully
// transparent black cannot be asked for.
void star(ImDrawList& dl, const Box& b, const Pen& pen, float grow = 0.0f, ImU32 col = 0) {
    // Slightly below the middle because a star reaches further up than down: its top point is at
    // 0.05, its lower points at about 0.92, which leaves similar margins.
    const ImVec2 c = b.at(0.5f, 0.53f);
    ImVec2 pts[10];
    // Starts straight up and goes round in steps of 36 degrees, with even points on the outer
    // radius and odd ones on the inner.
    for (int i = 0; i < 10; ++i) {
        const float a = -kPi / 2 + float(i) * kPi / 5;
        const float r = b.len(i % 2 == 0 ? 0.48f : 0.2f) + grow;
        pts[i] = {c.x + r * std::cos(a), c.y + r * std::sin(a)};
    }
    if (!col) col = pen(1.0f, 0.82f, 0.15f);
    // A star is not convex, so ImGui's convex fill would get it wrong; ten triangles from the
    // centre cover it exactly.
    for (int i = 0; i < 10; ++i) dl.AddTriangleFilled(c, pts[i], pts[(i + 1) % 10], col);
}

void lock(ImDrawList& dl, const Box& b, const Pen& pen) {
    arc(dl, b.at(0.5f, 0.45f), b.len(0.17f), 180, 360, pen(0.55f, 0.58f, 0.65f), b.len(0.08f));
    // Short legs carry the ends of the half ring down into the body, which is painted afterwards
    // and hides where they stop.
    dl.AddLine(b.at(0.33f, 0.45f), b.at(0.33f, 0.5f), pen(0.55f, 0.58f, 0.65f), b.len(0.08f));
    dl.AddLine(b.at(0.67f, 0.45f), b.at(0.67f, 0.5f), pen(0.55f, 0.58f, 0.65f), b.len(0.08f));
    dl.AddRectFilled(b.at(0.22f, 0.46f), b.at(0.78f, 0.88f), pen(1.0f, 0.76f, 0.2f), b.len(0.07f));
    dl.AddCircleFilled(b.at(0.5f, 0.63f), b.len(0.06f), pen(0.45f, 0.3f, 0.05f), 16);
    dl.AddRectFilled(b.at(0.48f, 0.63f), b.at(0.52f, 0.76f), pen(0.45f, 0.3f, 0.05f));
}

void close(ImDrawList& dl, const Box& b, const Pen& pen) {
    badge(dl, b, pen(0.95f, 0.3f, 0.3f));
    thick_line(dl, b.at(0.32f, 0.32f), b.at(0.68f, 0.68f), pen(1, 1, 1), b.len(0.1f));
    thick_line(dl, b.at(0.68f, 0.32f), b.at(0.32f, 0.68f), pen(1, 1, 1), b.len(0.1f));
}

void hand(ImDrawList& dl, const Box& b, const Pen& pen) {
    const ImU32 skin = pen(1.0f, 0.84f, 0.68f), edge = pen(0.35f, 0.22f, 0.15f);
    const float e = b.len(0.035f);
    // The finger's outline is not extended at the bottom, where the palm covers it. Both outlines
    // come before both skin shapes, so finger and palm join without a line between them.
    dl.AddRectFilled({b.at(0.4f, 0.06f).x - e, b.at(0.4f, 0.06f).y - e},
                     {b.at(0.56f, 0.6f).x + e, b.at(0.56f, 0.6f).y}, edge, b.len(0.08f) + e);
    dl.AddRectFilled({b.at(0.28f, 0.42f).x - e, b.at(0.28f, 0.42f).y - e},
                     {b.at(0.76f, 0.92f).x + e, b.at(0.76f, 0.92f).y + e}, edge, b.len(0.14f) + e);
    dl.AddRectFilled(b.at(0.4f, 0.06f), b.at(0.56f, 0.6f), skin, b.len(0.08f));
    dl.AddRectFilled(b.at(0.28f, 0.42f), b.at(0.76f, 0.92f), skin, b.len(0.14f));
}

void video(ImDrawList& dl, const Box& b, const Pen& pen) {
    dl.AddRectFilled(b.at(0.08f, 0.2f), b.at(0.92f, 0.8f), pen(0.25f, 0.75f, 0.35f), b.len(0.14f));
    const ImVec2 play[] = {b.at(0.4f, 0.33f), b.at(0.68f, 0.5f), b.at(0.4f, 0.67f)};
    dl.AddConvexPolyFilled(play, 3, pen(1, 1, 1));
}

void heart(ImDrawList& dl, const Box& b, const Pen& pen) {
    const ImU32 red = pen(0.95f, 0.25f, 0.35f);
    dl.AddCircleFilled(b.at(0.32f, 0.38f), b.len(0.2f), red, 24);
    dl.AddCircleFilled(b.at(0.68f, 0.38f), b.len(0.2f), red, 24);
    // The triangle's upper corners lie almost on the rims of the two discs (about 0.203 from their
    // centres, against a radius of 0.2), so the sides run on smoothly from the lobes.
    const ImVec2 tip[] = {b.at(0.13f, 0.45f), b.at(0.87f, 0.45f), b.at(0.5f, 0.88f)};
    dl.AddConvexPolyFilled(tip, 3, red);
}

void check(ImDrawList& dl, const Box& b, const Pen& pen) {
    badge(dl, b, pen(0.25f, 0.78f, 0.35f));
    const ImVec2 tick[] = {b.at(0.28f, 0.52f), b.at(0.44f, 0.68f), b.at(0.74f, 0.34f)};
    dl.AddPolyline(tick, 3, pen(1, 1, 1), 0, b.len(0.1f));
}

void glow(ImDrawList& dl, ImVec2 min, ImVec2 max, const Pen& pen) {
    const ImVec2 c{(min.x + max.x) * 0.5f, (min.y + max.y) * 0.5f};
    const float r = std::min(max.x - min.x, max.y - min.y) * 0.5f;
    for (int i = 0; i < 12; ++i) {
        // Rays start every 30 degrees and are about 13 degrees wide, which leaves gaps of about 17
        // degrees between them.
        const float a0 = float(i) * kPi / 6, a1 = a0 + kPi / 14;
        dl.AddTriangleFilled(c, {c.x + r * std::cos(a0), c.y + r * std::sin(a0)},
                             {c.x + r * std::cos(a1), c.y + r * std::sin(a1)},
                             pen(1.0f, 0.95f, 0.6f, 0.35f));
    }
    // As translucent as the rays, so the overlap in the middle looks brighter than either.
    dl.AddCircleFilled(c, r * 0.45f, pen(1.0f, 0.97f, 0.75f, 0.35f), 40);
}

void gift(ImDrawList& dl, const Box& b, const Pen& pen) {
    dl.AddRectFilled(b.at(0.15f, 0.42f), b.at(0.85f, 0.9f), pen(0.95f, 0.35f, 0.45f), b.len(0.04f));
    dl.AddRectFilled(b.at(0.1f, 0.3f), b.at(0.9f, 0.45f), pen(0.8f, 0.2f, 0.35f), b.len(0.04f));
    // The ribbon comes after box and lid so that it runs over both.
    dl.AddRectFilled(b.at(0.44f, 0.3f), b.at(0.56f, 0.9f), pen(1.0f, 0.85f, 0.2f));
    dl.AddCircleFilled(b.at(0.38f, 0.24f), b.len(0.09f), pen(1.0f, 0.85f, 0.2f), 16);
    dl.AddCircleFilled(b.at(0.62f, 0.24f), b.len(0.09f), pen(1.0f, 0.85f, 0.2f), 16);
}

void shirt(ImDrawList& dl, const Box& b, const Pen& pen) {
    const ImU32 c = pen(0.35f, 0.65f, 1.0f);
    dl.AddRectFilled(b.at(0.3f, 0.22f), b.at(0.7f, 0.88f), c, b.len(0.05f));
    const ImVec2 left[] = {b.at(0.3f, 0.22f), b.at(0.3f, 0.5f), b.at(0.1f, 0.42f),
                           b.at(0.14f, 0.3f)};
    const ImVec2 right[] = {b.at(0.7f, 0.22f), b.at(0.86f, 0.3f), b.at(0.9f, 0.42f),
                            b.at(0.7f, 0.5f)};
    dl.AddConvexPolyFilled(left, 4, c);
    dl.AddConvexPolyFilled(right, 4, c);
    // A pale disc over the top edge suggests the neck opening.
    dl.AddCircleFilled(b.at(0.5f, 0.2f), b.len(0.09f), pen(1, 1, 1, 0.9f), 16);
}

// A balance dial standing on the bottom edge of its rectangle; the needle turns about the
// middle of that edge. Tilts run counter-clockwise from straight up: the dial spans -90° …
// +90°, green while the tilt is safe, red past the runner's fall limit of ±35°.
constexpr float kDialSafeDegrees = 35.0f;

void gauge(ImDrawList& dl, ImVec2 min, ImVec2 max, const Pen& pen) {
    // The half disc must fit both ways: half the width on either side, the full height upwards. A
    // 200 by 80 rectangle gives a radius of 80, not 100.
    const float r = std::min((max.x - min.x) * 0.5f, max.y - min.y);
    const ImVec2 c{(min.x + max.x) * 0.5f, max.y};
    const int segments = 48;
    // ImGui's angles run clockwise from +x on the y-down screen.
    auto screen_angle = [](float tilt_deg) { return -kPi / 2 - tilt_deg * kPi / 180.0f; };
    // Point at a tilt and distance from the pivot. Tilt 90 becomes -pi, the left end, and -90
    // becomes 0, the right end, so positive tilts lie on the left.
    auto point = [&](float tilt_deg, float radius) {
        const float a = screen_angle(tilt_deg);
        return ImVec2{c.x + radius * std::cos(a), c.y + radius * std::sin(a)};
    };
    dl.PathArcTo(c, r, -kPi, 0.0f, segments);
    dl.PathFillConvex(pen(0.08f, 0.1f, 0.2f, 0.45f));

    // The coloured band is stroked about its middle radius: with r = 100 it is 26 wide around 83
    // and covers 70 to 96, which leaves a thin dark margin inside the rim.
    const float band = r * 0.26f, mid = r - band * 0.5f - r * 0.04f;
    auto zone = [&](float from_deg, float to_deg, ImU32 col) {
        dl.PathArcTo(c, mid, screen_angle(from_deg), screen_angle(to_deg), segments / 3);
        dl.PathStroke(col, 0, band);
    };
    // Zones run from +90 down to -90, left to right on screen, and share their borders so the band
    // has no gaps.
    zone(90.0f, kDialSafeDegrees, pen(0.95f, 0.22f, 0.2f, 0.85f));
    zone(kDialSafeDegrees, -kDialSafeDegrees, pen(0.3f, 0.85f, 0.35f, 0.8f));
    zone(-kDialSafeDegrees, -90.0f, pen(0.95f, 0.22f, 0.2f, 0.85f));

    const ImU32 mark = pen(1, 1, 1, 0.9f);
    const float inner = mid - band * 0.5f, outer = mid + band * 0.5f;
    // These marks stick out of the band at both ends to make the limits stand out; the upright
    // mark below covers less than half of the band.
    for (float t : {-kDialSafeDegrees, kDialSafeDegrees})
        dl.AddLine(point(t, inner - r * 0.04f), point(t, outer + r * 0.02f), mark, r * 0.035f);
    dl.AddLine(point(0.0f, inner), point(0.0f, inner + band * 0.45f), mark, r * 0.025f);
    // The fill at the start used up the path, so the half circle is laid out again for the rim,
    // last of all so that it stays on top.
    dl.PathArcTo(c, r, -kPi, 0.0f, segments);
    dl.PathStroke(pen(1, 1, 1, 0.6f), 0, std::max(1.0f, r * 0.02f));
}

// A needle from the middle of its rectangle's bottom edge (its pivot, the dial's centre) to
// the middle of its top edge, on a round hub.
void needle(ImDrawList& dl, ImVec2 min, ImVec2 max, const Pen& pen) {
    const float w = max.x - min.x, cx = (min.x + max.x) * 0.5f;
    const ImVec2 hub{cx, max.y};
    // The outline grows outwards, so the tip and the sides of the needle reach a little beyond the
    // rectangle, as does the hub around the pivot.
    const float e = std::max(1.5f, w * 0.2f);  // outline
    const ImVec2 edge[] = {
        {cx - w * 0.5f - e, max.y}, {cx, min.y - e * 1.5f}, {cx + w * 0.5f + e, max.y}};
    const ImVec2 face[] = {{cx - w * 0.5f, max.y}, {cx, min.y}, {cx + w * 0.5f, max.y}};
    dl.AddConvexPolyFilled(edge, 3, pen(0.12f, 0.12f, 0.2f, 0.9f));
    dl.AddConvexPolyFilled(face, 3, pen(1, 1, 1));
    dl.AddCircleFilled(hub, w * 0.9f + e, pen(0.12f, 0.12f, 0.2f, 0.9f), 24);
    dl.AddCircleFilled(hub, w * 0.9f, pen(0.95f, 0.95f, 1.0f), 24);
    dl.AddCircleFilled(hub, w * 0.35f, pen(0.12f, 0.12f, 0.2f), 16);
}

// Shop cells. The rim's colour comes from its name's colour word (else white), tinted.
ImVec4 rim_color(const std::vector<std::string>& words) {
    // The first colour word tested wins, so a name with both "gold" and "green" gets the gold rim.
    if (has_word(words, "yellow") || has_word(words, "gold")) return {1.0f, 0.8f, 0.15f, 1};
    if (has_word(words, "green")) return {0.3f, 0.92f, 0.35f, 1};
    if (has_word(words, "gray") || has_word(words, "grey")) return {0.6f, 0.63f, 0.7f, 1};
    return {1, 1, 1, 1};
}

void rim(ImDrawList& dl, ImVec2 min, ImVec2 max, const Pen& pen, float rounding,
         const std::vector<std::string>& words) {
    const float side = std::min(max.x - min.x, max.y - min.y);
    // Green marks the chosen cell, and its rim is also thicker: 8.5 instead of 5.5 pixels on a
    // cell 100 pixels wide.
    const bool selected = has_word(words, "green");
    const float width = std::max(2.0f, side * (selected ? 0.085f : 0.055f));
    dl.AddRectFilled(min, max, pen(0.1f, 0.12f, 0.26f, 0.6f), rounding);
    // ImGui centres a stroke on its path. Moving the path in by half the width keeps the rim
    // inside the cell, and the corner radius shrinks by as much so the outer corner still matches
    // the background's.
    const float half = width * 0.5f;
    const ImVec4 c = rim_color(words);
    dl.AddRect({min.x + half, min.y + half}, {max.x - half, max.y - half}, pen(c.x, c.y, c.z),
               std::max(0.0f, rounding - half), 0, width);
}

// A locked cell: grey, with its padlock in the lower right corner (the middle is left for
// the silhouette of what the cell holds).
void cover(ImDrawList& dl, ImVec2 min, ImVec2 max, const Pen& pen, float rounding) {
    dl.AddRectFilled(min, max, pen(0.42f, 0.45f, 0.52f), rounding);
    dl.AddRect(min, max, pen(0.6f, 0.63f, 0.7f), rounding, 0,
               std::max(2.0f, std::min(max.x - min.x, max.y - min.y) * 0.04f));
    const Box b = fitted(min, max);
    // Reuses the padlock icon in a smaller box covering 0.6 to 0.96 across and 0.58 to 0.94 down
    // the cell.
    lock(dl, {b.at(0.6f, 0.58f), b.len(0.36f)}, pen);
}

// Approximated by 32 points, which suits small icons; larger ones would show the corners. Filling
// the path also empties it.
void ellipse(ImDrawList& dl, ImVec2 c, ImVec2 radius, ImU32 colour) {
    for (int i = 0; i < 32; ++i) {
        const float a = 2.0f * kPi * float(i) / 32.0f;
        dl.PathLineTo({c.x + radius.x * std::cos(a), c.y + radius.y * std::sin(a)});
    }
    dl.PathFillConvex(colour);
}

// The runner's body seen from the front: a wide pear with a small head.
void silhouette(ImDrawList& dl, const Box& b, const Pen& pen) {
    // White times the tint, so the caller's tint sets the colour of the whole figure.
    const ImU32 ink = pen(1, 1, 1);
    ellipse(dl, b.at(0.5f, 0.66f), {b.len(0.34f), b.len(0.28f)}, ink);
    ellipse(dl, b.at(0.5f, 0.42f), {b.len(0.2f), b.len(0.2f)}, ink);
    dl.AddCircleFilled(b.at(0.5f, 0.19f), b.len(0.12f), ink, 24);
}

void mystery(ImDrawList& dl, ImFont* font, ImVec2 min, ImVec2 max, const Pen& pen, float rounding) {
    const float side = std::min(max.x - min.x, max.y - min.y);
    dl.AddRectFilled(min, max, pen(1.0f, 0.62f, 0.12f), rounding);
    // A paler layer over the upper 45 % makes the card look lit from above.
    dl.AddRectFilled({min.x, min.y}, {max.x, min.y + (max.y - min.y) * 0.45f},
                     pen(1.0f, 0.85f, 0.35f, 0.55f), rounding);
    dl.AddRect(min, max, pen(1, 1, 1), rounding, 0, std::max(2.0f, side * 0.07f));
    const float size = side * 0.7f;
    const ImVec2 t = font->CalcTextSizeA(size, 1e9f, 0.0f, "?");
    const ImVec2 at{(min.x + max.x - t.x) * 0.5f, (min.y + max.y - t.y) * 0.5f};
    const float o = std::max(1.0f, side * 0.025f);
    // Four copies, each shifted by o in one direction, form the outline; the white sign has to
    // follow them to end up on top.
    for (ImVec2 d : {ImVec2{-o, 0}, ImVec2{o, 0}, ImVec2{0, -o}, ImVec2{0, o}})
        dl.AddText(font, size, {at.x + d.x, at.y + d.y}, pen(0.55f, 0.25f, 0.02f), "?");
    dl.AddText(font, size, at, pen(1, 1, 1), "?");
}

// Fighters' avatars: a face in the skin colour its name gives.
struct ColourWord {
    const char* word;
    ImVec4 colour;
};
// Read to the end by avatar, so here the last match wins, unlike in the looks table: a name with
// "rose" and "gold" becomes gold.
const ColourWord kSkinColours[] = {
    {"peach", {1.0f, 0.8f, 0.62f, 1}},   {"rose", {0.95f, 0.35f, 0.45f, 1}},
    {"blue", {0.35f, 0.6f, 1.0f, 1}},    {"green", {0.4f, 0.85f, 0.45f, 1}},
    {"violet", {0.7f, 0.45f, 0.95f, 1}}, {"gold", {1.0f, 0.75f, 0.2f, 1}},
    {"black", {0.2f, 0.2f, 0.25f, 1}},   {"white", {0.98f, 0.98f, 0.98f, 1}},
    {"brown", {0.55f, 0.35f, 0.2f, 1}},
};

void avatar(ImDrawList& dl, const Box& b, const Pen& pen, const std::vector<std::string>& words) {
    ImVec4 skin{1.0f, 0.8f, 0.62f, 1};
    for (const ColourWord& c : kSkinColours)
        if (has_word(words, c.word)) skin = c.colour;
    // Chooses light features for dark skins. Black sums to 0.65 and brown to 1.1, both under the
    // limit, while the other colours in the table are above it.
    const bool dark = skin.x + skin.y + skin.z < 1.2f;
    badge(dl, b, pen(0.95f, 0.95f, 1.0f));
    dl.AddCircleFilled(b.at(0.5f, 0.5f), b.len(0.42f), pen(skin.x, skin.y, skin.z), 40);
    const ImU32 feature = dark ? pen(0.95f, 0.95f, 1.0f) : pen(0.2f, 0.12f, 0.12f);
    dl.AddCircleFilled(b.at(0.36f, 0.42f), b.len(0.055f), feature, 12);
    dl.AddCircleFilled(b.at(0.64f, 0.42f), b.len(0.055f), feature, 12);
    arc(dl, b.at(0.5f, 0.52f), b.len(0.18f), 20, 160, feature, b.len(0.05f));
    dl.AddCircleFilled(b.at(0.27f, 0.58f), b.len(0.06f), pen(1.0f, 0.45f, 0.5f, 0.45f), 12);
    dl.AddCircleFilled(b.at(0.73f, 0.58f), b.len(0.06f), pen(1.0f, 0.45f, 0.5f, 0.45f), 12);
}

// The battle meter's dial: a half disc standing on the bottom edge of its rectangle, its
// pointer turning about the middle of that edge. Zones by tilt from upright, as the meter
// pays them: x7 within about 4°, then x6 … x2 up to about 43°, x1 beyond.
void multiplier_dial(ImDrawList& dl, ImFont* font, ImVec2 min, ImVec2 max, const Pen& pen) {
    // Outer edge of each zone in degrees from upright, paired by index with the colours below.
    // Both tables and the loop's count of 7 have to change together.
    constexpr float kBounds[] = {4.0f, 11.6f, 19.3f, 27.2f, 35.0f, 42.9f, 90.0f};
    const ImVec4 kColours[] = {{0.2f, 0.9f, 0.3f, 1},   {0.55f, 0.9f, 0.3f, 1},
                               {0.85f, 0.9f, 0.25f, 1}, {1.0f, 0.8f, 0.2f, 1},
                               {1.0f, 0.6f, 0.2f, 1},   {1.0f, 0.42f, 0.2f, 1},
                               {0.92f, 0.22f, 0.2f, 1}};
    // Sized and placed like gauge, with the pivot at the middle of the bottom edge.
    const float r = std::min((max.x - min.x) * 0.5f, max.y - min.y);
    const ImVec2 c{(min.x + max.x) * 0.5f, max.y};
    auto screen_angle = [](float tilt_deg) { return -kPi / 2 - tilt_deg * kPi / 180.0f; };
    dl.PathArcTo(c, r, -kPi, 0.0f, 48);
    dl.PathFillConvex(pen(0.08f, 0.1f, 0.2f, 0.55f));
    const float band = r * 0.3f, mid = r - band * 0.5f - r * 0.04f;
    float from = 0.0f;
    for (int zone = 0; zone < 7; ++zone) {
        const float to = kBounds[zone];
        const ImVec4 k = kColours[zone];
        // Each zone is drawn on both sides of upright: the third covers 11.6 to 19.3 degrees and
        // -11.6 to -19.3. The next starts where this one stopped, so the zones cover the half
        // circle without gaps.
        for (float side : {-1.0f, 1.0f}) {
            dl.PathArcTo(c, mid, screen_angle(side * from), screen_angle(side * to), 8);
            dl.PathStroke(pen(k.x, k.y, k.z, 0.9f), 0, band);
        }
        from = to;
    }
    // The best and the worst zone are labelled; the narrow ones between speak by colour.
    auto label = [&](const char* text, float tilt_deg, float radius) {
        // The text is centred on its point but stays level; it is not turned along the arc.
        const float size = band * 0.55f, a = screen_angle(tilt_deg);
        const ImVec2 t = font->CalcTextSizeA(size, 1e9f, 0.0f, text);
        const ImVec2 at{c.x + radius * std::cos(a) - t.x * 0.5f,
                        c.y + radius * std::sin(a) - t.y * 0.5f};
        const float o = std::max(1.0f, size * 0.06f);  // outlined: it reads on any stage
        for (ImVec2 d : {ImVec2{-o, 0}, ImVec2{o, 0}, ImVec2{0, -o}, ImVec2{0, o}})
            dl.AddText(font, size, {at.x + d.x, at.y + d.y}, pen(0.08f, 0.06f, 0.16f, 0.8f), text);
        dl.AddText(font, size, at, pen(1, 1, 1), text);
    };
    // Lies outside the radius: with r = 100 the band is 30 wide and the label sits at 113.5, so it
    // can reach above the rectangle.
    label("x7", 0.0f, r + band * 0.45f);  // over the arc, where the needle never reaches
    // About the middle of the outermost zone, which runs from 42.9 to 90 degrees.
    label("x1", 66.0f, mid);
    label("x1", -66.0f, mid);
    dl.PathArcTo(c, r, -kPi, 0.0f, 48);
    dl.PathStroke(pen(1, 1, 1, 0.6f), 0, std::max(1.0f, r * 0.02f));
}

// The default: a rounded panel; as a button face it sits on a darker lip and has a sheen.
void rounded(ImDrawList& dl, const SpritePaint& p, float rounding) {
    ImVec2 min = p.min, max = p.max;
    if (p.button) {
        // The lip hangs below the sprite's rectangle, so a button takes up 6 scaled pixels more
        // than its bounds. When pressed, the face sinks by 4.2 of them and leaves 1.8 of the lip
        // showing.
        const float lip = 6.0f * p.px;
        const float sink = p.pressed ? lip * 0.7f : 0.0f;
        dl.AddRectFilled({min.x, min.y + lip}, {max.x, max.y + lip}, rgba(shade(p.tint, 0.68f)),
                         rounding);
        min.y += sink;
        max.y += sink;
    }
    dl.AddRectFilled(min, max, rgba(p.tint), rounding);
    // Faces of 8 pixels or less get no sheen, as there would be hardly any room for it inside the
    // inset.
    if (p.button && max.y - min.y > 8.0f) {
        const float inset = std::min(rounding * 0.5f, (max.y - min.y) * 0.1f);
        // White, whatever the tint's colour, but multiplied by its alpha, so the sheen fades out
        // together with the button.
        dl.AddRectFilled({min.x + inset, min.y + inset},
                         {max.x - inset, min.y + (max.y - min.y) * 0.45f},
                         rgba({1, 1, 1, 0.16f * p.tint.w}), std::max(0.0f, rounding - inset));
    }
}

bool says_off(const std::vector<std::string>& words, std::string_view name) {
    const std::string n = lower(name);
    // The check of the name's ending catches "soundoff" written as a single word, which the word
    // tests would miss.
    return has_word(words, "off") || has_word_prefix(words, "mute") ||
           has_word(words, "disabled") || has_word(words, "no") || n.ends_with("off");
}

}  // namespace

// An empty name is a plain rectangle, while a name without any known word becomes a rounded panel,
// so an unfamiliar sprite still shows up.
SpriteLook sprite_look(std::string_view sprite) {
    if (sprite.empty()) return SpriteLook::Plain;
    const auto words = name_words(sprite);
    for (const LookWords& entry : kLooks) {
        for (const char* s : entry.starts)
            if (has_word_prefix(words, s)) return entry.look;
        for (const char* e : entry.exact)
            if (has_word(words, e)) return entry.look;
    }
    return SpriteLook::Rounded;
}

void paint_sprite(ImDrawList& dl, ImFont* font, const SpritePaint& p) {
    // The painters rely on this: past it, both sides of the rectangle are longer than zero.
    if (p.tint.w <= 0.0f || p.max.x <= p.min.x || p.max.y <= p.min.y) return;
    const auto words = name_words(p.sprite);
    const Box b = fitted(p.min, p.max);
    const Pen pen{dl, p.tint};
    // 24 % of the shorter side, up to 22 scaled pixels. With px = 1 a 200 by 50 panel gets 12, and
    // a 300 by 100 one is held at 22. Full-screen sprites keep square corners, so nothing shows
    // behind them at the edges of the screen.
    const float rounding =
        p.full_screen
            ? 0.0f
            : std::min(std::min(p.max.x - p.min.x, p.max.y - p.min.y) * 0.24f, 22.0f * p.px);
    // A buy button that cannot buy: its ad look (a video badge: an ad pays for it) or, out of
    // stock, greyed.
    if (has_word_prefix(words, "button") && (has_word(words, "ad") || has_word(words, "empty"))) {
        // This runs before the table is consulted, because there the word "ad" alone would turn
        // the whole button into a video icon. The copy is needed because p is const, and darkening
        // leaves its alpha as it was.
        SpritePaint faded = p;
        faded.tint = shade(p.tint, 0.62f);
        rounded(dl, faded, rounding);
        if (has_word(words, "ad")) {
            // The badge is a third of the button's shorter side and sits in the upper right
            // corner, just inside the edges.
            const float s = std::min(p.max.x - p.min.x, p.max.y - p.min.y) * 0.34f;
            const ImVec2 at{p.max.x - s * 1.1f, p.min.y + s * 0.15f};
            // A pen of its own, white with the button's alpha: the badge keeps its true colours on
            // a darkened button but still fades with it.
            video(dl, fitted(at, {at.x + s, at.y + s}), Pen{dl, {1, 1, 1, p.tint.w}});
        }
        return;
    }
    // Looks that fill their rectangle get p.min and p.max, icons get the fitted square b. There is
    // no default case, so a look added to the enum without a case here would draw nothing.
    switch (sprite_look(p.sprite)) {
        case SpriteLook::Plain:
            // A plain sprite used as a button still gets the lip and the pressed state, so it
            // reads as something to press.
            if (p.button)
                rounded(dl, p, rounding);
            else
                dl.AddRectFilled(p.min, p.max, rgba(p.tint));
            break;
        case SpriteLook::Rounded:
            rounded(dl, p, rounding);
            break;
        case SpriteLook::Speaker:
            speaker(dl, b, pen, says_off(words, p.sprite));
            break;
        case SpriteLook::Vibration:
            vibration(dl, b, pen, says_off(words, p.sprite));
            break;
        case SpriteLook::Gear:
            gear(dl, b, pen);
            break;
        case SpriteLook::Coin:
            coin(dl, font, b, pen);
            break;
        case SpriteLook::Shop:
            shop(dl, b, pen);
            break;
        case SpriteLook::Arrow:
            arrow(dl, b, pen, words);
            break;
        case SpriteLook::FlatCell:
            cell(dl, p.min, p.max, pen, CellFigure::Flat, words);
            break;
        case SpriteLook::RoundCell:
            cell(dl, p.min, p.max, pen, CellFigure::Round, words);
            break;
        case SpriteLook::MergeCell:
            cell(dl, p.min, p.max, pen, CellFigure::Merge, words);
            break;
        case SpriteLook::Fat:
            fat_figure(dl, b, pen, has_word_prefix(words, "full"));
            break;
        case SpriteLook::Star:
            // The larger, darker star is the outline and must be drawn before the yellow one.
            star(dl, b, pen, b.len(0.04f), pen(0.8f, 0.5f, 0.05f));
            star(dl, b, pen);
            break;
        case SpriteLook::Lock:
            lock(dl, b, pen);
            break;
        case SpriteLook::Close:
            close(dl, b, pen);
            break;
        case SpriteLook::Hand:
            hand(dl, b, pen);
            break;
        case SpriteLook::Video:
            video(dl, b, pen);
            break;
        case SpriteLook::Heart:
            heart(dl, b, pen);
            break;
        case SpriteLook::Check:
            check(dl, b, pen);
            break;
        case SpriteLook::Circle:
            // Uses the tint directly, as the disc has no colour of its own.
            dl.AddCircleFilled(b.at(0.5f, 0.5f), b.len(0.5f), rgba(p.tint), 48);
            break;
        case SpriteLook::Glow:
            glow(dl, p.min, p.max, pen);
            break;
        case SpriteLook::Gift:
            gift(dl, b, pen);
            break;
        case SpriteLook::Shirt:
            shirt(dl, b, pen);
            break;
        case SpriteLook::Gauge:
            gauge(dl, p.min, p.max, pen);
            break;
        case SpriteLook::Needle:
            needle(dl, p.min, p.max, pen);
            break;
        case SpriteLook::Rim:
            rim(dl, p.min, p.max, pen, rounding, words);
            break;
        case SpriteLook::Cover:
            cover(dl, p.min, p.max, pen, rounding);
            break;
        case SpriteLook::Mystery:
            mystery(dl, font, p.min, p.max, pen, rounding);
            break;
        case SpriteLook::Avatar:
            avatar(dl, b, pen, words);
            break;
        case SpriteLook::MultiplierDial:
            multiplier_dial(dl, font, p.min, p.max, pen);
            break;
        case SpriteLook::Silhouette:
            silhouette(dl, b, pen);
            break;
    }
}

}  // namespace app
