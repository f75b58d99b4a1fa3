// runner_mode.h - what the runner character is doing, read from its ten mode flags.
//
// The flags on Player stay the record (the endings, the obstacles and the trigger volumes set
// them); Player::Mode() is their one reading. Running, steering and the bot switch on it instead of
// testing the flags each in its own order.
#pragma once

struct RunnerMode {
    // How free the character is, the first that holds: the level is over (won or fell), it is
    // stopped (an obstacle was hit, or the rocket ending started), it is in a jump (steers but
    // does not run), or it runs.
    enum class Phase { Ended, Stopped, Jumping, Running };
    // Which rule moves and steers the body, the first that holds: the balance beam (pipe mode 1),
    // the three-lane tube (pipe mode 2), the right or the left half of the track, the whole track.
    enum class Track { Beam, Tube, RightHalf, LeftHalf, Open };

    Phase phase = Phase::Running;
    Track track = Track::Open;
    bool held = false;  // the finger is down

    // Steering acts only in a jump or while running, and only with the finger down.
    bool Steers() const { return held && (phase == Phase::Jumping || phase == Phase::Running); }

    bool operator==(const RunnerMode&) const = default;
};
