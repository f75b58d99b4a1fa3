// privacy_policy_btn.h - a button that opens the studio's privacy-policy page.
#pragma once

#include "engine/component.h"

class PrivacyPolicyBtn : public engine::Component {
  public:
    void VisitWebsite();  // AdsManager::VisitPrivacyPolicy()
};
