// The thirty runner levels and their loader: every file builds a level with the character
// and one finish line, the set teaches and then mixes every piece, and broken or missing
// files are reported once with their path and line.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "content/level_format.h"
#include "content/level_loader.h"
#include "content/track_pieces.h"
#include "runner/change_materials.h"
#include "runner/edible.h"
#include "runner/jumper.h"
#include "runner/obstacle.h"
#include "runner/player.h"
#include "support/data_tuning.h"
#include "support/test_engine.h"

namespace {

using content::level::ItemKind;
using content::level::LevelDesc;
using content::level::PieceKind;
using content::level::WallKind;
using testing_support::EngineTest;

// Both ways into the levels start from this folder: read_desc opens the files directly, and the
// loader tests register it with the engine's resources.
const std::filesystem::path kData = TT_DATA_DIR;
const content::level::FoodDefaults kFood{2.5f, 2.5f};  // the weights of today's tuning

// The resource name only, without the data folder and without ".json"; the loader adds both, while
// read_desc spells out the real file name itself.
std::string level_path(int n) {
    return "Levels/Level " + std::to_string(n);
}

// Parses a level without an engine or the resource loader, which is why the LevelSet tests are
// plain TESTs. A file that can't be opened gives empty text, on which the JSON reader throws, so a
// missing level fails its test instead of passing as an empty one.
LevelDesc read_desc(int n) {
    std::ifstream in(kData / "Levels" / ("Level " + std::to_string(n) + ".json"));
    std::stringstream text;
    text << in.rdbuf();
    LevelDesc desc;
    std::string error;
    EXPECT_TRUE(content::level::ParseLevel(nlohmann::json::parse(text.str()), kFood, desc, error))
        << error;
    return desc;
}

// Every object under `root`, switched on or not, root first.
std::vector<engine::GameObject*> all(engine::GameObject& root) {
    // The vector is both the result and the queue: children are appended while the loop walks on,
    // so the order is level by level. The walk goes by index because push_back may move the
    // storage, which would break iterators.
    std::vector<engine::GameObject*> out{&root};
    for (std::size_t i = 0; i < out.size(); ++i)
        for (engine::GameObject* c : out[i]->children()) out.push_back(c);
    return out;
}

// Counts lines, not occurrences: a line holding the text twice still adds 1. The tests compare
// with exactly 1 to prove that a fault was reported and was not repeated.
int reports_with(const std::string& text) {
    int n = 0;
    for (const std::string& l : engine::reported_lines()) n += l.find(text) != std::string::npos;
    return n;
}

class LevelsTest : public EngineTest {
  protected:
    // The reported lines are kept outside the fixture's engine, so they are cleared first; the
    // tests below check the exact number of lines.
    LevelsTest() { engine::clear_log_lines(); }
    // Goes through the registered loader, so RegisterLevelLoader must have run first. The returned
    // root belongs to the world and stays there until the test destroys it.
    engine::GameObject& build(int n) {
        engine::PrefabPtr prefab = eng().resources.load(level_path(n));
        EXPECT_NE(prefab, nullptr) << level_path(n);
        return world().instantiate(*prefab);
    }
};

TEST_F(LevelsTest, EveryLevelHoldsTheCharacterAndExactlyOneFinishLine) {
    content::RegisterLevelLoader(eng().resources, kData);
    std::map<std::string, int> endings;
    for (int n = 1; n <= 30; ++n) {
        SCOPED_TRACE(level_path(n));
        engine::GameObject& level = build(n);
        int characters = 0, finishes = 0;
        std::string line;
        for (engine::GameObject* o : all(level)) {
            // The tag and the component must sit on the same object; a tagged object without a
            // Player does not count.
            if (o->tag() == "Player" && o->get_component<Player>()) ++characters;
            if (o->tag() == "Finish" || o->tag() == "Finish_2" || o->tag() == "Finish_3") {
                ++finishes;
                // Keeps the last finish tag met. The check that finishes is exactly 1 is what
                // makes this the level's only line.
                line = o->tag();
            }
        }
        EXPECT_EQ(characters, 1);
        EXPECT_EQ(finishes, 1);
        ++endings[line];
        // Battles every fourth level from 4, merge fights every fourth from 6.
        const char* expected = n % 4 == 0             ? "Finish_2"
                               : n >= 6 && n % 4 == 2 ? "Finish_3"
                                                      : "Finish";
        // Levels 4, 8 and 12 expect Finish_2, and 6, 10 and 14 expect Finish_3. Level 2 also
        // leaves 2 when divided by 4, but the n >= 6 condition keeps it a plain Finish.
        EXPECT_EQ(line, expected);
        // The ending can also be asked of the prefab, without building the level; both answers
        // must agree.
        EXPECT_EQ(content::LevelEnding(eng().resources.load(level_path(n))), line);
        if (n <= 3) {
            EXPECT_EQ(line, "Finish") << "the lessons end with the rocket";
        }
        // Removed at once, so that the thirty levels don't pile up in one world.
        world().destroy_immediate(level);
    }
    // Levels 6, 10, 14, 18, 22, 26 and 30 make seven; the battles at 4, 8 and so on to 28 make
    // seven too, which leaves sixteen plain finishes.
    EXPECT_EQ(endings["Finish_3"], 7) << "about one level in four is a merge fight";
    EXPECT_EQ(endings["Finish_2"], 7) << "and one in four a battle";
    EXPECT_EQ(engine::reported_lines().size(), 0u);
}

TEST(LevelSet, LessonsFirstThenEveryPieceInSeveralLevelsAndRisingDifficulty) {
    // A set of level numbers, so a piece used five times in one level still counts as one level.
    // Being ordered, its first element is the level that introduces the feature.
    std::map<std::string, std::set<int>> seen;  // feature -> levels having it
    // One slot more than there are levels, so that the level number is the index; slot 0 stays
    // unused.
    std::vector<int> obstacles(31, 0);
    for (int n = 1; n <= 30; ++n) {
        const LevelDesc d = read_desc(n);
        for (const auto& p : d.pieces) {
            // Indexed by the value of PieceKind, so the names must stay in the order of the enum.
            // A kind added or moved there needs the same change here, or features are counted
            // under the wrong name.
            static const char* kinds[] = {"ground", "gap", "pipe 1", "pipe 2", "side", "finish"};
            seen[kinds[int(p.kind)]].insert(n);
            // A side piece is counted twice, once as "side" and once by the half it covers; a
            // negative side is the left one.
            if (p.kind == PieceKind::Side) seen[p.side < 0 ? "left side" : "right side"].insert(n);
            for (const auto& item : p.items) {
                if (item.kind == ItemKind::Gate) seen["gate"].insert(n);
                if (item.kind == ItemKind::Food && item.weight <= 0)
                    seen["thinning food"].insert(n);
                // Boxes carry a wall material too, so a wooden box counts towards "wood" and
                // towards the level's obstacles just as a wall does.
                if (item.kind == ItemKind::Wall || item.kind == ItemKind::Box) {
                    // In the order of WallKind, for the same reason as the piece names above.
                    static const char* walls[] = {"solid", "stone", "glass", "wood"};
                    seen[walls[int(item.wall)]].insert(n);
                    ++obstacles[n];
                }
            }
        }
    }
    // Looking up a feature that no level has creates an empty set, so it fails with size 0 and its
    // name in the message.
    for (const char* f : {"gap", "pipe 1", "pipe 2", "left side", "right side", "gate",
                          "thinning food", "solid", "stone", "glass", "wood"})
        EXPECT_GE(seen[f].size(), 3u) << f;

    // One lesson a level: food and gates, glass walls, solid walls, the tube, the beam.
    auto first = [&](const char* f) { return seen[f].empty() ? 0 : *seen[f].begin(); };
    EXPECT_TRUE(seen["gate"].count(1));
    EXPECT_EQ(obstacles[1], 0);
    // `first` gives the lowest level with the feature, or 0 when there is none. No lesson is
    // expected at 0 and the later pieces must come after 5, so an absent feature fails either way.
    EXPECT_EQ(first("glass"), 2);
    // Without glass in level 2 the left side becomes 0 and the check fails. Since obstacles of
    // every material are counted, a total of 2 also rules out extra walls or boxes of another
    // kind.
    EXPECT_EQ(seen["glass"].count(2) ? obstacles[2] : 0, 2) << "level 2: two glass walls only";
    EXPECT_EQ(first("solid"), 3);
    EXPECT_EQ(first("pipe 2"), 4);
    EXPECT_EQ(first("pipe 1"), 5);
    for (const char* later : {"gap", "left side", "right side", "stone", "wood"})
        EXPECT_GT(first(later), 5) << later;
    for (int n = 1; n <= 3; ++n) EXPECT_EQ(read_desc(n).pieces.size(), 2u) << "ground, finish";

    // Both spans hold six levels, 4 to 9 and 25 to 30, so the plain sums can be compared. The
    // bound is strict: with 10 obstacles early, the late levels need at least 21.
    int early = 0, late = 0;
    for (int n = 4; n <= 9; ++n) early += obstacles[n];
    for (int n = 25; n <= 30; ++n) late += obstacles[n];
    EXPECT_GT(late, 2 * early);
}

// Wherever solid walls stand across the track, a body (0.9 wide, with room to spare) fits
// past them somewhere it can steer to: on the ground within -3 … 3, on a half-track piece
// within its half, in the tube in one of its three lanes.
TEST(LevelSet, EverySolidWallLeavesAWayAround) {
    // Half of the 0.9 body plus 0.1 to spare on each side gives 0.55, so an opening between two
    // walls must be about 1.1 wide.
    constexpr float kHalfBody = 0.45f + 0.1f;
    for (int n = 1; n <= 30; ++n) {
        // The loop's range refers to a member of the returned description, which keeps the whole
        // description alive until the loop ends. The item pointers collected in rows rely on that.
        for (const auto& p : read_desc(n).pieces) {
            // Rounding z to tenths puts walls that differ only by float noise into one row, as
            // 12.0 and 12.00001 both give 120. The row is then judged as a whole, since two walls
            // may together close what each leaves open.
            std::map<int, std::vector<const content::level::Item*>> rows;  // by z, in tenths
            // Only solid walls matter here; glass, stone, wood and boxes are left out of the rows.
            for (const auto& item : p.items)
                if (item.kind == ItemKind::Wall && item.wall == WallKind::Solid)
                    rows[int(std::lround(item.z * 10.0f))].push_back(&item);
            std::vector<float> places;  // where the body's centre can be
            if (p.kind == PieceKind::Pipe2) {
                places = {-2.0f, 0.0f, 2.0f};
            } else {
                // A right-hand piece allows centres from 1 to 3, a left-hand one from -3 to -1,
                // and every other piece outside the tube from -3 to 3.
                const float lo = p.kind == PieceKind::Side && p.side > 0 ? 1.0f : -3.0f;
                const float hi = p.kind == PieceKind::Side && p.side < 0 ? -1.0f : 3.0f;
                // Adding 0.05 again and again gathers rounding error; the 0.001 of slack keeps the
                // place at the far edge from being lost.
                for (float x = lo; x <= hi + 1e-3f; x += 0.05f) places.push_back(x);
            }
            for (const auto& [z, walls] : rows) {
                // One place clear of every wall in the row is enough. A wall at x 0 with width 4
                // covers -2 to 2; a body centred at 2.6 has its near edge at 2.05 and passes. The
                // comparisons are strict, so merely touching a wall's edge counts as free.
                const bool open = std::any_of(places.begin(), places.end(), [&](float x) {
                    return std::none_of(walls.begin(), walls.end(), [&](auto* w) {
                        return x + kHalfBody > w->x - w->width * 0.5f &&
                               x - kHalfBody < w->x + w->width * 0.5f;
                    });
                });
                EXPECT_TRUE(open) << "level " << n << ", walls at z " << float(z) / 10.0f
                                  << " of a piece starting at " << p.start;
            }
        }
    }
}

// A player who follows the food is where the last food before a row of solid walls was: that
// place must let the body past the row. In the tube the body keeps the lane it entered by, the
// lane nearest the last food before the tube, so the tube's first row must leave that lane
// free. Lines of food that run on to the finish meet no row and pass.
TEST(LevelSet, EveryLineOfFoodEndsInAFreeLaneOrTheFinish) {
    constexpr float kHalfBody = 0.45f + 0.1f;
    struct Row {
        float z;
        bool tube;
        std::vector<const content::level::Item*> walls;
    };
    // The lane comes from the game's own function, so this test follows the player if its choice
    // of lane changes.
    auto lane_of = [](float x) { return Player::GetNearestPipeLocation(x); };
    // In the tube only the centre of the chosen lane has to be clear of a wall, as the body can't
    // stand between lanes. Elsewhere the body's width and its margin count, as in the test above.
    auto free_at = [&](const Row& row, float x) {
        return std::none_of(row.walls.begin(), row.walls.end(), [&](auto* w) {
            const float lo = w->x - w->width * 0.5f, hi = w->x + w->width * 0.5f;
            if (row.tube) return lane_of(x) > lo && lane_of(x) < hi;
            return x + kHalfBody > lo && x - kHalfBody < hi;
        });
    };
    for (int n = 1; n <= 30; ++n) {
        // Kept as a named value because the rows hold pointers to its items until the end of this
        // level.
        const LevelDesc desc = read_desc(n);
        std::vector<std::pair<float, float>> food;  // (z, x) of everything that adds weight
        std::vector<Row> rows;
        std::vector<std::pair<float, std::size_t>> tubes;  // entry z, index of its first row
        for (const auto& p : desc.pieces) {
            std::map<int, Row> by_z;  // in tenths
            for (const auto& item : p.items) {
                // Items are placed from the start of their piece; adding that start puts food and
                // walls of different pieces on one scale, so food in one piece can be matched with
                // walls in the next.
                const float z = p.start + item.z;
                // A gate that adds weight draws the player just as food does, while thinning food
                // and gates without a gain do not count as a lead.
                if ((item.kind == ItemKind::Food || item.kind == ItemKind::Gate) &&
                    item.weight > 0.0f)
                    food.emplace_back(z, item.x);
                if (item.kind == ItemKind::Wall && item.wall == WallKind::Solid) {
                    Row& row = by_z[int(std::lround(z * 10.0f))];
                    row.z = z;
                    row.tube = p.kind == PieceKind::Pipe2;
                    row.walls.push_back(&item);
                }
            }
            // Must come before the rows are moved over, because rows.size() is then the index that
            // the tube's first row is about to get. A tube without solid walls is left out, or its
            // index would point at a later piece's row.
            if (p.kind == PieceKind::Pipe2 && !by_z.empty())
                tubes.emplace_back(p.start, rows.size());
            for (auto& [_, row] : by_z) rows.push_back(std::move(row));
        }
        // The binary search below needs this order: by z first, then by x.
        std::sort(food.begin(), food.end());
        auto last_food_before = [&](float z) -> const std::pair<float, float>* {
            // The very low x sorts before all food at the same z, so the search stops at the first
            // food at or beyond z, and the one before it lies strictly nearer the start. With no
            // such food the result is null and the row is skipped.
            const auto it = std::lower_bound(food.begin(), food.end(), std::make_pair(z, -1e9f));
            return it == food.begin() ? nullptr : &*std::prev(it);
        };
        for (const Row& row : rows) {
            // The 0.01 keeps food standing in the row itself from counting: for walls at z 20 the
            // food must lie before 19.99, so a piece at 19 leads and one at 20 does not.
            if (const auto* f = last_food_before(row.z - 0.01f)) {
                EXPECT_TRUE(free_at(row, f->second))
                    << "level " << n << ": the food at x " << f->second << ", z " << f->first
                    << " leads into the walls at z " << row.z;
            }
        }
        // A second check for tubes: the loop above may judge the first row by food inside the
        // tube, but the lane is already settled by the last food before the entry.
        for (const auto& [entry, first] : tubes) {
            if (const auto* f = last_food_before(entry)) {
                EXPECT_TRUE(free_at(rows[first], f->second))
                    << "level " << n << ": the food at x " << f->second << ", z " << f->first
                    << " leads into the tube's lane " << lane_of(f->second) << ", blocked at z "
                    << rows[first].z;
            }
        }
    }
}

TEST_F(LevelsTest, PiecesAreBuiltAsTheComponentsExpectThem) {
    content::RegisterLevelLoader(eng().resources, kData);
    engine::GameObject& level = build(29);  // beam, gap, walls of every kind, the rocket
    Player* player = world().find_component<Player>();
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->child->name(), "child");
    EXPECT_EQ(player->child->child(0)->name(), "Body");
    // Compares addresses, so the player must refer to the very renderer on its own Body and not to
    // another one in the level.
    EXPECT_EQ(player->bodySkin.get(),
              player->child->child(0)->get_component<engine::SkinnedMeshRenderer>());
    EXPECT_EQ(player->PlatesMeshes.size(), 9u);
    for (auto [ref, name] : {std::pair{player->myRocket, "myRocket"},
                             {player->endingRocket, "endingRocket"},
                             {player->gasParticles, "gasParticles"},
                             {player->targetPoint, "targetPoint"}}) {
        // Asserted and not merely expected, because the next line follows the reference to read
        // its name.
        ASSERT_TRUE(ref) << name;
        EXPECT_EQ(ref->name(), name);
    }

