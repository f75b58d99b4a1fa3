// monetization_logger.h - the kit's log lines: "[Monetization] " + message on the engine log.
//
// The engine log is on only in debug mode (see AdsManager), so release builds write nothing.
#pragma once

#include <exception>
#include <string>
#include <string_view>

class MonetizationLogger {
  public:
    static constexpr std::string_view Prefix = "[Monetization] ";

    //--------------------------------------------------------------------------------------
    // Lines
    //--------------------------------------------------------------------------------------
    static void Log(std::string_view message);         // information line
    static void LogWarning(std::string_view message);  // warning line
    static void LogError(std::string_view message);    // error line
    static void LogException(std::string_view message,
                             const std::exception& e);  // two error lines: message, trace

    //--------------------------------------------------------------------------------------
    // Describing exceptions
    //--------------------------------------------------------------------------------------
    // What C++ knows of where an exception came from: its type and message
    // ("std::runtime_error: boom"). It stands where a stack trace would.
    static std::string StackTrace(const std::exception& e);
};
