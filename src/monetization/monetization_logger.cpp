/*
 * Puts the kit's prefix on each line and hands it to the engine log at the matching level.
 * Exceptions are described from their run-time type and message.
 */
#include "monetization/monetization_logger.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <typeinfo>

#include "engine/log.h"

namespace {

std::string prefixed(std::string_view message) {
    std::string line(MonetizationLogger::Prefix);
    line += message;
    return line;
}

std::string demangled(const std::type_info& type) {
    int status = 0;
    // __cxa_demangle allocates its result with malloc, so the pointer must be released with free,
    // not delete.
    std::unique_ptr<char, void (*)(void*)> name(
        abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
    return status == 0 && name ? std::string(name.get()) : std::string(type.name());
}

}  // namespace

void MonetizationLogger::Log(std::string_view message) {
    engine::log_info(prefixed(message));
}

void MonetizationLogger::LogWarning(std::string_view message) {
    engine::log_warning(prefixed(message));
}

void MonetizationLogger::LogError(std::string_view message) {
    engine::log_error(prefixed(message));
}

void MonetizationLogger::LogException(std::string_view message, const std::exception& e) {
    engine::log_error(prefixed(message));
    engine::log_error(prefixed(StackTrace(e)));
}

std::string MonetizationLogger::StackTrace(const std::exception& e) {
    // typeid on the reference yields the thrown object's own type, provided the caller caught it
    // by reference.
    return demangled(typeid(e)) + ": " + e.what();
}
