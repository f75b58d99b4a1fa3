/*
 * Plays a consent flow on state guarded by mutex_: an operation reads its settings under the lock
 * and posts a job to thread_, which reports through the caller's callback. Update works out
 * status_ from the region and the stored answer. ShowForm puts a form up, and AnswerForm, called
 * by the simulated viewer's job or from outside, takes it down, stores the answer and posts the
 * dismissal. The update and viewer jobs capture this, so the service must outlive them.
 */
#include "services/consent_service.h"

#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>

#include "services/outside_json.h"

namespace services {

const char* Name(ConsentStatus status) {
    switch (status) {
        case ConsentStatus::Unknown:
            return "Unknown";
        case ConsentStatus::NotRequired:
            return "NotRequired";
        case ConsentStatus::Required:
            return "Required";
        case ConsentStatus::Obtained:
            return "Obtained";
    }
    // Reached only by a value outside the enum, such as one cast from an int.
    return "Unknown";
}

ConsentService::ConsentService(ServiceJobs& thread, ConsentSandboxSettings settings)
    : thread_(thread), settings_(settings) {}

void ConsentService::SetStorageDir(const std::filesystem::path& dir) {
    std::lock_guard lock(mutex_);
    file_ = dir / "consent.json";
    // The old answer is dropped before the file is opened, so a directory without one starts with
    // no answer and status Unknown.
    answer_.reset();
    status_ = ConsentStatus::Unknown;
    std::ifstream in(file_);
    if (!in) return;
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::string why;
    const auto stored = parse_outside_json(text, why);  // a file anyone may have edited
    if (stored.is_object() && stored.value("status", "") == "Obtained" &&
        stored.contains("consent") && stored["consent"].is_boolean()) {
        // A refusal is an answer too: a stored consent of false gives answer_ false and status
        // Obtained.
        answer_ = stored["consent"].get<bool>();
        status_ = ConsentStatus::Obtained;
    }
}

void ConsentService::SetSettings(ConsentSandboxSettings settings) {
    std::lock_guard lock(mutex_);
    settings_ = settings;
}

void ConsentService::SetOnline(bool online) {
    // Atomic, so no lock is taken. Update reads it when called, so a change does not reach updates
    // already waiting.
    online_.store(online);
}

// A debug geography of EEA or NotEEA overrides the region setting, and Disabled falls through to
// it. Region Required with NotEEA gives false; region Unknown without debug settings gives no
// value.
std::optional<bool> ConsentService::RequiredHere(const ConsentRequestParameters& request) const {
    if (request.ConsentDebugSettings) {
        if (request.ConsentDebugSettings->DebugGeography == DebugGeography::EEA) return true;
        if (request.ConsentDebugSettings->DebugGeography == DebugGeography::NotEEA) return false;
    }
    using Region = ConsentSandboxSettings::Region;
    if (settings_.region == Region::Unknown) return std::nullopt;
    return settings_.region == Region::Required;
}

void ConsentService::Update(ConsentRequestParameters request, UpdateCallback onComplete) {
    std::lock_guard lock(mutex_);
    requests_.push_back(request);
    // Reachability, answer and region are fixed at the call, so settings changed during the delay
    // do not alter this update. The stored answer is read later, in the job.
    const bool online = online_.load();
    const auto answer = settings_.update;
    const std::optional<bool> required = RequiredHere(request);
    // The request is already recorded, but its callback will never run.
    if (answer == ConsentSandboxSettings::Answer::NoAnswer) return;
    thread_.post(settings_.update_delay, [this, online, answer, required,
                                          onComplete = std::move(onComplete)] {
        std::optional<FormError> error;
        {
            std::lock_guard lock(mutex_);
            // Being offline comes before the configured answer, and either error leaves status_ as
            // it was. The last branch tests whether answer_ is present, not its value, so a stored
            // refusal still gives Obtained.
            if (!online)
                error = FormError{2,
                                  "Network error: the consent information could not be "
                                  "updated while offline"};
            else if (answer == ConsentSandboxSettings::Answer::Error)
                error = FormError{1, "Internal error"};
            else if (!required)
                status_ = ConsentStatus::Unknown;  // the region could not be told
            else if (!*required)
                status_ = ConsentStatus::NotRequired;
            else
                status_ = answer_ ? ConsentStatus::Obtained : ConsentStatus::Required;
        }
        // Called after the lock is released: mutex_ is not recursive, and a callback that asks for
        // GetConsentStatus() would otherwise block itself.
        if (onComplete) onComplete(error);
    });
}

ConsentStatus ConsentService::GetConsentStatus() const {
    std::lock_guard lock(mutex_);
    return status_;
}

void ConsentService::LoadForm(LoadCallback onLoad) {
    std::lock_guard lock(mutex_);
    const auto answer = settings_.form_load;
    if (answer == ConsentSandboxSettings::Answer::NoAnswer) return;
    // The id is taken at the call, so a load that ends in an error uses one up, while NoAnswer
    // does not.
    const int id = next_form_++;
    thread_.post(settings_.form_load_delay, [answer, id, onLoad = std::move(onLoad)] {
        if (!onLoad) return;
        if (answer == ConsentSandboxSettings::Answer::Error)
            onLoad(nullptr, FormError{3, "Form unavailable"});
        else
            onLoad(std::make_shared<ConsentForm>(id), std::nullopt);
    });
}

void ConsentService::ShowForm(std::shared_ptr<ConsentForm> form, DismissCallback onDismissed) {
    std::lock_guard lock(mutex_);
    // A second form is refused while one is up, and the first keeps its callback. The refusal is
    // posted rather than called here because mutex_ is held.
    if (!form || settings_.form_show_fails || shown_) {
        thread_.post(0.0, [onDismissed = std::move(onDismissed)] {
            if (onDismissed) onDismissed(FormError{4, "The consent form could not be shown"});
        });
        return;
    }
    shown_ = std::move(form);
    on_dismissed_ = std::move(onDismissed);
    if (settings_.viewer != ConsentSandboxSettings::Viewer::None) {
        const bool consent = settings_.viewer == ConsentSandboxSettings::Viewer::Consent;
        thread_.post(settings_.viewer_delay, [this, consent] { AnswerForm(consent); });
    }
}

bool ConsentService::FormOnScreen() const {
    std::lock_guard lock(mutex_);
    return shown_ != nullptr;
}

void ConsentService::AnswerForm(bool consent) {
    DismissCallback dismissed;
    {
        std::lock_guard lock(mutex_);
        // If a tap has closed the form and no other is up, the viewer's later job ends here.
        if (!shown_) return;
        shown_.reset();
        // Must be set before Store(), which writes nothing while answer_ is empty.
        answer_ = consent;
        status_ = ConsentStatus::Obtained;
        Store();
        dismissed = std::move(on_dismissed_);
        // A moved-from std::function has an unspecified value, so it is emptied explicitly.
        on_dismissed_ = nullptr;
    }
    thread_.post(0.0, [dismissed = std::move(dismissed)] {
        if (dismissed) dismissed(std::nullopt);
    });
}

void ConsentService::Reset() {
    std::lock_guard lock(mutex_);
    answer_.reset();
    status_ = ConsentStatus::Unknown;
    if (!file_.empty()) {
        // With an error code, a failed removal does not throw. A form on screen and the recorded
        // requests are left as they are.
        std::error_code ec;
        std::filesystem::remove(file_, ec);
    }
}

void ConsentService::Store() {
    // Without a storage directory the answer lives in memory only.
    if (file_.empty() || !answer_) return;
    const nlohmann::json doc = {{"status", "Obtained"}, {"consent", *answer_}};
    const auto temp = file_.string() + ".tmp";
    {
        // The inner scope closes the stream and so flushes it before the rename, which could
        // otherwise move a file whose text is still buffered.
        std::ofstream out(temp, std::ios::trunc | std::ios::binary);
        out << doc.dump() << '\n';
        if (!out) return;
    }
    std::error_code ec;
    std::filesystem::rename(temp, file_, ec);
}

std::vector<ConsentRequestParameters> ConsentService::Requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
}

std::optional<bool> ConsentService::StoredConsent() const {
    std::lock_guard lock(mutex_);
    return answer_;
}

}  // namespace services
