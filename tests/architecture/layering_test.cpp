// The layering of docs/architecture.md, checked: every #include under src/ is one its tables
// allow (the layers, the game layer's folders, the outside libraries' places).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Reads the layering tables out of docs/architecture.md and holds #include lines against them, so
// the document itself is the rule book. read_rules() turns the tables into maps and violations()
// returns one line of text for each include they forbid. One test runs this over the real src/
// tree, and one feeds it small invented files to show that bad includes are caught. The last walks
// the folder table alone and looks for a ring.
const std::filesystem::path kRepo = std::filesystem::path(TT_DATA_DIR).parent_path();

// Path and text are held in memory, so violations() reads no disk and can be given files that do
// not exist.
struct SourceFile {
    std::string path;  // under src/: "twerk/meter.cpp"
    std::string text;
};

// Strips spaces and tabs only. For blank or empty text b is npos, and the test on it comes before
// substr(), which would throw for that start.
std::string trim(std::string s) {
    const auto b = s.find_first_not_of(" \t");
    const auto e = s.find_last_not_of(" \t");
    return b == std::string::npos ? std::string() : s.substr(b, e - b + 1);
}

// Splits one table row: "| a | b |" gives {"a", "b"}. The row must begin with '|', which the
// caller has checked, and text after the last '|' is dropped, since a cell is stored only when its
// closing bar is met.
std::vector<std::string> cells(const std::string& row) {
    std::vector<std::string> out;
    std::string cell;
    for (std::size_t i = 1; i < row.size(); ++i) {  // past the leading '|'
        if (row[i] == '|') {
            out.push_back(trim(cell));
            cell.clear();
        } else {
            cell += row[i];
        }
    }
    return out;
}

std::vector<std::string> backticked(const std::string& text) {
    std::vector<std::string> out;
    static const std::regex quoted("`([^`]+)`");
    for (std::sregex_iterator it(text.begin(), text.end(), quoted), end; it != end; ++it)
        out.push_back((*it)[1]);
    return out;
}

// The three tables of the document, by their header rows.
struct Rules {
    // Keys are folder names directly below src/, as top() returns them for a path.
    std::map<std::string, std::string> layer_of;               // "runner" -> "game"
    std::map<std::string, std::set<std::string>> layers;       // "game" -> {"engine", "services"}
    std::map<std::string, std::set<std::string>> folders;      // "twerk" -> {"foundation", …}
    // Both halves are compared as whole strings, so an exception frees one header for one file and
    // not for its neighbours.
    std::set<std::pair<std::string, std::string>> exceptions;  // {header, from file}
    // Both lists hold prefixes: the start of an include's name, and a folder under which it may
    // appear.
    struct Library {
        std::vector<std::string> headers, places;
    };
    std::vector<Library> libraries;
};

// Goes line by line and remembers the header row of the table it is in, which decides how the rows
// below are read. Tables with other headers are read past without effect.
Rules read_rules(const std::string& doc) {
    Rules r;
    std::istringstream in(doc);
    std::string header;
    for (std::string line; std::getline(in, line);) {
        // A line that is not a table row ends the table, so the next row met becomes a new header.
        if (line.rfind("|", 0) != 0) {
            header.clear();
            continue;
        }
        if (line.rfind("|---", 0) == 0) continue;
        if (header.empty()) {
            header = line;
            continue;
        }
        const auto c = cells(line);
        if (header.find("| layer | folders |") == 0 && c.size() >= 4) {
            // "`src/runner`" in the folders cell becomes the key "runner". Quoted names outside
            // src/ are passed over.
            for (const std::string& f : backticked(c[1]))
                if (f.rfind("src/", 0) == 0) r.layer_of[f.substr(4)] = c[0];
            std::istringstream items(c[3]);
            for (std::string item; std::getline(items, item, ',');)
                r.layers[c[0]].insert(trim(item));
        } else if (header.find("| folder |") == 0 && c.size() >= 3) {
            // Notes in brackets go before the split at commas, as a comma inside a note would
            // otherwise cut an item in two.
            std::string list = std::regex_replace(c[2], std::regex("\\([^)]*\\)"), "");
            std::istringstream items(list);
            for (std::string item; std::getline(items, item, ',');) {
                item = trim(item);
                const auto names = backticked(item);
                // "`a/x.h` from `b/y.cpp`" becomes the exception {a/x.h, b/y.cpp}. Other items are
                // stored as they stand, so a folder name in this cell has to be written plain,
                // without backticks, to match.
                if (names.size() == 2 && item.find(" from ") != std::string::npos)
                    r.exceptions.insert({names[0], names[1]});
                else
                    r.folders[c[0]].insert(item);
            }
        } else if (header.find("| library |") == 0 && c.size() >= 3) {
            r.libraries.push_back({backticked(c[1]), backticked(c[2])});
        }
    }
    return r;
}

