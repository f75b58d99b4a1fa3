// widgets.h - builders of screen widgets for scene builders: rectangles, images, texts,
// buttons. Positions and sizes are in the 540 x 960 reference layout (y up); `anchor` is
// the point of the parent the position is measured from.
#pragma once

#include <functional>
#include <string>

#include "engine/engine.h"

namespace content::widgets {

using engine::Vec2;
using engine::Vec4;

inline constexpr Vec2 kTop{0.5f, 1.0f}, kTopLeft{0.0f, 1.0f}, kTopRight{1.0f, 1.0f};
inline constexpr Vec2 kCentre{0.5f, 0.5f}, kBottomLeft{0.0f, 0.0f}, kBottom{0.5f, 0.0f};
inline constexpr Vec4 kWhite{1, 1, 1, 1};

engine::GameObject& make_canvas(engine::World& world,
                                std::string name = "Canvas");  // a screen's root
engine::GameObject& make_rect(engine::World& world, engine::GameObject& parent, std::string name,
                              Vec2 anchor, Vec2 at, Vec2 size);
engine::GameObject& make_panel(engine::World& world, engine::GameObject& parent,
                               std::string name);  // fills its parent
// Spans its parent's whole width (a band from edge to edge on every screen shape), keeping
// its height and vertical place.
engine::GameObject& span_width(engine::GameObject& o);
// Covers its parent whole on every screen shape (a shade behind a panel).
engine::Image& fill_parent(engine::Image& image);
engine::Image& make_image(engine::World& world, engine::GameObject& parent, std::string name,
                          Vec2 anchor, Vec2 at, Vec2 size, std::string sprite, Vec4 color,
                          bool takes_hits = false);
engine::Text& add_text(engine::GameObject& o, std::string text, float font, Vec4 color = kWhite);
engine::Text& make_text(engine::World& world, engine::GameObject& parent, std::string name,
                        Vec2 anchor, Vec2 at, Vec2 size, std::string text, float font,
                        Vec4 color = kWhite);
// A button named after the operation it calls, with an optional label on top.
engine::Button& make_button(engine::World& world, engine::GameObject& parent, std::string name,
                            Vec2 anchor, Vec2 at, Vec2 size, std::string sprite, Vec4 color,
                            std::string label, float font, std::function<void()> on_click);

}  // namespace content::widgets
