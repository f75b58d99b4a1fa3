/*
 * Turns a resource path into a prefab that builds a runner level. The loader set by
 * RegisterLevelLoader maps the path to a file, reads it within a size limit, parses and checks the
 * text, and wraps the resulting description in a prefab whose builder runs later. A failing step
 * returns null or an empty path and leaves a reason in error. Beside the prefabs, a process-wide
 * table remembers each loaded level's finish line, so LevelEnding can answer without building the
 * level.
 */
#include "content/level_loader.h"

#include <map>
#include <memory>
#include <nlohmann/json.hpp>

#include "content/level_format.h"
#include "content/track_pieces.h"
#include "content/tuning.h"
#include "engine/data_files.h"
#include "engine/world.h"

namespace content {

namespace {

constexpr std::string_view kLevelFolder = "Levels/";

// "[json.exception.parse_error.101] parse error at line 3, column 7: syntax error ..." →
// "syntax error ..."
std::string reader_message(const nlohmann::json::exception& e) {
    std::string m = e.what();
    if (auto p = m.find("] "); p != std::string::npos) m.erase(0, p + 2);
    // Only syntax errors carry a position prefix; a number overflow keeps its whole text after the
    // bracketed tag.
    if (m.rfind("parse error", 0) == 0)
        if (auto p = m.find(": "); p != std::string::npos) m.erase(0, p + 2);
    return m;
}

std::string TooLarge(std::uintmax_t bytes) {
    return std::to_string(bytes) + " bytes, more than a level may hold (" +
           std::to_string(kMaxLevelBytes) + ")";
}

}  // namespace

std::pair<int, int> LineAndColumn(std::string_view text, std::size_t bytes_read) {
    const std::string_view read = text.substr(0, std::min(bytes_read, text.size()));
    int line = 1;
    std::size_t line_start = 0;
    for (std::size_t i = 0; i < read.size(); ++i)
        if (read[i] == '\n') {
            ++line;
            line_start = i + 1;
        }
    // Past the end (an unexpected end of input) counts as one more column.
    return {line, int(bytes_read - line_start)};
}

std::filesystem::path LevelFile(const std::filesystem::path& data_dir, std::string_view path,
                                std::string& error) {
    // Case-sensitive; a path shorter than the prefix simply compares unequal.
    if (path.substr(0, kLevelFolder.size()) != kLevelFolder) {
        error = "not a level resource (expected \"Levels/...\")";
        return {};
    }
    const std::string_view name = path.substr(kLevelFolder.size());
    // The name is one file in the levels folder, never a way out of it.
    if (name.empty() || name.find_first_of("/\\") != std::string_view::npos || name == "." ||
        name == ".." || name.find('\0') != std::string_view::npos) {
        error = "not a level name: \"" + std::string(name) + "\"";
        return {};
    }
    // The extension is joined to the name as text, so a dot in the name survives: "Level 1.5"
    // gives "Level 1.5.json".
    return data_dir / "Levels" / (std::string(name) + ".json");
}

engine::PrefabPtr LoadLevelFile(const std::filesystem::path& file, std::string& error) {
    const auto read = engine::data_files().read(file, kMaxLevelBytes, error);
    if (!read) return nullptr;
    if (read->size > kMaxLevelBytes) {
        error = file.string() + ": " + TooLarge(read->size);
        return nullptr;
    }
    return LevelFromText(read->bytes, file.string(), error);
}

engine::PrefabPtr LevelFromText(std::string_view text, const std::string& file_name,
                                std::string& error) {
    // Checked here as well because text can arrive without going through LoadLevelFile.
    if (text.size() > kMaxLevelBytes) {
        error = file_name + ": " + TooLarge(text.size());
        return nullptr;
    }
    nlohmann::json doc;
    try {
        // parse_error derives from exception, so its handler has to come first, or the line and
        // column would be lost.
        doc = nlohmann::json::parse(text);
    } catch (const nlohmann::json::parse_error& e) {
        const auto [line, column] = LineAndColumn(text, e.byte);
        error = file_name + ":" + std::to_string(line) + ":" + std::to_string(column) + ": " +
                reader_message(e);
        return nullptr;
    } catch (const nlohmann::json::exception& e) {  // a number beyond a double
        error = file_name + ": " + reader_message(e);
        return nullptr;
    }

    // Shared with the prefab's builder, which keeps the description alive after this function
    // returns.
    auto desc = std::make_shared<level::LevelDesc>();
    std::string problem;
    const Tuning& tuning = CurrentTuning();
    // The default weights are copied in at load time; a later change of tuning does not reach a
    // level already loaded.
    if (!level::ParseLevel(doc, {tuning.foodWeight, tuning.gateWeight}, *desc, problem)) {
        error = file_name + ": " + problem;
        return nullptr;
    }
    // A nameless level takes the file's name without folder or extension: "Levels/Level 5.json"
    // gives "Level 5".
    if (desc->name.empty()) desc->name = std::filesystem::path(file_name).stem().string();
    // Parsing succeeded, so there is exactly one finish piece to find.
    std::string ending;
    for (const auto& piece : desc->pieces)
        if (piece.kind == level::PieceKind::Finish) ending = piece.line;
    auto prefab = std::make_shared<engine::Prefab>(engine::Prefab{
        desc->name,
        [desc](engine::World& w) -> engine::GameObject& { return track::BuildLevel(w, *desc); }});
    SetLevelEnding(prefab, ending);
    return prefab;
}

namespace {
struct Ending {
    // Weak, so the table does not keep a level in memory.
    std::weak_ptr<const engine::Prefab> level;
    std::string line;
};
std::map<const engine::Prefab*, Ending>& Endings() {
    static std::map<const engine::Prefab*, Ending> endings;
    return endings;
}
}  // namespace

void SetLevelEnding(const engine::PrefabPtr& level, std::string line) {
    auto& endings = Endings();
    // Drops the entries of levels that are gone, so the table does not grow with every load.
    std::erase_if(endings, [](const auto& e) { return e.second.level.expired(); });
    endings[level.get()] = {level, std::move(line)};
}

std::string LevelEnding(const engine::PrefabPtr& level) {
    const auto& endings = Endings();
    const auto it = endings.find(level.get());
    // An address alone does not prove identity: the entry must still lock to this very level. Null
    // is refused first, as an expired entry also locks to null and would match it.
    if (!level || it == endings.end() || it->second.level.lock() != level) return {};
    return it->second.line;
}

void RegisterLevelLoader(engine::Resources& resources, std::filesystem::path data_dir) {
    // The folder is moved into the loader, which thus needs nothing from the caller later.
    resources.set_loader([dir = std::move(data_dir)](std::string_view path, std::string& error) {
        const std::filesystem::path file = LevelFile(dir, path, error);
        return file.empty() ? engine::PrefabPtr{} : LoadLevelFile(file, error);
    });
}

}  // namespace content