// "twerk/meter.cpp" gives "twerk". With no slash find() returns npos, and the whole text comes
// back.
std::string top(const std::string& path) {
    return path.substr(0, path.find('/'));
}

// Angle-bracket includes are held against the library table alone, quoted ones against the layers
// and then the folders. The order of the checks matters, as each one that settles the matter moves
// on to the next line, so a quoted include is reported at most once.
std::vector<std::string> violations(const std::string& doc, const std::vector<SourceFile>& files) {
    const Rules rules = read_rules(doc);
    std::vector<std::string> out;
    // Group 1 is the opening bracket or quote, group 2 the path. Spaces around '#' are accepted,
    // since the preprocessor accepts them too.
    static const std::regex include_line(R"(^\s*#\s*include\s*([<"])([^>"]+)[>"])");
    for (const SourceFile& f : files) {
        const std::string from = top(f.path);
        const auto own = rules.layer_of.find(from);
        std::istringstream in(f.text);
        int line_no = 0;
        for (std::string line; std::getline(in, line);) {
            ++line_no;
            std::smatch m;
            if (!std::regex_search(line, m, include_line)) continue;
            const std::string target = m[2];
            const std::string where = f.path + ":" + std::to_string(line_no) + ": ";
            if (m[1] == "<") {
                for (const auto& lib : rules.libraries) {
                    bool matches = false, placed = false;
                    // A header no library row names, such as <vector>, matches nothing and may be
                    // included anywhere.
                    for (const std::string& h : lib.headers) matches |= target.rfind(h, 0) == 0;
                    // The added slash makes the prefix end at a whole folder name: "src/app"
                    // covers src/app/driver.cpp but would not cover a folder src/apple.
                    for (const std::string& p : lib.places)
                        placed |= ("src/" + f.path).rfind(p + "/", 0) == 0;
                    if (matches && !placed)
                        out.push_back(where + "<" + target + "> is not for here");
                }
                continue;
            }
            const std::string to = top(target);
            // Includes within one top folder pass before the layer lookup, so a folder missing
            // from the tables is reported only when it reaches outside itself.
            if (to == from) continue;
            if (own == rules.layer_of.end()) {
                out.push_back(where + "src/" + from + " is in no layer");
                continue;
            }
            const auto theirs = rules.layer_of.find(to);
            if (theirs == rules.layer_of.end()) {
                out.push_back(where + "\"" + target + "\" is in no layer");
                continue;
            }
            if (theirs->second != own->second) {
                // at() throws for a layer that has no entry, so a layer row whose list gave no
                // items stops the test and is not taken as permission.
                const auto& may = rules.layers.at(own->second);
                if (!may.count(theirs->second) && !may.count("everything"))
                    out.push_back(where + own->second + " may not include " + theirs->second +
                                  " (\"" + target + "\")");
                continue;
            }
            // Two folders of one layer: the game's own table decides.
            const auto row = rules.folders.find(from);
            // The folder row allows any header of the other folder, the exception just one pair.
            // So foundation/sound_manager.cpp may include runner/game_manager.h while
            // foundation/saved_keys.cpp may not.
            const bool allowed = (row != rules.folders.end() && row->second.count(to)) ||
                                 rules.exceptions.count({target, f.path});
            if (!allowed)
                out.push_back(where + from + " may not include " + to + " (\"" + target + "\")");
        }
    }
    return out;
}

