// shop_manager.h - the skin shop of the runner scene.
//
// Nine skins (body materials) in nine cells; skin 0 is owned from the start. A purchase
// costs purchaseValue × the number of skins owned and unlocks a random locked skin, picked
// by a short lottery in which a highlight hops between locked cells. Owned skins are
// selected by tapping their cell: the selected skin ("CurrentBoard") is worn by the shop's
// preview body and by the runner character. A rewarded ad gives 500 free cash.
//
// Cells: child i of BoardPanels is the cell of skin i; its own Image shows the frame
// (YellowFrame owned, GreenFrame selected) and its child 1 is the lock cover (GrayFrame,
// QuestionFram while the lottery highlights it), shown while the skin is locked. The scene
// makes a shown cover take the cell's taps, since SelectedItem does not check ownership.
//
// Lottery timeline (defaults): a hop every 0.2 s from 0.2 s on, the prize a little over
// 3.2 s after the tap (about 0.6 s when a single skin is left), buttons locked for 3.5 s.
// Cash is compared with the price when the purchase starts and charged when the prize is
// chosen. Purchases are refused ("Shop Not Ready") until the 1 s start-up has counted the
// owned skins: before it the price would read 0.
//
// A damaged save never hangs or breaks the shop: a "Board_" value other than 1 counts as
// locked (and can be won), and a "CurrentBoard" beyond the cells or skins is skipped.
// A scene singleton with the base registration step: a second one destroys its object.
#pragma once

#include <string>
#include <vector>

#include "engine/engine.h"
#include "foundation/abstract_singleton.h"

class ShopManager : public AbstractSingleton<ShopManager> {
  public:
    //--------------------------------------------------------------------------------------
    // Fields, in declaration order (set by the scene unless a default is given)
    //--------------------------------------------------------------------------------------
    engine::Ref<engine::Button> PurchaseBtn;        // buys a random skin
    engine::Ref<engine::Button> FreeCashBtn;        // rewarded ad for free cash
    engine::Ref<engine::Button> backBtn;            // leaves the shop
    engine::ObjectRef BoardPanels;                  // child i = cell of skin i
    std::string YellowFrame;                        // frame of an owned, unselected cell
    std::string GreenFrame;                         // frame of the selected cell
    std::string GrayFrame;                          // lock cover, not highlighted
    std::string QuestionFram;                       // lock cover highlighted by the lottery
    bool isBoard = true;                            // cell handling on
    engine::ObjectRef ShopCamera;                   // the preview camera, on while the shop shows
    engine::Ref<engine::SkinnedMeshRenderer> body;  // the preview model's body
    std::vector<engine::MaterialPtr> PlatesMeshes;  // skin materials by skin index
    engine::Ref<engine::Text> purchaseText;         // the current price
    int purchaseValue = 0;                          // price step (from the tuning)
    int maxPlates = 9;                              // number of skins
    bool Go = false;                                // the lottery stops at its candidate
    int random = 0;                                 // the lottery's current candidate
    int lastRandom = 0;                             // the previous candidate
    int BoardTotal = 0;                             // skins owned, recounted by ChangeSprite

    //--------------------------------------------------------------------------------------
    // Game numbers
    //--------------------------------------------------------------------------------------
    static constexpr float kStartDelay = 1.0f;    // start-up wait before the cells are drawn
    static constexpr float kHopTime = 0.2f;       // one hop of the lottery's highlight
    static constexpr float kDrawTime = 3.0f;      // lottery length after the first hop
    static constexpr float kLastDrawTime = 0.3f;  // the same with a single skin left
    static constexpr float kButtonLock = 3.5f;    // buttons non-interactive after a purchase
    static constexpr int kFreeCash = 500;         // paid by the rewarded ad

    //--------------------------------------------------------------------------------------
    // Lifecycle (awake is the base registration step)
    //--------------------------------------------------------------------------------------
    void start() override;   // starts StartUp()
    void update() override;  // price text

    //--------------------------------------------------------------------------------------
    // Operations
    //--------------------------------------------------------------------------------------
    engine::Routine StartUp();        // waits 1 s, then ChangeSprite() or, on the first run, keys
    void CreateShopKeys();            // skin 0 owned and selected, the rest locked
    void ChangeSprite();              // recounts owned skins, redraws cells and both models
    void ChangePlates(int index);     // skin `index` on the preview body
    void SelectedItem(int index);     // cell button: select skin `index`
    void FreeCash();                  // button: rewarded ad "Shop_Rev"
    void _FreeCash();                 // its reward: 500 cash
    void PurchaseItem();              // button: buy a random locked skin
    int GetNumber();                  // a random locked skin, -1 when none is locked
    engine::Routine ButtonFalse();    // the three buttons off for 3.5 s
    engine::Routine GetRandomItem();  // the lottery's clock
    engine::Routine OneByOne();       // one hop of the highlight, or the prize

  private:
    bool Owned(int index) const;            // "Board_" + index is 1
    engine::Image* Cell(int index) const;   // the cell's frame, null beyond the cells
    engine::Image* Cover(int index) const;  // the cell's lock cover, or null
    void SetFrame(int index, const std::string& sprite);
    void SetCover(int index, const std::string& sprite);
    void ShowCover(int index, bool on);
    void SetButtons(bool interactable);

    bool started_ = false;  // StartUp() has counted the owned skins: purchases are open
};
