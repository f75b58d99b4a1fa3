// mutant_unlocked_popup_ui.h - the pop-up that greets a newly unlocked character.
//
// Shows the character's picture, hit points and strength (a tenth of them) and offers 100
// cash for a rewarded ad ("Cash100_Rev"); the reward closes it. ClosePopup closes it for nothing.
#pragma once

#include <string>
#include <vector>

#include "engine/engine.h"

class LevelControl;

class MutantUnlockedPopUpUI : public engine::Component {
  public:
    engine::Ref<LevelControl> levelControl;
    engine::ObjectRef MainPanel;
    engine::Ref<engine::Image> RenderImage;
    engine::Ref<engine::Text> hearText, powerText;
    std::vector<std::string> renderSprites;  // by character number 0 … 21

    static constexpr int kRewardCash = 100;

    void awake() override;  // the panel starts hidden
    void ONPanel(const std::string& sprite, int heartVal, int powerVal);
    void ONPanel(int CharacterNumber, int heartVal, int powerVal);
    void Claim();       // rewarded ad, then addCash
    void addCash();     // hides the panel, +100 cash
    void ClosePopup();  // hides the panel
};
