/*
 * Turns a list of strings into nested JSON and sends it to AppMetrica as a custom event.
 * ReportCustomEvent() moves the list into a queued call, and BuildEventJson() runs only when the
 * dispatcher executes that call.
 */
#include "monetization/analytics_manager.h"

#include <cstdio>
#include <utility>

#include "monetization/thread_dispatcher.h"
#include "services/app_metrica.h"

namespace {

// Appends s as the inside of a JSON string: quote, backslash and control characters
// escaped, every other byte as it is.
void append_escaped(std::string& out, const std::string& s) {
    for (const char ch : s) {
        // Bytes of 0x80 and above can be negative as plain char and would pass the test for
        // control characters; unsigned, they are copied unchanged, which keeps UTF-8 text intact.
        const auto c = static_cast<unsigned char>(ch);
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\b':
                out += "\\b";
                break;
            case '\f':
                out += "\\f";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                if (c < 0x20) {
                    char buf[7];
                    std::snprintf(buf, sizeof buf, "\\u%04x", unsigned(c));
                    out += buf;
                } else {
                    out += ch;
                }
        }
    }
}

}  // namespace

std::string AnalyticsManager::BuildEventJson(const std::vector<std::string>& data) {
    // One reusable builder per thread; the events of a session are tiny.
    thread_local std::string builder;
    builder.clear();
    if (data.empty()) return builder;
    // The empty check above keeps this subtraction from wrapping around. last is also the nesting
    // depth: for {"a", "b", "c"} it is 2, so the loop opens two objects, "c" becomes the innermost
    // value, and two closing braces follow.
    const std::size_t last = data.size() - 1;
    for (std::size_t i = 0; i < last; ++i) {
        builder += "{\"";
        append_escaped(builder, data[i]);
        builder += "\":";
    }
    builder += '"';
    append_escaped(builder, data[last]);
    builder += '"';
    builder.append(last, '}');
    return builder;
}

void AnalyticsManager::ReportCustomEvent(AnalyticsType type, std::vector<std::string> data) {
    if (data.empty()) return;
    ThreadDispatcher::Enqueue([type, data = std::move(data)] {
        services::AppMetrica::Instance().ReportEvent(Name(type), BuildEventJson(data));
    });
}