// A file that cannot be opened reads as empty text. For the document that means no rules, and the
// tests then fail on their own checks.
std::string read(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(Layering, EveryIncludeUnderSrcIsOneTheArchitectureAllows) {
    const std::string doc = read(kRepo / "docs" / "architecture.md");
    std::vector<SourceFile> files;
    for (const auto& e : std::filesystem::recursive_directory_iterator(kRepo / "src")) {
        const auto ext = e.path().extension();
        if (ext != ".cpp" && ext != ".h") continue;
        // generic_string() uses '/' on every platform, which top() and the prefix checks depend
        // on.
        files.push_back(
            {std::filesystem::relative(e.path(), kRepo / "src").generic_string(), read(e.path())});
    }
    // Without files there would be no violations either, so a walk that found too little has to
    // fail here.
    ASSERT_GT(files.size(), 100u);
    const auto found = violations(doc, files);
    std::string all;
    for (const std::string& v : found) all += "\n  " + v;
    EXPECT_TRUE(found.empty()) << "includes that docs/architecture.md does not allow:" << all;
}

TEST(Layering, UpwardAndSidewaysIncludesAreCaught) {
    const std::string doc = read(kRepo / "docs" / "architecture.md");
    struct Case {
        SourceFile file;
        bool allowed;
    };
    // These are judged by the real document, so a change to its tables can change the expected
    // answers. The paths need not exist. Several cases come in pairs, such as
    // economy/shop_manager.cpp and economy/speed_meter.cpp with the same header, to show that an
    // exception does not spread to its folder.
    const Case cases[] = {
        {{"engine/world.cpp", "#include \"runner/player.h\"\n"}, false},
        {{"engine/world.cpp", "#include \"engine/object.h\"\n#include <glm/glm.hpp>\n"}, true},
        {{"services/x.cpp", "#include \"engine/log.h\"\n"}, false},
        {{"content/x.cpp", "  #include \"app/driver.h\"\n"}, false},
        {{"app/driver.cpp", "#include \"content/build_list.h\"\n"}, true},
        {{"foundation/saved_keys.cpp", "#include \"twerk/meter.h\"\n"}, false},
        {{"foundation/sound_manager.cpp", "#include \"runner/game_manager.h\"\n"}, true},
        {{"foundation/saved_keys.cpp", "#include \"runner/game_manager.h\"\n"}, false},
        {{"twerk/meter.cpp", "#include \"runner/pendulum.h\"\n"}, false},
        {{"twerk/meter.cpp", "#include \"foundation/pendulum.h\"\n"}, true},
        {{"runner/player.cpp", "#include \"twerk/meter.h\"\n"}, false},
        {{"economy/shop_manager.cpp", "#include \"runner/player.h\"\n"}, true},
        {{"economy/speed_meter.cpp", "#include \"runner/player.h\"\n"}, false},
        {{"monetization/ads_manager.cpp", "#include \"economy/speed_meter.h\"\n"}, false},
        {{"foundation/saved_keys.cpp", "#include \"monetization/ads_manager.h\"\n"}, false},
        {{"monetization/ads_manager.cpp", "#include \"startup/load_scene.h\"\n"}, false},
        {{"startup/load_scene.cpp", "#include \"monetization/ads_manager.h\"\n"}, true},
        {{"runner/player.cpp", "#include \"startup/load_scene.h\"\n"}, false},
        {{"runner/player.cpp", "#include <SDL.h>\n"}, false},
        {{"app/frontend/window.cpp", "#include <SDL.h>\n#include <epoxy/gl.h>\n"}, true},
        {{"app/driver.cpp", "#include <epoxy/gl.h>\n"}, false},
        {{"content/x.cpp", "#include <sqlite3.h>\n"}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(violations(doc, {c.file}).empty(), c.allowed)
            << c.file.path << ": " << c.file.text;
}

// The game folders' rows, read as "may include" arrows between folders, have no cycle (the
// one-header exceptions are not folder rows and stay out of it).
TEST(Layering, TheGameFoldersFormNoCycle) {
    const Rules rules = read_rules(read(kRepo / "docs" / "architecture.md"));
    ASSERT_GT(rules.folders.size(), 5u);
    // Open means the folder is on the path being walked, Done that all it reaches has been
    // followed without a ring.
    enum class Mark { None, Open, Done };
    std::map<std::string, Mark> mark;
    std::vector<std::string> path;
    std::string cycle;
    // Depth-first walk. It is a std::function so that the lambda can call itself by name.
    std::function<void(const std::string&)> visit = [&](const std::string& f) {
        // mark[f] adds an unseen folder as None, the enum's zero value. Once a ring is found, the
        // remaining calls return here.
        if (!cycle.empty() || mark[f] == Mark::Done) return;
        path.push_back(f);
        // Meeting an Open folder closes a ring. With a -> b -> c -> b the text reads "a -> b -> c
        // -> b -> ", so it can begin with folders that only lead to the ring.
        if (mark[f] == Mark::Open) {
            for (const std::string& p : path) cycle += p + " -> ";
            return;
        }
        mark[f] = Mark::Open;
        if (const auto row = rules.folders.find(f); row != rules.folders.end())
            for (const std::string& to : row->second)
                if (rules.folders.count(to)) visit(to);
        mark[f] = Mark::Done;
        path.pop_back();
    };
    // Starts from each folder, since a ring need not be reachable from the first one. Done marks
    // keep shared parts from being walked again.
    for (const auto& [folder, includes] : rules.folders) visit(folder);
    EXPECT_EQ(cycle, "") << "the game folders include each other in a ring";
}

}  // namespace
