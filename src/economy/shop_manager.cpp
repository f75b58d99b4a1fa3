#include "economy/shop_manager.h"

#include <string>

#include "foundation/saved_keys.h"
#include "foundation/sound_manager.h"
#include "monetization/ads_manager.h"
#include "runner/player.h"

//------------------------------------------------------------------------------------------
// Start-up and every frame
//------------------------------------------------------------------------------------------
void ShopManager::start() {
    start_routine(StartUp());
}

engine::Routine ShopManager::StartUp() {
    co_await engine::wait_seconds(kStartDelay);
    if (keys::FirstShop.get() != 0)
        ChangeSprite();
    else
        CreateShopKeys();
    started_ = true;
}

void ShopManager::update() {
    // With the default step, one owned skin gives a price of 1500 and three give 4500.
    if (purchaseText) purchaseText->text = std::to_string(purchaseValue * BoardTotal);
}

void ShopManager::CreateShopKeys() {
    for (int i = 0; i < maxPlates; ++i) keys::Board(i).set(0);
    keys::Board(0).set(1);
    keys::CurrentBoard.set(0);
    // ChangeSprite reads the keys written above, so it has to follow them.
    ChangeSprite();
    keys::FirstShop.set(1);
}

//------------------------------------------------------------------------------------------
// Cells and models
//------------------------------------------------------------------------------------------
void ShopManager::ChangeSprite() {
    BoardTotal = 0;
    for (int i = 0; i < maxPlates; ++i) {
        if (!Owned(i)) continue;  // locked cells keep what they show
        SetFrame(i, YellowFrame);
        ShowCover(i, false);
        ++BoardTotal;
    }
    // Green goes on after the loop, because the loop paints each owned cell yellow, the selected
    // one included.
    const int current = keys::CurrentBoard.get();
    SetFrame(current, GreenFrame);
    ChangePlates(current);
    Player::Instance().ChangePlates(current);
}

void ShopManager::ChangePlates(int index) {
    // The sign is tested before the cast, which would turn a negative index into a huge one. An
    // index without a material leaves the body as it is.
    if (!body || index < 0 || std::size_t(index) >= PlatesMeshes.size()) return;
    body->material = PlatesMeshes[std::size_t(index)];
}

void ShopManager::SelectedItem(int index) {
    if (!isBoard) return;
    const int current = keys::CurrentBoard.get();
    if (index == current) return;
    // The old cell is repainted while its index is still at hand in current; after the key
    // changes, nothing else remembers it.
    SetFrame(current, YellowFrame);
    keys::CurrentBoard.set(index);
    SetFrame(index, GreenFrame);
    ChangePlates(index);
    Player::Instance().ChangePlates(index);
    // Only a sound manager of the scene: Instance() would make one.
    if (SoundManager* sound = engine::world().find_component<SoundManager>()) {
        sound->SkinChangeSound();
        sound->Vibrate();
    }
}

//------------------------------------------------------------------------------------------
// Free cash
//------------------------------------------------------------------------------------------
void ShopManager::FreeCash() {
    // The reward may come after the shop is gone (a scene change while the ad shows): the
    // callback holds a weak handle and does nothing then.
    if (AdsManager* ads = AdsManager::Instance())
        ads->ShowRewarded(
            engine::bind_weak(engine::Ref<ShopManager>(this), &ShopManager::_FreeCash), "Shop_Rev");
}

void ShopManager::_FreeCash() {
    keys::Cash.add(kFreeCash);
}

//------------------------------------------------------------------------------------------
// Purchase and its lottery
//------------------------------------------------------------------------------------------
void ShopManager::PurchaseItem() {
    // Until the start-up has counted the owned skins, the price would read 0 and the prize
    // be charged at the real price: no sale on credit.
    if (!started_) {
        engine::log_info("Shop Not Ready");
        return;
    }
    if (isBoard && BoardTotal == maxPlates) {
        engine::log_info("Total Board Unlocked");
        return;
    }
    // With two skins owned the price is 3000: 2999 is refused and 3000 is enough. Nothing is
    // charged here; OneByOne takes the cash when the prize is chosen.
    if (keys::Cash.get() < purchaseValue * BoardTotal) {
        engine::log_info("Not Enough Cash");
        return;
    }
    // The 3.5 s lock is meant to outlast the draw: 0.2 s before the first hop, 3.0 s of hopping
    // and up to one more 0.2 s hop before the prize, about 3.4 s.
    start_routine(ButtonFalse());
    start_routine(GetRandomItem());
}

