// vibration.h - the phone's vibrator, over the engine's device service.
//
// The game always asks for 50 ms through feedback::Vibrate(), which honours the saved
// "Vibrate" switch; these calls do not look at the switch.
#pragma once

#include <cstdint>
#include <vector>

class Vibration {
  public:
    static void Vibrate(std::int64_t milliseconds);  // one buzz of that length
    // Pattern of off/on lengths in ms (off first, as the phone's vibrator reads it); each
    // "on" length is one buzz. repeat is the index to repeat from, -1 = play once; the
    // stand-in vibrator plays a pattern once whatever repeat says.
    static void Vibrate(const std::vector<std::int64_t>& pattern, int repeat);
    static void Cancel();       // stops a running buzz (the stand-in's buzzes are instant)
    static bool HasVibrator();  // true, without asking the device
    static bool isAndroid();    // true: the game treats every platform as a phone
};
