// start_scenes.h - the scenes a launch passes through, and the kit's own two scenes.
//
// BuildBootScene (index 0): the ad facade, then the start screen
//   (AsyncOperationProgressExample): the policy panel "privacyPolicy" (buttons
//   ConsentAccepted, OpenPrivacyPolicy) on the first launch, the "splash" with its loading
//   bar "m_Text", loading "GamePlay" (its default).
// BuildLoadingScene (index 2 "Loading"): LoadSCene with its spinner "loadingImage", loading
//   the runner "GamePlay" while the collapsible banner and the MREC show.
// BuildKitSplashScene ("KitSplash"): the kit's SplashPopup ("PolicyPanel" with Accept and
//   VisitWebsite, "LoadingPanel" with "LoadingBar"), leading to "AdsTest".
// BuildAdsTestScene ("AdsTest"): the TestAds panel, one button per operation, the
//   privacy-policy and rewarded-ad buttons, and the app-open switch.
#pragma once

namespace engine {
class World;
}

namespace content {

void BuildBootScene(engine::World& world);
void BuildLoadingScene(engine::World& world);
void BuildKitSplashScene(engine::World& world);
void BuildAdsTestScene(engine::World& world);

}  // namespace content
