// consent_service.h - in-process stand-in for Google's user-messaging consent SDK.
//
// Shaped like the SDK: update the consent information (with request parameters and a
// completion carrying an error or none), read the consent status, load the consent form
// and show it (its dismissal carries an error or none), reset the stored information.
// Every completion runs on the service's own thread, after the configured delay of the
// sandbox clock. The user's answer is kept in the service's own file in the save
// directory ("consent.json"), never in the game's store, so it survives a restart and a
// reset removes it.
//
// The form is a real screen: while it is up, FormOnScreen() is true and the sandbox
// presenter draws it ("consentForm" with "Consent" and "DoNotConsent"); a tap calls
// AnswerForm(). Headless, a simulated viewer may answer after a delay.
//
// Settings (the sandbox settings document, section "consent"):
//   region       "notRequired" (default), "required" or "unknown" (the service cannot tell
//                where the user is: updates succeed, the status stays Unknown)
//   update       "success" (default), "error" or "no_answer"; update_delay seconds (0.3)
//   form_load    "success", "error" or "no_answer"; form_load_delay seconds (0.2)
//   form_show    "success" or "error"
//   viewer       "none" (default: a person or a script taps), "consent" or "do_not_consent";
//                viewer_delay seconds (1)
// Offline (the device's reachability, SetOnline) makes an update fail with a network error.
#pragma once

#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "services/service_jobs.h"

namespace services {

enum class ConsentStatus { Unknown = 0, NotRequired = 1, Required = 2, Obtained = 3 };
const char* Name(ConsentStatus status);  // "Unknown", "NotRequired", "Required", "Obtained"

enum class DebugGeography { Disabled = 0, EEA = 1, NotEEA = 2 };

struct ConsentDebugSettings {
    services::DebugGeography DebugGeography = services::DebugGeography::Disabled;
    std::vector<std::string> TestDeviceHashedIds;
};

struct ConsentRequestParameters {
    bool TagForUnderAgeOfConsent = false;
    std::optional<services::ConsentDebugSettings> ConsentDebugSettings;
};

struct FormError {
    int ErrorCode = 0;
    std::string Message;
};

class ConsentForm {  // a loaded form; shown at most once
  public:
    explicit ConsentForm(int id) : id_(id) {}
    int id() const { return id_; }

  private:
    int id_;
};

struct ConsentSandboxSettings {
    enum class Answer { Success, Error, NoAnswer };
    enum class Viewer { None, Consent, DoNotConsent };
    // Where the user is: consent not required, required, or a region the service cannot
    // place, where an update succeeds and the status stays Unknown.
    enum class Region { NotRequired, Required, Unknown } region = Region::NotRequired;
    Answer update = Answer::Success;
    double update_delay = 0.3;
    Answer form_load = Answer::Success;
    double form_load_delay = 0.2;
    bool form_show_fails = false;
    Viewer viewer = Viewer::None;
    double viewer_delay = 1.0;
};

class ConsentService {
  public:
    using UpdateCallback = std::function<void(std::optional<FormError>)>;
    using LoadCallback =
        std::function<void(std::shared_ptr<ConsentForm>, std::optional<FormError>)>;
    using DismissCallback = std::function<void(std::optional<FormError>)>;

    ConsentService(ServiceJobs& thread, ConsentSandboxSettings settings = {});

    //--------------------------------------------------------------------------------------
    // Set-up (before use)
    //--------------------------------------------------------------------------------------
    void SetStorageDir(const std::filesystem::path& dir);  // reads the stored answer
    void SetSettings(ConsentSandboxSettings settings);
    void SetOnline(bool online);  // any thread

    //--------------------------------------------------------------------------------------
    // The SDK's operations (any thread; completions on the service's thread)
    //--------------------------------------------------------------------------------------
    void Update(ConsentRequestParameters request, UpdateCallback onComplete);
    ConsentStatus GetConsentStatus() const;
    void LoadForm(LoadCallback onLoad);
    void ShowForm(std::shared_ptr<ConsentForm> form, DismissCallback onDismissed);
    void Reset();  // forgets the stored answer; status Unknown

    //--------------------------------------------------------------------------------------
    // The form on screen (the presenter, scripts, the bot)
    //--------------------------------------------------------------------------------------
    bool FormOnScreen() const;
    void AnswerForm(bool consent);  // a tap on Consent / DoNotConsent; ignored with no form

    //--------------------------------------------------------------------------------------
    // Inspection
    //--------------------------------------------------------------------------------------
    std::vector<ConsentRequestParameters> Requests() const;  // every update's parameters
    std::optional<bool> StoredConsent() const;               // the answer on file, if any

  private:
    void Dismiss(std::optional<FormError> error);
    void Store();  // locked
    // Whether this request's region needs consent; none when it cannot be told.
    std::optional<bool> RequiredHere(const ConsentRequestParameters& request) const;  // locked

    ServiceJobs& thread_;
    mutable std::mutex mutex_;
    ConsentSandboxSettings settings_;
    std::filesystem::path file_;
    ConsentStatus status_ = ConsentStatus::Unknown;
    std::optional<bool> answer_;
    std::vector<ConsentRequestParameters> requests_;
    int next_form_ = 1;
    std::shared_ptr<ConsentForm> shown_;
    DismissCallback on_dismissed_;
    std::atomic<bool> online_{true};
};

}  // namespace services