    // Landing places: world x 10, heights 41 … 401, 15 beyond the take-off point.
    std::set<int> heights;
    for (engine::GameObject* o : all(level))
        if (o->name().rfind("landingPlace ", 0) == 0) {
            // The top surface: the object's centre raised by half its height. The ten tops run
            // from 41 in steps of 40 up to 401.
            const auto b = o->position() + engine::Vec3(0, o->local_scale().y * 0.5f, 0);
            EXPECT_FLOAT_EQ(b.x, 10.0f);
            EXPECT_FLOAT_EQ(b.z, player->targetPoint->position().z + 15.0f);
            heights.insert(int(std::lround(b.y)));
        }
    EXPECT_EQ(heights, (std::set<int>{41, 81, 121, 161, 201, 241, 281, 321, 361, 401}));

    int edibles = 0, walls = 0, pads = 0, beams = 0;
    for (engine::GameObject* o : all(level)) {
        if (auto* e = o->get_component<Edible>()) {
            ++edibles;
            EXPECT_EQ(o->tag(), "Edible");
            // The piece that is animated sits three children down, and its mesh one below that.
            // The path is fixed, so a new layer in the built food breaks this lookup.
            engine::GameObject* p2 = o->child(0)->child(0)->child(0);
            EXPECT_EQ(p2->name(), "parent2");
            EXPECT_EQ(p2->child(0)->name(), "mainEdible");
            EXPECT_NE(p2->child(0)->get_component<engine::MeshRenderer>(), nullptr);
            EXPECT_EQ(e->tweenAnimation.get(), p2->get_component<TweenAnimation>());
        }
        if (auto* w = o->get_component<Obstacle>()) {
            ++walls;
            EXPECT_EQ(o->tag(), "Obstacle");
            ASSERT_TRUE(w->opaqueObject);
            EXPECT_EQ(w->opaqueObject->name(), "opaqueObject");
            EXPECT_GT(w->opaqueObject->child_count(), 0u);
            // Every piece of a wall needs its own ChangeMaterials with one transparent material;
            // the assertions stop before mats[0] is read from an empty list.
            for (engine::GameObject* piece : w->opaqueObject->children()) {
                auto* see = piece->get_component<ChangeMaterials>();
                ASSERT_NE(see, nullptr);
                ASSERT_EQ(see->mats.size(), 1u);
                EXPECT_TRUE(see->mats[0]->transparent);
            }
            EXPECT_NE(o->find_child("ObstaclePass"), nullptr);
        }
        if (auto* j = o->get_component<Jumper>()) {
            ++pads;
            EXPECT_EQ(o->tag(), "Jump");
            ASSERT_TRUE(j->deathCollider && j->animator);
            EXPECT_EQ(j->deathCollider->object().tag(), "EmptySpace");
        }
        beams += o->tag() == "Pipe_1";
    }
    // Loose lower bounds for food and walls allow the level to be rearranged a little; the pad and
    // beam counts are exact.
    EXPECT_GT(edibles, 10);
    EXPECT_GT(walls, 10);
    EXPECT_EQ(pads, 1);
    EXPECT_EQ(beams, 2) << "on and off";
}

