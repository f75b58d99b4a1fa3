/*
 * Tests events against the limits of three analytics services and words the first breach found as
 * a message. An empty optional means that the event passes, so the order of the tests decides
 * which of several problems is reported. The checks neither change nor stop an event;
 * WarnRefusedEvent passes a message on to the log of the current services owner.
 */
#include "services/analytics_checks.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "services/services.h"

namespace services {

namespace {

// The messages below spell these limits out as text, so a changed number has to be changed there
// too.
constexpr std::size_t kFirebaseNameLength = 40, kFirebaseParameters = 25,
                      kFirebaseStringLength = 100, kAppMetricaNameLength = 1000,
                      kGameAnalyticsMessageLength = 8192;

// Printable: long or odd names are quoted short in the warning.
std::string shown(std::string_view s) {
    std::string out = "\"";
    for (const char c : s.substr(0, 48)) out += (c >= 0x20 && c < 0x7f) ? c : '?';
    return out + (s.size() > 48 ? "...\"" : "\"");
}

std::optional<std::string> firebase_name_problem(std::string_view what, std::string_view name) {
    if (name.empty() || name.size() > kFirebaseNameLength)
        return std::string(what) + " " + shown(name) + " must be 1 to 40 characters";
    // Compares ASCII ranges directly, so the result does not depend on the locale. The empty test
    // above has to come first, because name[0] is read next.
    const auto letter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
    if (!letter(name[0]))
        return std::string(what) + " " + shown(name) + " must start with a letter";
    for (const char c : name)
        if (!letter(c) && !(c >= '0' && c <= '9') && c != '_')
            return std::string(what) + " " + shown(name) +
                   " may hold only letters, digits and underscores";
    // substr stops at the end of a short name, so no length test is needed: "ga" passes, "ga_" is
    // refused, and "game_start" passes because its first three letters are "gam".
    for (const std::string_view reserved : {"firebase_", "google_", "ga_"})
        if (name.substr(0, reserved.size()) == reserved)
            return std::string(what) + " " + shown(name) + " uses the reserved prefix " +
                   std::string(reserved);
    return std::nullopt;
}

}  // namespace

std::optional<std::string> FirebaseEventProblem(std::string_view name,
                                                const std::vector<FirebaseParameter>& parameters) {
    if (auto problem = firebase_name_problem("event name", name)) return problem;
    if (parameters.size() > kFirebaseParameters)
        return "event " + shown(name) + " has " + std::to_string(parameters.size()) +
               " parameters, at most 25 are taken";
    for (const FirebaseParameter& p : parameters) {
        if (auto problem = firebase_name_problem("parameter name", p.name)) return problem;
        if (const auto* s = std::get_if<std::string>(&p.value);
            s && s->size() > kFirebaseStringLength)
            return "parameter " + shown(p.name) + " of " + shown(name) +
                   " is longer than 100 characters";
        // Catches NaN and both infinities. Values that are neither string nor double pass without
        // a test.
        if (const auto* d = std::get_if<double>(&p.value); d && !std::isfinite(*d))
            return "parameter " + shown(p.name) + " of " + shown(name) + " is not a finite number";
    }
    return std::nullopt;
}

std::optional<std::string> AppMetricaEventProblem(std::string_view name, std::string_view json) {
    if (name.empty() || name.size() > kAppMetricaNameLength)
        return "event name " + shown(name) + " must be 1 to 1000 characters";
    // Empty text means an event without parameters. It has to leave here, since the parser would
    // reject it as invalid JSON.
    if (json.empty()) return std::nullopt;
    // The last argument turns exceptions off, so bad text gives a discarded value instead. Valid
    // JSON is not enough: "[1]" parses but is refused, while "{}" passes.
    const auto parsed = nlohmann::json::parse(json, nullptr, false);
    if (parsed.is_discarded() || !parsed.is_object())
        return "parameters of " + shown(name) + " are not a JSON object: " + shown(json);
    return std::nullopt;
}

std::optional<std::string> GameAnalyticsErrorProblem(std::string_view message) {
    if (message.empty() || message.size() > kGameAnalyticsMessageLength)
        return "error message of " + std::to_string(message.size()) +
               " characters, 1 to 8192 are taken";
    return std::nullopt;
}

void WarnRefusedEvent(std::string_view service, std::string_view problem) {
    // Without a services owner there is no log to write to, and the warning is dropped.
    if (Services* owner = Services::current())
        owner->log("[Sandbox " + std::string(service) +
                   "] warning: the service refuses this event: " + std::string(problem));
}

}  // namespace services
