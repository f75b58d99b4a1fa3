/*
 * Builds screen widgets in layers: make_rect creates a child object with a placed rectangle,
 * make_image and make_text add a drawable to such a rectangle, and make_button adds a click
 * handler to an image. make_panel and fill_parent stretch over the parent instead of being placed.
 * The builders return a reference to what they made, so the caller can adjust it further or use
 * its object as the next parent.
 */
#include "content/widgets.h"

namespace content::widgets {

using engine::GameObject;
using engine::World;

GameObject& make_canvas(World& world, std::string name) {
    GameObject& canvas = world.create(std::move(name));
    canvas.add_component<engine::Canvas>();
    canvas.add_component<engine::RectTransform>().stretch();
    return canvas;
}

GameObject& make_rect(World& world, GameObject& parent, std::string name, Vec2 anchor, Vec2 at,
                      Vec2 size) {
    GameObject& o = world.create(std::move(name), &parent);
    auto& rect = o.add_component<engine::RectTransform>();
    rect.set_anchor(anchor);
    rect.anchored_position = at;
    rect.size = size;
    return o;
}

GameObject& make_panel(World& world, GameObject& parent, std::string name) {
    GameObject& o = world.create(std::move(name), &parent);
    o.add_component<engine::RectTransform>().stretch();
    return o;
}

// The object must already carry a RectTransform, as those from make_rect and make_panel do.
GameObject& span_width(GameObject& o) {
    auto* rect = o.get_component<engine::RectTransform>();
    // Anchors at 0 and 1 tie the sides to the parent's edges. The old x offset and width are then
    // cleared so they cannot shift or widen the band; the y values stay.
    rect->anchor_min.x = 0.0f;
    rect->anchor_max.x = 1.0f;
    rect->anchored_position.x = 0.0f;
    rect->size.x = 0.0f;
    return o;
}

engine::Image& fill_parent(engine::Image& image) {
    image.object().get_component<engine::RectTransform>()->stretch();
    return image;
}

engine::Image& make_image(World& world, GameObject& parent, std::string name, Vec2 anchor, Vec2 at,
                          Vec2 size, std::string sprite, Vec4 color, bool takes_hits) {
    GameObject& o = make_rect(world, parent, std::move(name), anchor, at, size);
    auto& image = o.add_component<engine::Image>();
    image.sprite = std::move(sprite);
    image.color = color;
    image.raycast_target = takes_hits;
    return image;
}

engine::Text& add_text(GameObject& o, std::string text, float font, Vec4 color) {
    auto& label = o.add_component<engine::Text>();
    label.text = std::move(text);
    label.font_size = font;
    label.color = color;
    return label;
}

engine::Text& make_text(World& world, GameObject& parent, std::string name, Vec2 anchor, Vec2 at,
                        Vec2 size, std::string text, float font, Vec4 color) {
    return add_text(make_rect(world, parent, std::move(name), anchor, at, size), std::move(text),
                    font, color);
}

engine::Button& make_button(World& world, GameObject& parent, std::string name, Vec2 anchor,
                            Vec2 at, Vec2 size, std::string sprite, Vec4 color, std::string label,
                            float font, std::function<void()> on_click) {
    // The final true makes the image take hits, which images from make_image do not do by default.
    engine::Image& image = make_image(world, parent, std::move(name), anchor, at, size,
                                      std::move(sprite), color, true);
    auto& button = image.object().add_component<engine::Button>();
    button.add_listener(std::move(on_click));
    // The label is a centred child of the button's full size; empty text creates no child.
    if (!label.empty())
        make_text(world, image.object(), "label", kCentre, {0, 0}, size, std::move(label), font);
    return button;
}

}  // namespace content::widgets
