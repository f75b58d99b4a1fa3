// session_recorder.h - saves a played session so that --replay plays it again exactly.
//
// A recording is a folder:
//   save/            the save directory as the session started (the store, the services' files)
//   sandbox.json     the sandbox services' settings the session ran with
//   session.script   a script: a header (the build that recorded it, the checksum of the data
//                    folder, seed, start scene, set-pref values), then for every frame the
//                    input fed before it and the step it ran with:
//                        frame 41 down 270 820
//                        frame 41 step 0.0166667 0.0166667
//                    and, once the session ended, the checksum of the store it ended with
//                    (final-store HEX). The header names no path of the machine.
// Input is taken where it enters the engine (whoever fed it: window, script, bot), the
// internet switch is read before every frame, and the driver notes what else comes from
// outside (the window's focus, the background and fill keys), so a replay needs neither the
// bot nor the window. The script is written as the session goes (flushed every second of real
// time), so a crash leaves a recording to attach to its report. A script stops growing at
// kMaxRecordingBytes (what a replay reads), with one line; the frames up to there replay.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/command_line.h"

namespace engine {
class Engine;
}

namespace app {

class SessionRecorder {
  public:
    // Copies the save directory, writes the sandbox settings and the script's header. Call
    // before the engine opens the store. `replace_previous`: the folder is the window
    // session's own running recording, whose previous copy of the save is replaced; a folder
    // the user named is never emptied (see check_record_dir).
    bool start(const std::filesystem::path& dir, const Options& options,
               const nlohmann::json& sandbox_settings, const std::filesystem::path& data_dir,
               bool replace_previous, std::string& error);
    void attach(engine::Engine& engine);  // observes the input the engine is fed
    void before_frame();                  // the internet switch, read before the frame
    void note(std::string action);        // an outside event for this frame ("focus off", …)
    void after_frame(long frame);         // writes the frame's input and its steps
    void flush();                         // what was written reaches the file
    void finish();                        // writes the final store's checksum, flushes and detaches
    const std::filesystem::path& dir() const { return dir_; }

  private:
    engine::Engine* engine_ = nullptr;
    std::filesystem::path dir_;
    std::ofstream out_;
    std::vector<std::string> pending_;  // input fed since the last frame
    bool online_ = true;
    double last_flush_ = 0.0;
    bool full_ = false;  // reached kMaxRecordingBytes: no more frames, no final store
};

// Copies every regular file below `from` into `to` (created), keeping the layout; a
// top-level folder named `skip` is left out.
bool copy_folder(const std::filesystem::path& from, const std::filesystem::path& to,
                 std::string& error, const std::string& skip = {});

// Whether a folder the user named with --record may take a recording: it must not exist or be
// empty (nothing in it is ever replaced or deleted), and must neither lie inside the save
// folder nor contain it (the recording copies the save folder). Else false, with a line.
bool check_record_dir(const std::filesystem::path& dir, const std::filesystem::path& save_dir,
                      std::string& error);

// Whether `a` and `b` lie inside one another (or are the same folder), once resolved.
bool nested_folders(const std::filesystem::path& a, const std::filesystem::path& b);

// Where a window session keeps its running recording when no --record folder was given,
// inside the save directory (left out of the recording's own copy of that directory).
std::filesystem::path running_recording_dir(const std::filesystem::path& save_dir);

}  // namespace app
