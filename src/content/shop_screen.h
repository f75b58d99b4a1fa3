// shop_screen.h - the runner scene's skin shop: its panel, the preview model and camera, and
// the ShopManager that runs them.
//
// Names (scripts and tests tap and find them):
//   ShopScreen              the panel (UIManager::ShopScreen), hidden until the shop opens
//   BoardPanels             the 3 x 3 grid; child i is the cell of skin i, row by row
//   SelectedItem 0 … 8      the cells: buttons calling SelectedItem(i); their Image is the
//                           frame, child 0 "skin" a light ring holding "swatch" (the skin's
//                           colour), child 1 "cover" the lock cover, which takes the cell's
//                           taps while it is shown, with the "silhouette" of what it holds
//   PurchaseItem            the buy button, with "coin" and "purchaseText" (the price), the
//                           price red on a dull button while the cash is short, and
//                           "allOwned" ("ALL OWNED") instead of both once every skin is owned
//   FreeCash                the rewarded-ad button (500 cash)
//   ShowStartScreenPanel    the back button
//   ShopManager             the shop's object (a scene root, always active)
//   ShopPreview             the preview stage far from the track (x = 1000), with "body"
//                           and "ShopCamera" (inactive until the shop opens), which draws
//                           into previewArea
//   previewArea             the gap between the title band and the grid's band, edge to edge
#pragma once

namespace engine {
class World;
class GameObject;
}  // namespace engine

class ShopManager;
class UIManager;

namespace content {

ShopManager& BuildShopScreen(engine::World& world, engine::GameObject& canvas, UIManager& ui);

}  // namespace content
