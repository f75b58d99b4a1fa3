/*
 * GamePromotion checks that the internet is reachable, then opens the web form that StoreLink
 * builds; the market form needs onPhone set.
 */
#include "startup/promotion.h"

#include "engine/engine.h"

std::string Promotion::StoreLink(const std::string& id, bool onPhone) {
    return std::string(onPhone ? "market://" : "https://play.google.com/store/apps/") +
           "details?id=" + id;
}

void Promotion::GamePromotion(const std::string& id) {
    if (!engine::device().internet_reachable()) return;
    engine::device().open_url(StoreLink(id, false));  // the desktop is "the editor"
}
