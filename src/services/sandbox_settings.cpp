/*
 * Keeps one JSON tree whose defaults double as its schema. The constructor copies the defaults
 * into schema_, then strips the "*" templates from doc_, so both agree on the known paths while
 * maps begin empty. A document or a single path is run through check() against schema_ before doc_
 * is touched, so a refused change leaves doc_ as it was. clamp_durations edits doc_ directly, so a
 * setting applied after it is not clamped.
 */
#include "services/sandbox_settings.h"

#include <vector>

#include "services/outside_json.h"
#include "services/sandbox_ad_settings.h"
#include "services/sandbox_kit_settings.h"

namespace services {

using nlohmann::json;

namespace {

// The phone the run plays on: whether the internet is reachable at start, its memory, its
// advertising id ("none": no advertising-id client on the phone, the lookup fails; "" and the
// all-zero id are ids the kit refuses), the limit-ad-tracking switch and its language.
json DeviceDefaults() {
    return {{"online", true},
            {"memoryMB", 4096},
            {"advertisingId", "38400000-8cf0-11bd-b23e-10b96e40000d"},
            {"limitAdTracking", false},
            {"language", "English"}};
}

// Integer and floating-point numbers count as one kind, so a default of 4096 also takes 0.5. Other
// kinds must match exactly: null is refused wherever the default is not null, which keeps
// merge_patch from deleting such a setting.
bool same_kind(const json& schema, const json& value) {
    if (schema.is_null()) return true;
    if (schema.is_number()) return value.is_number();
    return schema.type() == value.type();
}

std::string kind_name(const json& schema) {
    if (schema.is_number()) return "a number";
    if (schema.is_boolean()) return "true or false";
    if (schema.is_string()) return "a string";
    if (schema.is_array()) return "an array";
    if (schema.is_object()) return "an object";
    return "a value";
}

// Checks `value` against `schema` (see the header); `where` names the place for errors.
bool check(const json& schema, const json& value, const std::string& where, std::string& error) {
    if (!same_kind(schema, value)) {
        error = "sandbox setting " + where + " must be " + kind_name(schema);
        return false;
    }
    // Only objects are descended into: an array's elements are not checked, nor is anything below
    // a null default.
    if (!schema.is_object()) return true;
    const bool map = schema.contains("*");
    for (auto it = value.begin(); it != value.end(); ++it) {
        const std::string at = where.empty() ? it.key() : where + "." + it.key();
        const json* sub = map ? &schema["*"] : nullptr;
        if (!map) {
            auto found = schema.find(it.key());
            if (found == schema.end()) {
                error = "unknown sandbox setting " + at;
                return false;
            }
            sub = &*found;
        }
        // The first failure ends the walk with `error` already filled in by the inner call.
        if (!check(*sub, *it, at, error)) return false;
    }
    return true;
}

}  // namespace

namespace {

// Looks at the last name of a path only and is case-sensitive: "loadDelay" matches, "delay" does
// not.
bool is_duration(const std::string& key) {
    return key == "duration" || key == "reaction" || key.ends_with("Delay") ||
           key.ends_with("After");
}

void clamp_durations_in(json& node, const std::string& where, double longest,
                        std::vector<std::string>& changed) {
    if (!node.is_object()) return;
    for (auto it = node.begin(); it != node.end(); ++it) {
        const std::string at = where.empty() ? it.key() : where + "." + it.key();
        // Written as !(x <= longest) rather than x > longest so that a NaN is replaced too. With
        // longest = 1, a loadDelay of 3 becomes 1 and its path is reported; a loadDelay of 1 stays
        // and is not.
        if (it->is_number() && is_duration(it.key()) && !(it->get<double>() <= longest)) {
            *it = longest;
            changed.push_back(at);
        } else {
            // Recursing into a plain value or an array returns at once, so numbers inside arrays
            // keep their value.
            clamp_durations_in(*it, at, longest, changed);
        }
    }
}

}  // namespace

std::vector<std::string> SandboxSettings::clamp_durations(double longest) {
    std::vector<std::string> changed;
    clamp_durations_in(doc_, "", longest, changed);
    return changed;
}

json SandboxSettings::Defaults() {
    // The braces become an object only because each element is a pair that starts with a string;
    // one element of another shape would turn the whole result into an array.
    return {
        {"admob", AdMobDefaults()},       {"max", MaxDefaults()},
        {"viewer", ViewerDefaults()},     {"device", DeviceDefaults()},
        {"consent", ConsentDefaults()},   {"remoteConfig", RemoteConfigDefaults()},
        {"firebase", FirebaseDefaults()}, {"threads", ThreadsDefaults()},
    };
}

// schema_ copies doc_ while it still holds the "*" entries, which relies on doc_ being declared
// first in the class.
SandboxSettings::SandboxSettings() : doc_(Defaults()), schema_(doc_) {
    // Maps start empty in the document; their "*" entries are only the schema.
    std::vector<json*> stack{&doc_};
    while (!stack.empty()) {
        json* node = stack.back();
        stack.pop_back();
        if (!node->is_object()) continue;
        // Erase before pushing the children: otherwise the stack would hold a pointer to the
        // erased entry.
        node->erase("*");
        for (auto& child : *node) stack.push_back(&child);
    }
}

const json& SandboxSettings::section(std::string_view name) const {
    // One shared null, so that a reference can be returned for an unknown section as well.
    static const json none;
    auto it = doc_.find(std::string(name));
    return it == doc_.end() ? none : *it;
}

bool SandboxSettings::apply_document(const json& document, std::string& error) {
    if (!document.is_object()) {
        error = "a sandbox settings document must be a JSON object";
        return false;
    }
    if (!check(schema_, document, "", error)) return false;
    // Objects merge key by key, so settings the document leaves out keep their value; arrays are
    // replaced whole.
    doc_.merge_patch(document);
    return true;
}

bool SandboxSettings::apply_text(std::string_view json_text, std::string& error) {
    std::string why;
    const json document = parse_outside_json(json_text, why);
    if (document.is_discarded()) {
        error = "the sandbox settings are " + why;
        return false;
    }
    // A recording's copy writes text that is not UTF-8 losslessly (see outside_json.h).
    return apply_document(texts_from_json(document), error);
}

// Splits at the first '=', so the value may contain more of them but the path may not. The value
// must be JSON: device.language="German" needs its quotes, the bare word is refused.
bool SandboxSettings::set(std::string_view assignment, std::string& error) {
    const auto eq = assignment.find('=');
    if (eq == std::string_view::npos || eq == 0) {
        error = "--sandbox-set expects PATH=JSON, got \"" + std::string(assignment) + "\"";
        return false;
    }
    const std::string_view path = assignment.substr(0, eq);
    std::string why;
    const json value = parse_outside_json(assignment.substr(eq + 1), why);
    if (value.is_discarded()) {
        error = "--sandbox-set " + std::string(path) + ": \"" +
                std::string(assignment.substr(eq + 1)) + "\" is " +
                (json_depth(assignment.substr(eq + 1)) > kMaxJsonDepth ? why : "not a JSON value");
        return false;
    }
    return set(path, value, error);
}

// Walks the path down schema_ first, collecting the keys, and goes down doc_ only once path and
// value have both passed.
bool SandboxSettings::set(std::string_view path, const json& value, std::string& error) {
    const std::string full(path);
    const json* schema = &schema_;
    std::vector<std::string> keys;
    std::string rest = full;
    while (!rest.empty()) {
        if (!schema->is_object()) {
            error = "unknown sandbox setting " + full;
            return false;
        }
        std::string key;
        if (schema->contains("*")) {
            // A map key may hold dots: take the longest existing key, else the longest
            // prefix whose remainder names a known entry field (or the whole rest).
            key = rest;
            // Tries the dots from right to left, so the longest fitting prefix wins. For
            // "ca-app-pub-1/2.loadDelay" the tail "loadDelay" is looked up in the "*" entry; if it
            // is a field there, the key is "ca-app-pub-1/2". If no tail fits, the whole rest is
            // the key, dots included.
            for (std::size_t dot = rest.rfind('.'); dot != std::string::npos && dot > 0;
                 dot = rest.rfind('.', dot - 1)) {
                const std::string tail = rest.substr(dot + 1);
                const std::string head_tail = tail.substr(0, tail.find('.'));
                if ((*schema)["*"].contains(head_tail)) {
                    key = rest.substr(0, dot);
                    break;
                }
                if (dot == 0) break;
            }
            schema = &(*schema)["*"];
        } else {
            key = rest.substr(0, rest.find('.'));
            auto found = schema->find(key);
            // An empty key comes from a leading or doubled dot.
            if (key.empty() || found == schema->end()) {
                error = "unknown sandbox setting " + full;
                return false;
            }
            schema = &*found;
        }
        // Drops the key and the dot after it: "admob.units.x" leaves "units.x".
        rest = key.size() < rest.size() ? rest.substr(key.size() + 1) : std::string();
        keys.push_back(std::move(key));
    }
    if (keys.empty()) {
        error = "--sandbox-set needs a setting's path";
        return false;
    }
    if (!check(*schema, value, full, error)) return false;
    json* node = &doc_;
    for (const std::string& key : keys) {
        // A map entry not set before is created as null by operator[] and becomes an object here
        // on the next round.
        if (!node->is_object()) *node = json::object();
        node = &(*node)[key];
    }
    // An object adds to what is there; any other value, or an object for a new map entry, replaces
    // the node.
    if (value.is_object() && node->is_object())
        node->merge_patch(value);
    else
        *node = value;
    return true;
}

// Works on a copy, so `base` is untouched. A base of {"loadDelay":1,"fillRate":1} with the entry
// {"fillRate":0} gives {"loadDelay":1,"fillRate":0}; a missing entry gives the base as it is.
json SandboxSettings::with_overrides(const json& base, const json& map, const std::string& key) {
    json out = base;
    if (map.is_object())
        if (auto it = map.find(key); it != map.end() && it->is_object()) out.merge_patch(*it);
    return out;
}

}  // namespace services
