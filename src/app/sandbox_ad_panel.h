// sandbox_ad_panel.h - the sandbox ad networks' test ads on the screen.
//
// Objects under the presenter's overlay (names scripts and tests use):
//   sandboxBanner       AdMob's standard banner      sandboxMaxBanner   MAX's banner
//   sandboxMrec         AdMob's MREC (300 x 250)
//   sandboxCollapsible  AdMob's collapsible banner, tall until its button CollapseAd
//   sandboxFullScreen   the full-screen ad: adTitle ("Test ad · AdMob · Rewarded"), a card
//                       in the network's colour (adCreative) with adCountdown (seconds
//                       left; "Reward earned" at a rewarded ad's end)
//                       and CloseAd ("Skip" while the countdown runs, where the format lets
//                       it be skipped; "Close" at the end; hidden while it does not work)
//   sandboxFillBadge    "FILL: NONE" / "FILL: RANDOM" / "FILL: ALL" while the F key
//                       overrides the networks' fill
// Each banner object is active exactly while its network shows that banner; its place and
// size follow the banner's position and size (one dp = 1.5 layout units). The banners along
// the top and bottom edges reserve those edges of the screen (engine::Ui::reserved_top and
// reserved_bottom): the game's screens are laid out clear of them, so no ad view lies over
// a control. The full-screen
// ad holds the screen: the app is in the background while it is up.
#pragma once

#include "app/sandbox_presenter.h"
#include "services/sandbox_ad_core.h"

namespace app {

class SandboxAdPanel : public PresenterPanel {
  public:
    void build(engine::World& world, engine::GameObject& overlay) override;
    void sync(engine::Engine& engine, services::Services& services) override;
    bool holds_screen() const override { return holds_; }

    // The F key: settings → none → random → all → settings, on both networks.
    static services::FillMode NextFill(services::FillMode mode);

  private:
    struct BannerSlot {
        engine::ObjectRef object;
        engine::Ref<engine::Text> label;
    };
    // Sets a text only when it reads differently, from scratch_ (no allocation per frame).
    void set_text(const engine::Ref<engine::Text>& text);
    void show_banner(BannerSlot& slot, const services::BannerOnScreen* banner, bool max);
    void reserve_edges(engine::Ui& ui) const;

    BannerSlot admobBanner_, maxBanner_, mrec_, collapsible_;
    std::uint64_t collapsibleId_ = 0;
    engine::ObjectRef fullScreen_, closeAd_, fillBadge_;
    engine::Ref<engine::Text> title_, countdown_, closeLabel_, fillText_;
    engine::Ref<engine::Image> creative_;
    services::Services* services_ = nullptr;
    bool holds_ = false;
    services::AdScreen admobScreen_, maxScreen_;  // the networks' screens, read each frame
    std::string scratch_;
};

}  // namespace app
