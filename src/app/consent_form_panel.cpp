/*
 * Builds the form hidden, then has each sync() copy the consent service's on-screen state onto it.
 * A button press only hands the answer to the service; the form goes away at a later sync(), when
 * the service no longer reports it.
 */
#include "app/consent_form_panel.h"

#include "content/scene_parts.h"
#include "content/widgets.h"
#include "services/services.h"

namespace app {

namespace {
using namespace content::widgets;
namespace palette = content::parts::palette;
constexpr engine::Vec2 kFrameSize{480, 600}, kButtonSize{340, 84};
}  // namespace

void ConsentFormPanel::build(engine::World& world, engine::GameObject& overlay) {
    engine::GameObject& form = make_panel(world, overlay, "consentForm");
    make_image(world, form, "shade", kCentre, {0, 0}, {540, 960}, "", palette::kShadow, true);
    make_image(world, form, "frame", kCentre, {0, 0}, kFrameSize, "RoundedPanel",
               {0.97f, 0.97f, 1.0f, 1});
    make_text(world, form, "title", kCentre, {0, 220}, {440, 70},
              "Tummy Trek asks for your consent", 30, {0.1f, 0.1f, 0.2f, 1});
    make_text(world, form, "body", kCentre, {0, 90}, {420, 170},
              "We and our partners use your data to show personalised ads and measure them.", 24,
              {0.2f, 0.2f, 0.3f, 1});
    // The callbacks capture this, so the panel must outlive its buttons. Centred at -80 and -190
    // and 84 high, the two leave a gap of 26 units.
    make_button(world, form, "Consent", kCentre, {0, -80}, kButtonSize, "RoundedPanel",
                palette::kBlue, "Consent", 30, [this] { answer(true); });
    make_button(world, form, "DoNotConsent", kCentre, {0, -190}, kButtonSize, "RoundedPanel",
                palette::kGrey, "Do not consent", 30, [this] { answer(false); });
    form.set_active(false);
    form_ = form;
}

void ConsentFormPanel::sync(engine::Engine&, services::Services& services) {
    // Kept because the button callbacks receive no services argument.
    services_ = &services;
    const bool up = services.consent().FormOnScreen();
    if (form_ && form_->active_self() != up) form_->set_active(up);
}

void ConsentFormPanel::answer(bool consent) {
    // Before the first sync() there is no service to answer, so a press does nothing.
    if (services_) services_->consent().AnswerForm(consent);
}

}  // namespace app
