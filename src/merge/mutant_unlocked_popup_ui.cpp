/*
 * Fills and shows the unlock panel, and hides it again on a claim or a close. Power calls ONPanel
 * with a picture name; the overload taking a character number looks the name up and passes it on.
 * Claim pays nothing itself: the cash comes from addCash, the ad's reward callback.
 */
#include "merge/mutant_unlocked_popup_ui.h"

#include "foundation/saved_keys.h"
#include "merge/level_control.h"
#include "monetization/ads_manager.h"

void MutantUnlockedPopUpUI::awake() {
    engine::set_active(MainPanel, false);
}

void MutantUnlockedPopUpUI::ONPanel(const std::string& sprite, int heartVal, int powerVal) {
    if (levelControl) levelControl->ManageUICharacter(true);
    if (RenderImage) RenderImage->sprite = sprite;
    if (hearText) hearText->text = std::to_string(heartVal);
    if (powerText) powerText->text = std::to_string(powerVal);
    engine::set_active(MainPanel, true);
}

void MutantUnlockedPopUpUI::ONPanel(int CharacterNumber, int heartVal, int powerVal) {
    // A number outside the list passes an empty name instead of reading past the end; the panel
    // still opens with both values.
    const bool known = CharacterNumber >= 0 && CharacterNumber < int(renderSprites.size());
    ONPanel(known ? renderSprites[std::size_t(CharacterNumber)] : std::string(), heartVal,
            powerVal);
}

void MutantUnlockedPopUpUI::Claim() {
    if (AdsManager* ads = AdsManager::Instance())
        ads->ShowRewarded(engine::bind_weak(engine::Ref<MutantUnlockedPopUpUI>(this),
                                            &MutantUnlockedPopUpUI::addCash),
                          "Cash100_Rev");
}

void MutantUnlockedPopUpUI::addCash() {
    engine::set_active(MainPanel, false);
    keys::Cash.add(kRewardCash);
}

void MutantUnlockedPopUpUI::ClosePopup() {
    engine::set_active(MainPanel, false);
}