engine::Routine ShopManager::ButtonFalse() {
    SetButtons(false);
    co_await engine::wait_seconds(kButtonLock);
    SetButtons(true);
}

int ShopManager::GetNumber() {
    // Without a locked skin, drawing until one comes up would never end.
    bool anyLocked = false;
    for (int i = 0; i < maxPlates && !anyLocked; ++i) anyLocked = !Owned(i);
    if (!anyLocked) return -1;
    for (;;) {
        // Owned skins are drawn too and thrown away, so this can take several rounds when few are
        // locked.
        const int n = engine::random().range(0, maxPlates);
        if (!Owned(n)) return n;
    }
}

engine::Routine ShopManager::GetRandomItem() {
    // Go is still true after an earlier purchase; left so, the first hop would award its candidate
    // at once.
    Go = false;
    random = GetNumber();
    if (random < 0) co_return;  // nothing left to win
    SetCover(random, GrayFrame);
    lastRandom = random;
    co_await engine::wait_seconds(kHopTime);
    start_routine(OneByOne());
    // With eight of nine skins owned the highlight has a single cell to visit, so the short time
    // is used.
    co_await engine::wait_seconds(BoardTotal == maxPlates - 1 ? kLastDrawTime : kDrawTime);
    // Go is only read when the next hop begins, so the candidate highlighted by then is the prize.
    Go = true;
}

engine::Routine ShopManager::OneByOne() {
    if (!Go) {
        const int next = GetNumber();  // may repeat the previous candidate
        if (next < 0) co_return;
        random = next;
        // Grey first, then the highlight: when the same candidate is drawn twice, the reverse
        // order would leave it grey.
        SetCover(lastRandom, GrayFrame);
        SetCover(random, QuestionFram);
        lastRandom = random;
        co_await engine::wait_seconds(kHopTime);
        // Each hop is a new routine and the current one ends, so the chain stops at the hop that
        // finds Go set.
        start_routine(OneByOne());
        co_return;
    }
    // The prize: the current candidate.
    const int prize = random;
    SetCover(lastRandom, GrayFrame);
    SetFrame(prize, YellowFrame);
    ShowCover(prize, false);
    keys::Board(prize).set(1);
    // This must stay ahead of ChangeSprite, which counts the prize too: with three skins owned the
    // charge is 4500, but after the recount it would be 6000.
    keys::Cash.add(-purchaseValue * BoardTotal);  // the count before this purchase
    ChangeSprite();
    co_await engine::next_frame();
    // ChangeSprite has just painted the old selection green; this turns it yellow and puts the
    // prize on both models.
    SelectedItem(prize);
}

//------------------------------------------------------------------------------------------
// Helpers
//------------------------------------------------------------------------------------------
bool ShopManager::Owned(int index) const {
    return keys::Board(index).get() == 1;
}

engine::Image* ShopManager::Cell(int index) const {
    // No panels on a shop made on demand outside the shop's screen.
    if (!BoardPanels || index < 0) return nullptr;
    const auto& cells = BoardPanels->children();
    if (std::size_t(index) >= cells.size()) return nullptr;
    return cells[std::size_t(index)]->get_component<engine::Image>();
}

engine::Image* ShopManager::Cover(int index) const {
    engine::Image* cell = Cell(index);
    if (!cell) return nullptr;
    const auto& parts = cell->object().children();
    return parts.size() > 1 ? parts[1]->get_component<engine::Image>() : nullptr;
}

void ShopManager::SetFrame(int index, const std::string& sprite) {
    if (engine::Image* cell = Cell(index)) cell->sprite = sprite;
}

void ShopManager::SetCover(int index, const std::string& sprite) {
    if (engine::Image* cover = Cover(index)) cover->sprite = sprite;
}

void ShopManager::ShowCover(int index, bool on) {
    // The whole object is switched, not just its picture, so a hidden cover no longer takes the
    // taps meant for the cell.
    if (engine::Image* cover = Cover(index)) cover->object().set_active(on);
}

void ShopManager::SetButtons(bool interactable) {
    // The list holds the addresses of the three handles, hence the double dereference; unset
    // handles are skipped.
    for (const auto* button : {&PurchaseBtn, &FreeCashBtn, &backBtn})
        if (*button) (*button)->interactable = interactable;
}
