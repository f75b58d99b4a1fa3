// promotion.h - opens the store page of another of the studio's apps (for a button).
#pragma once

#include <string>

#include "engine/component.h"

class Promotion : public engine::Component {
  public:
    // The store app's link form on the phone, the store's web page elsewhere; nothing
    // offline.
    void GamePromotion(const std::string& id);
    static std::string StoreLink(const std::string& id, bool onPhone);
};