TEST_F(LevelsTest, BrokenAndMissingFilesAreReportedOnceWithPathAndLine) {
    const auto dir = save_dir() / "data";
    std::filesystem::create_directories(dir / "Levels");
    // The comma after "ground" is missing on the fourth line. The reader finds out at the end of
    // the unexpected "length", whose closing quote is column 31.
    const std::string broken =
        "{\n  \"name\": \"Level 1\",\n  \"pieces\": [\n    {\"piece\": \"ground\" \"length\": 3}\n "
        " ]\n}\n";
    // The stream is a temporary, so the file is written out and closed at the end of the
    // statement, before any load. Level 2 is left unwritten to serve as the missing file.
    std::ofstream(dir / "Levels" / "Level 1.json") << broken;
    std::ofstream(dir / "Levels" / "Level 3.json") << R"({"name": "Level 3"})";
    std::ofstream(dir / "Levels" / "Level 4.json")
        << R"({"pieces": [{"piece": "gapp"}, {"piece": "finish", "line": "Finish"}]})";
    // A number no double holds, a folder where the file should be, a file beyond the limit.
    std::ofstream(dir / "Levels" / "Level 5.json")
        << R"({"pieces": [{"piece": "ground", "length": 1e999}, {"piece": "finish", "line": "Finish"}]})";
    std::filesystem::create_directories(dir / "Levels" / "Level 6.json");
    // A valid level of 51 characters followed by blanks, which JSON allows, so its size alone can
    // be the reason for refusing it.
    std::ofstream(dir / "Levels" / "Level 7.json")
        << R"({"pieces": [{"piece": "finish", "line": "Finish"}]})"
        << std::string(content::kMaxLevelBytes, ' ');
    content::RegisterLevelLoader(eng().resources, dir);

    // The second round must fail again with null but add no report, which is why the counts below
    // are 1 and not 2.
    for (int i = 0; i < 2; ++i)
        for (int n = 1; n <= 7; ++n)
            EXPECT_EQ(eng().resources.load("Levels/Level " + std::to_string(n)), nullptr) << n;
    const std::string file1 = (dir / "Levels" / "Level 1.json").string();
    EXPECT_EQ(reports_with(file1 + ":4:31: syntax error"), 1) << engine::reported_lines().front();
    EXPECT_EQ(reports_with((dir / "Levels" / "Level 2.json").string() + ": cannot open"), 1);
    EXPECT_EQ(reports_with((dir / "Levels" / "Level 3.json").string() + ": /: missing \"pieces\""),
              1);
    EXPECT_EQ(reports_with("Level 4.json: /pieces/0/piece: expected one of"), 1);
    EXPECT_EQ(reports_with("Level 5.json: number overflow parsing '1e999'"), 1);
    EXPECT_EQ(reports_with("Level 6.json: not a regular file"), 1);
    EXPECT_EQ(reports_with("Level 7.json: " + std::to_string(content::kMaxLevelBytes + 51) +
                           " bytes, more than a level may hold (" +
                           std::to_string(content::kMaxLevelBytes) + ")"),
              1);
    // One report for each of the seven files, and nothing besides.
    EXPECT_EQ(engine::reported_lines().size(), 7u);

    // Our line and column agree with the JSON reader's own.
    try {
        // Parsing is expected to throw; the FAIL is reached only if the text was accepted.
        const auto doc = nlohmann::json::parse(broken);
        FAIL() << doc.dump();
    } catch (const nlohmann::json::parse_error& e) {
        EXPECT_NE(std::string(e.what()).find("line 4, column 31"), std::string::npos) << e.what();
        EXPECT_EQ(content::LineAndColumn(broken, e.byte), (std::pair<int, int>{4, 31}));
    }
}

