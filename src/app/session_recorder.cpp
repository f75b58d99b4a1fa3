/*
 * Builds a recording folder and fills its script frame by frame. start() copies the save and
 * writes the header, and attach() hangs an observer on the engine's input. From then on the
 * observer, before_frame() and note() queue lines in pending_, which after_frame() writes under
 * the frame's number ahead of that frame's step line. engine_ doubles as the attached flag, so
 * before attach() and after finish() nothing is queued and no frame is written.
 */
#include "app/session_recorder.h"

#include <algorithm>
#include <cstdio>
#include <nlohmann/json.hpp>

#include "app/build_id.h"
#include "app/checksums.h"
#include "app/script.h"
#include "engine/engine.h"
#include "engine/printable.h"
#include "services/outside_json.h"

namespace app {

namespace {

// Floats printed so that reading them back gives the same value.
std::string exact(float v) {
    char buf[32];
    // Nine significant digits identify every finite 32-bit float: 0.1f prints as 0.100000001.
    std::snprintf(buf, sizeof buf, "%.9g", double(v));
    return buf;
}

// The type goes beside the value, so the number 5 (key=int:5) and the text "5" (key=string:5) stay
// distinct.
std::string pref_text(const PrefSetting& p) {
    if (auto* i = std::get_if<std::int32_t>(&p.value)) return p.key + "=int:" + std::to_string(*i);
    if (auto* f = std::get_if<float>(&p.value)) return p.key + "=float:" + exact(*f);
    return p.key + "=string:" + std::get<std::string>(p.value);
}

}  // namespace

std::filesystem::path running_recording_dir(const std::filesystem::path& save_dir) {
    return save_dir / "recordings" / "current";
}

bool copy_folder(const std::filesystem::path& from, const std::filesystem::path& to,
                 std::string& error, const std::string& skip) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::create_directories(to, ec);
    if (ec) {
        error = "cannot create " + to.string() + ": " + ec.message();
        return false;
    }
    // The target has been created by now, so a missing source still leaves an empty folder to
    // record into.
    if (!fs::exists(from, ec)) return true;  // a first session: nothing saved yet
    for (auto it = fs::recursive_directory_iterator(from, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        const fs::path target = to / fs::relative(it->path(), from);
        // Depth 0 means a direct child of `from`; a deeper entry of the same name is still copied.
        // start() skips "recordings" because the running recording lies inside the save folder,
        // and the copy would otherwise walk into its own output.
        if (!skip.empty() && it.depth() == 0 && it->path().filename() == skip) {
            // Without this the walk would enter the folder next, and its contents, at depth 1 and
            // more, would pass the test above.
            it.disable_recursion_pending();
            continue;
        }
        if (it->is_directory()) {
            // The walk meets a folder before its contents, so a file's parent exists when the file
            // is copied.
            fs::create_directories(target, ec);
        } else if (it->is_regular_file()) {
            fs::copy_file(it->path(), target, fs::copy_options::overwrite_existing, ec);
        }
        if (ec) break;
    }
    if (ec) {
        error = "cannot copy " + from.string() + " to " + to.string() + ": " + ec.message();
        return false;
    }
    return true;
}

namespace {

// The folder as the system will reach it: absolute, links and dots resolved as far as it
// exists, no empty last part.
std::vector<std::string> resolved_parts(const std::filesystem::path& p) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::path full = fs::absolute(p, ec);
    // If links cannot be resolved, the absolute path is kept and only its dots are folded below.
    if (const fs::path canonical = fs::weakly_canonical(full, ec); !ec) full = canonical;
    std::vector<std::string> parts;
    for (const fs::path& part : full.lexically_normal())
        if (!part.empty()) parts.push_back(part.string());
    return parts;
}

}  // namespace

// Compares whole parts over the length of the shorter path: /a/save and /a/save/x agree and count
// as nested, while /a/save and /a/save2 differ in their last part, though one string begins with
// the other.
bool nested_folders(const std::filesystem::path& a, const std::filesystem::path& b) {
    const auto pa = resolved_parts(a), pb = resolved_parts(b);
    const std::size_t n = std::min(pa.size(), pb.size());
    return std::equal(pa.begin(), pa.begin() + std::ptrdiff_t(n), pb.begin());
}

bool check_record_dir(const std::filesystem::path& dir, const std::filesystem::path& save_dir,
                      std::string& error) {
    namespace fs = std::filesystem;
    const std::string name = engine::printable(dir.string());
    std::error_code ec;
    // Does not follow links, so a dangling link counts as something that exists and is refused
    // below, as is a path whose status cannot be read.
    const auto status = fs::symlink_status(dir, ec);
    if (status.type() != fs::file_type::not_found) {
        if (!fs::is_directory(dir, ec) || !fs::is_empty(dir, ec) || ec) {
            error = "--record needs a new or empty folder; " + name +
                    " is not one, and nothing in it was touched";
            return false;
        }
    }
    if (nested_folders(dir, save_dir)) {
        error = "--record: " + name + " and the save folder " +
                engine::printable(save_dir.string()) + " lie inside one another";
        return false;
    }
    return true;
}

