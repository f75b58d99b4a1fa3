// book.h - the lab book: a card for each of the 22 characters, greyed until unlocked.
//
// Book rebuilds both pages each time it is shown (lab 1's power-2 character is always
// unlocked) and opens on lab 1; the page tabs switch pages. MiniPOPUP is one card.
#pragma once

#include <string>
#include <vector>

#include "engine/engine.h"
#include "merge/merge_rules.h"

class Book : public engine::Component {
  public:
    engine::ObjectRef parent_1, parent_2;  // the cards of lab 1 and lab 2
    engine::PrefabPtr MiniPOPUp;           // the card template
    std::vector<int> powers{merge::kPowers.begin(), merge::kPowers.end()};
    engine::ObjectRef Lab1, Lab2;        // the pages
    engine::ObjectRef Lab1Btn, Lab2Btn;  // the page tabs

    void on_enable() override;  // rebuild the cards, open lab 1
    void OpenLab1();
    void OpenLab2();

  private:
    void AddCard(engine::GameObject& parent, int character, bool gray);
};

class MiniPOPUP : public engine::Component {
  public:
    engine::Ref<engine::Image> RenderImage;
    engine::Ref<engine::Text> hearText, powerText;
    std::vector<std::string> renderSprites;  // by character number 0 … 21
    std::vector<int> xpPower;                // hit points by character number
    engine::Vec4 blackedColor{0.1f, 0.1f, 0.12f, 1.0f};

    void Initialize(int CharacterNumber, bool isGray);
};