TEST(LevelFiles, PathsStayInsideTheLevelsFolder) {
    std::string error;
    EXPECT_EQ(content::LevelFile("/d", "Levels/Level 5", error),
              std::filesystem::path("/d/Levels/Level 5.json"));
    // A parent step, a subfolder, an empty name, another folder, a bare parent and a backslash:
    // each must give an empty path together with a message.
    for (const char* bad :
         {"Levels/../secret", "Levels/a/b", "Levels/", "Other/Level 1", "Levels/..", "Levels\\x"}) {
        // Cleared each time, or the message from the previous name would satisfy the check for
        // this one.
        error.clear();
        EXPECT_TRUE(content::LevelFile("/d", bad, error).empty()) << bad;
        EXPECT_FALSE(error.empty()) << bad;
    }
}

TEST(LevelFormat, SchemaErrorsNameWhereAndWhat) {
    struct Case {
        const char* text;
        const char* error;
    };
    // Each expected text starts with the path to the faulty value, counting from 0. Limits can
    // depend on the level itself: z 9 is refused with "from 0 to 3" because that ground is 3 long.
    const Case cases[] = {
        {R"({"pieces": [{"piece": "ground"}, {"piece": "finish", "line": "Finish"}]})",
         "/pieces/0: missing \"length\""},
        {R"({"pieces": [{"piece": "ground", "length": "3"}, {"piece": "finish", "line": "Finish"}]})",
         "/pieces/0/length: expected a number"},
        {R"({"pieces": [{"piece": "ground", "length": 3, "items": [{"item": "food", "z": 9}]},
                        {"piece": "finish", "line": "Finish"}]})",
         "/pieces/0/items/0/z: expected a number from 0 to 3"},
        {R"({"pieces": [{"piece": "ground", "length": 3, "lenght": 4}, {"piece": "finish", "line": "Finish"}]})",
         "/pieces/0/lenght: unknown key"},
        {R"({"pieces": [{"piece": "ground", "length": 3}]})", "/pieces: expected a finish piece"},
        {R"({"pieces": [{"piece": "finish", "line": "Finish"}, {"piece": "gap"}]})",
         "/pieces/1: nothing may follow the finish piece"},
        {R"({"pieces": [{"piece": "pipe", "mode": 3, "length": 9}, {"piece": "finish", "line": "Finish"}]})",
         "/pieces/0/mode: expected a number from 1 to 2"},
        {R"([1, 2])", "/: expected an object"},
        // Outside text in a message stays on its line (found by the level fuzz target).
        {R"({"pieces": [{"piece": "fi\nish", "line": "Finish"}]})",
         "/pieces/0/piece: expected one of \"ground\", \"gap\", \"pipe\", \"side\", \"finish\", "
         "not \"fi\\nish\""},
        {R"({"pieces": [{"piece": "ground", "len\r\ngth": 3}, {"piece": "finish", "line": "Finish"}]})",
         "/pieces/0/len\\r\\ngth: unknown key \"len\\r\\ngth\""},
    };
    for (const Case& c : cases) {
        LevelDesc d;
        std::string error;
        EXPECT_FALSE(content::level::ParseLevel(nlohmann::json::parse(c.text), kFood, d, error))
            << c.text;
        // Compares only the start of the message, so it may go on after the listed text, but the
        // path and the reason must come first.
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
        EXPECT_EQ(error.find_first_of("\n\r"), std::string::npos) << error;
    }
}

}  // namespace