bool SessionRecorder::start(const std::filesystem::path& dir, const Options& o,
                            const nlohmann::json& sandbox_settings,
                            const std::filesystem::path& data_dir, bool replace_previous,
                            std::string& error) {
    namespace fs = std::filesystem;
    dir_ = dir;
    std::error_code ec;
    // copy_folder() overwrites but never deletes, so a file gone from the save since the previous
    // session would otherwise linger in this copy.
    if (replace_previous) fs::remove_all(dir / "save", ec);
    if (!copy_folder(o.save_dir, dir / "save", error, "recordings")) return false;
    if (!(std::ofstream(dir / "sandbox.json")
          << services::texts_for_json(sandbox_settings).dump(2) << '\n')) {
        error = "--record: cannot write " + (dir / "sandbox.json").string();
        return false;
    }
    out_.open(dir / "session.script", std::ios::out | std::ios::trunc);
    if (!out_) {
        error = "--record: cannot write " + (dir / "session.script").string();
        return false;
    }
    out_ << "# A recorded session: tummytrek --replay FOLDER plays it again\n";
    out_ << "build " << build_id() << "\n";
    out_ << "data " << data_checksum(data_dir) << "\n";
    out_ << "seed " << o.seed << "\n";
    out_ << "scene " << (o.scene.empty() ? "0" : o.scene) << "\n";
    // Dumped as a JSON string, so a value holding quotes or line breaks still takes one line of
    // the script.
    for (const PrefSetting& p : o.set_prefs)
        out_ << "set-pref " << nlohmann::json(services::text_for_json(pref_text(p))).dump() << "\n";
    out_.flush();
    return true;
}

void SessionRecorder::attach(engine::Engine& engine) {
    engine_ = &engine;
    // The baseline for before_frame(), which queues a line only when the state differs from the
    // last one seen.
    online_ = engine.device.internet_reachable();
    // The lambda holds `this`: the recorder must neither move nor be destroyed until finish()
    // removes the observer.
    engine.input.observe_feeds([this](const engine::InputFeed& f) {
        switch (f.kind) {
            case engine::InputFeed::Kind::Down:
                pending_.push_back("down " + exact(f.position.x) + " " + exact(f.position.y));
                break;
            case engine::InputFeed::Kind::Move:
                pending_.push_back("move " + exact(f.position.x) + " " + exact(f.position.y));
                break;
            case engine::InputFeed::Kind::Up:
                pending_.push_back("up");
                break;
            case engine::InputFeed::Kind::TouchCount:
                pending_.push_back("fingers " + std::to_string(f.count));
                break;
        }
    });
}

void SessionRecorder::before_frame() {
    if (!engine_) return;
    const bool online = engine_->device.internet_reachable();
    if (online != online_) pending_.push_back(online ? "online" : "offline");
    online_ = online;
}

void SessionRecorder::note(std::string action) {
    if (engine_) pending_.push_back(std::move(action));
}

// Call it once the frame has run, as it writes the deltas the frame ran with. The queued actions
// go out first, so a reader meets the input before the step that used it.
void SessionRecorder::after_frame(long frame) {
    if (!engine_ || !out_.is_open() || full_) return;
    // Room for one more frame of the busiest kind and the final line, always.
    constexpr std::size_t kRoom = 64 * 1024;
    // Tested before anything of the frame is written, so the script stops between two frames and
    // not inside one.
    if (std::size_t(out_.tellp()) + kRoom > kMaxRecordingBytes) {
        // Later calls return at the top, so the report below appears once.
        full_ = true;
        pending_.clear();
        out_.flush();
        engine::report("the recording " + dir_.string() + " is full (" +
                       std::to_string(kMaxRecordingBytes >> 20) +
                       " MiB); the rest of the session is not recorded");
        return;
    }
    const std::string at = "frame " + std::to_string(frame) + " ";
    for (const std::string& action : pending_) out_ << at << action << '\n';
    pending_.clear();
    out_ << at << "step " << exact(engine_->time.delta) << ' ' << exact(engine_->time.real_delta)
         << '\n';
    if (engine_->time.real_time - last_flush_ >= 1.0) {
        out_.flush();
        last_flush_ = engine_->time.real_time;
    }
}

void SessionRecorder::flush() {
    if (out_.is_open()) out_.flush();
}

void SessionRecorder::finish() {
    // A full recording gets no checksum: its frames stop early, so replaying them need not lead to
    // the store the session ended with.
    if (engine_ && out_.is_open() && !full_)
        out_ << "final-store " << store_checksum(engine_->prefs()) << '\n';
    // Comes after the checksum, which still needs engine_. A second finish() finds it null and
    // only flushes.
    if (engine_) engine_->input.observe_feeds(nullptr);
    engine_ = nullptr;
    if (out_.is_open()) out_.flush();
}

}  // namespace app
