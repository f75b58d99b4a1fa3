/*
 * Fills the two pages with cards whenever the component is enabled, so newly saved unlocks appear
 * without a separate refresh. on_enable() destroys the old cards, reads the unlock keys and passes
 * a character number to MiniPOPUP::Initialize(), which looks up picture and hit points by it. Lab
 * 1's cards use the first numbers and lab 2's continue after them.
 */
#include "merge/book.h"

#include "foundation/saved_keys.h"

namespace {

void Rescale(const engine::ObjectRef& o, float s) {
    if (o) o->set_local_scale(engine::Vec3(s));
}

void DestroyChildren(const engine::ObjectRef& parent) {
    ENGINE_CHECK_OR_RETURN(parent, "Book: a card list that is not wired");
    // Copied first, because destroying a card changes the parent's own list of children.
    const std::vector<engine::GameObject*> cards = parent->children();
    for (engine::GameObject* card : cards) parent->world().destroy_immediate(*card);
}

}  // namespace

void Book::on_enable() {
    DestroyChildren(parent_1);
    if (parent_1) {
        AddCard(*parent_1, 0, false);
        for (int k = 1; k < int(powers.size()); ++k)
            AddCard(*parent_1, k, keys::Tumbo(powers[std::size_t(k)], 1).get() != 1);
    }
    DestroyChildren(parent_2);
    // With 11 powers, the third card here (k = 2) is character 13.
    if (parent_2)
        for (int k = 0; k < int(powers.size()); ++k)
            AddCard(*parent_2, int(powers.size()) + k,
                    keys::Tumbo(powers[std::size_t(k)], 2).get() != 1);
    OpenLab1();
}

void Book::AddCard(engine::GameObject& parent, int character, bool gray) {
    ENGINE_CHECK_OR_RETURN(MiniPOPUp, "Book: no MiniPOPUp card template wired");
    engine::GameObject& card = world().instantiate(*MiniPOPUp, &parent);
    if (auto* mini = card.get_component<MiniPOPUP>()) mini->Initialize(character, gray);
}

void Book::OpenLab1() {
    engine::set_active(Lab1, true);
    engine::set_active(Lab2, false);
    Rescale(Lab1Btn, 1.0f);
    Rescale(Lab2Btn, 0.7f);
}

void Book::OpenLab2() {
    engine::set_active(Lab1, false);
    engine::set_active(Lab2, true);
    Rescale(Lab1Btn, 0.7f);
    Rescale(Lab2Btn, 1.0f);
}

void MiniPOPUP::Initialize(int CharacterNumber, bool isGray) {
    const auto i = std::size_t(CharacterNumber);
    const bool known = CharacterNumber >= 0;
    if (RenderImage && known && i < renderSprites.size()) RenderImage->sprite = renderSprites[i];
    // Returns before the numbers are written. The other path does not restore the colour;
    // AddCard() makes a fresh card each time.
    if (isGray) {
        if (RenderImage) RenderImage->color = blackedColor;
        if (hearText) hearText->text = "?";
        if (powerText) powerText->text = "?";
        return;
    }
    const int xp = known && i < xpPower.size() ? xpPower[i] : 0;
    if (hearText) hearText->text = std::to_string(xp);
    // Whole-number division: 255 hit points show as power 25.
    if (powerText) powerText->text = std::to_string(xp / 10);
}
