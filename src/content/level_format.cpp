/*
 * Checks a parsed level document and turns it into a LevelDesc. ParseLevel walks the pieces in
 * order, read_piece reads each one and hands its items to read_item, and all of them go through
 * ObjectReader, which knows its place in the document. The first problem is thrown as a
 * SchemaError and becomes a one-line reason in ParseLevel, so the readers need no error returns.
 * Kinds are read before the other fields because they decide which keys and ranges apply.
 */
#include "content/level_format.h"

#include <cmath>
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <optional>

#include "engine/printable.h"

namespace content::level {

namespace {

using nlohmann::json;

// A schema problem: where (JSON pointer) and what was expected.
struct SchemaError {
    // where is empty for the document's root.
    std::string where, what;
};

// Reads one object, remembering where it is, and rejecting keys nobody asked for.
class ObjectReader {
  public:
    // Keeps a reference, so the JSON value must outlive the reader. Refusing non-objects here lets
    // the other methods look up keys without checking again.
    ObjectReader(const json& j, std::string where) : j_(j), where_(std::move(where)) {
        if (!j_.is_object()) throw SchemaError{where_, "expected an object"};
    }

    // Called once the kind is known, since each kind has its own keys; a misspelt optional key is
    // thus reported instead of silently taking its default.
    void allow(std::initializer_list<const char*> keys) const {
        for (auto it = j_.begin(); it != j_.end(); ++it) {
            bool known = false;
            for (const char* k : keys) known = known || it.key() == k;
            if (!known)
                throw SchemaError{at(it.key()),
                                  "unknown key \"" + engine::printable(it.key()) + "\""};
        }
    }

    bool has(const char* key) const { return j_.contains(key); }

    // No fallback makes the key required. The fallback is returned as it is, without the range
    // check; both limits are inclusive.
    float number(const char* key, std::optional<float> fallback, float min, float max) const {
        if (!j_.contains(key)) {
            if (fallback) return *fallback;
            throw SchemaError{where_, "missing \"" + std::string(key) + "\""};
        }
        const json& v = j_.at(key);
        if (!v.is_number()) throw SchemaError{at(key), "expected a number"};
        // Compared as a double, before narrowing, so that rounding to float cannot bring a value
        // just outside the range back in.
        const double d = v.get<double>();
        if (!std::isfinite(d) || d < min || d > max)
            throw SchemaError{at(key), "expected a number from " + text(min) + " to " + text(max)};
        return float(d);
    }

    std::string string(const char* key, std::optional<std::string> fallback) const {
        if (!j_.contains(key)) {
            if (fallback) return *fallback;
            throw SchemaError{where_, "missing \"" + std::string(key) + "\""};
        }
        const json& v = j_.at(key);
        if (!v.is_string()) throw SchemaError{at(key), "expected a string"};
        return v.get<std::string>();
    }

    // Absent with no fallback, the key is reported as missing by string(). The list of expected
    // names is gathered during the search and used only if nothing matches.
    template <class E>
    E choice(const char* key, std::optional<E> fallback,
             std::initializer_list<std::pair<const char*, E>> names) const {
        if (!j_.contains(key) && fallback) return *fallback;
        const std::string s = string(key, std::nullopt);
        std::string expected;
        for (auto& [name, value] : names) {
            if (s == name) return value;
            expected += (expected.empty() ? "\"" : ", \"") + std::string(name) + "\"";
        }
        throw SchemaError{at(key),
                          "expected one of " + expected + ", not \"" + engine::printable(s) + "\""};
    }

    // Returns a reference into the document, or to one shared empty array when an optional key is
    // absent; both stay valid after the reader is gone.
    const json& array(const char* key, bool required) const {
        static const json empty = json::array();
        if (!j_.contains(key)) {
            if (required) throw SchemaError{where_, "missing \"" + std::string(key) + "\" array"};
            return empty;
        }
        const json& v = j_.at(key);
        if (!v.is_array()) throw SchemaError{at(key), "expected an array"};
        return v;
    }

    // The JSON pointer of a key, on one line whatever the key holds.
    std::string at(const std::string& key) const { return where_ + "/" + engine::printable(key); }
    const std::string& where() const { return where_; }

  private:
    // Shortens the six decimals of to_string for messages: "0.500000" becomes "0.5", and
    // "100.000000" becomes "100." and then "100". The point stops the trimming, so zeros before it
    // survive.
    static std::string text(float f) {
        std::string s = std::to_string(f);
        s.erase(s.find_last_not_of('0') + 1);
        if (!s.empty() && s.back() == '.') s.pop_back();
        return s;
    }
    const json& j_;
    std::string where_;
};

// The piece's length must already be set, because it is the upper limit for z.
Item read_item(const json& j, const std::string& where, const Piece& piece,
               const FoodDefaults& food) {
    ObjectReader r(j, where);
    Item item;
    item.kind = r.choice<ItemKind>("item", std::nullopt,
                                   {{"food", ItemKind::Food},
                                    {"gate", ItemKind::Gate},
                                    {"wall", ItemKind::Wall},
                                    {"box", ItemKind::Box},
                                    {"swing", ItemKind::Swing}});
    item.x = r.number("x", 0.0f, -kTrackHalfWidth, kTrackHalfWidth);
    // Required, and measured from the start of the piece: on a piece 30 long, 30 is accepted and
    // 30.5 is an error.
    item.z = r.number("z", std::nullopt, 0.0f, piece.length);
    switch (item.kind) {
        case ItemKind::Food:
            r.allow({"item", "x", "z", "weight", "pose"});
            // A weight the file leaves out comes from the caller's defaults, which differ for food
            // and gates.
            item.weight = r.number("weight", food.food, -100.0f, 100.0f);
            item.pose = r.choice<Pose>(
                "pose", Pose::Default,
                {{"default", Pose::Default}, {"up", Pose::Up}, {"tilt", Pose::Tilt}});
            break;
        case ItemKind::Gate:
            r.allow({"item", "x", "z", "weight", "width"});
            item.weight = r.number("weight", food.gate, -100.0f, 100.0f);
            item.width = r.number("width", 3.0f, 0.5f, 2.0f * kTrackHalfWidth);
            break;
        case ItemKind::Wall:
            r.allow({"item", "x", "z", "kind", "width", "height", "cost"});
            item.wall = r.choice<WallKind>("kind", std::nullopt,
                                           {{"solid", WallKind::Solid},
                                            {"stone", WallKind::Stone},
                                            {"glass", WallKind::Glass},
                                            {"wood", WallKind::Wood}});
            item.width = r.number("width", 2.0f * kTrackHalfWidth, 0.5f, 2.0f * kTrackHalfWidth);
            item.height = r.number("height", 2.5f, 0.5f, 6.0f);
            item.cost = r.number("cost", 10.0f, 0.0f, 100.0f);
            break;
        case ItemKind::Box:
            r.allow({"item", "x", "z", "width", "cost"});
            // A box is stored with a wall's fields: always wood and 2 high. The file cannot change
            // either, as "kind" and "height" are not among its allowed keys.
            item.wall = WallKind::Wood;
            item.width = r.number("width", 2.0f, 1.0f, 2.0f * kTrackHalfWidth);
            item.height = 2.0f;
            item.cost = r.number("cost", 10.0f, 0.0f, 100.0f);
            break;
        case ItemKind::Swing:
            r.allow({"item", "x", "z"});
            break;
    }
    return item;
}

// Reads one piece except its start, which only ParseLevel can know.
Piece read_piece(const json& j, const std::string& where, const FoodDefaults& food) {
    ObjectReader r(j, where);
    Piece p;
    // "pipe" gives Pipe1 for now; the mode read below settles which of the two it is.
    p.kind = r.choice<PieceKind>("piece", std::nullopt,
                                 {{"ground", PieceKind::Ground},
                                  {"gap", PieceKind::Gap},
                                  {"pipe", PieceKind::Pipe1},
                                  {"side", PieceKind::Side},
                                  {"finish", PieceKind::Finish}});
    // Set by the kinds that may carry items, which are read after the switch, when the length is
    // known.
    bool items = false;
    switch (p.kind) {
        case PieceKind::Ground:
            r.allow({"piece", "length", "items"});
            p.length = r.number("length", std::nullopt, 1.0f, 500.0f);
            items = true;
            break;
        case PieceKind::Gap:
            r.allow({"piece"});
            // Fixed length: a "length" key on a gap is an unknown key.
            p.length = kGapLength;
            break;
        case PieceKind::Pipe1:
        case PieceKind::Pipe2: {
            // Holds the keys of both modes, as the mode is not known yet; the branches below
            // refuse the one that does not fit.
            r.allow({"piece", "mode", "length", "x", "items"});
            const float mode = r.number("mode", std::nullopt, 1.0f, 2.0f);
            // The range check lets 1.5 through, so the exact values are tested as well. Small
            // whole numbers are exact in a float, which makes the comparison reliable.
            if (mode != 1.0f && mode != 2.0f) throw SchemaError{r.at("mode"), "expected 1 or 2"};
            p.kind = mode == 1.0f ? PieceKind::Pipe1 : PieceKind::Pipe2;
            p.length = r.number("length", std::nullopt, 4.0f, 200.0f);
            if (p.kind == PieceKind::Pipe1) {
                p.x = r.number("x", 0.0f, -2.0f, 2.0f);
                if (r.has("items")) throw SchemaError{r.at("items"), "a beam carries no items"};
            } else {
                if (r.has("x")) throw SchemaError{r.at("x"), "a tube has no x"};
                items = true;
            }
            break;
        }
        case PieceKind::Side:
            r.allow({"piece", "side", "length", "items"});
            // Stored as a sign along x: left is -1, right is 1.
            p.side = r.choice<int>("side", std::nullopt, {{"left", -1}, {"right", 1}});
            p.length = r.number("length", std::nullopt, 4.0f, 200.0f);
            items = true;
            break;
        case PieceKind::Finish:
            r.allow({"piece", "line"});
            p.line = r.choice<std::string>(
                "line", std::nullopt,
                {{"Finish", "Finish"}, {"Finish_2", "Finish_2"}, {"Finish_3", "Finish_3"}});
            p.length = kFinishLength;
            break;
    }
    if (items) {
        // Optional: without the key the loop runs over the empty array and the piece has no items.
        const json& list = r.array("items", false);
        for (std::size_t i = 0; i < list.size(); ++i)
            p.items.push_back(read_item(list[i], r.at("items") + "/" + std::to_string(i), p, food));
    }
    return p;
}

}  // namespace

// On failure out stays as it was and error holds the place and the reason.
bool ParseLevel(const json& doc, const FoodDefaults& food, LevelDesc& out, std::string& error) {
    try {
        ObjectReader r(doc, "");
        r.allow({"name", "startWeight", "pieces"});
        LevelDesc level;
        // May stay empty; the parser does not treat a missing name as an error.
        level.name = r.string("name", std::string());
        level.startWeight = r.number("startWeight", 0.0f, 0.0f, 100.0f);
        const json& pieces = r.array("pieces", true);
        float z = 0.0f;
        int finishes = 0;
        for (std::size_t i = 0; i < pieces.size(); ++i) {
            const std::string where = "/pieces/" + std::to_string(i);
            Piece p = read_piece(pieces[i], where, food);
            // Checked after the piece is read, so a malformed piece behind the finish is reported
            // for its own fault first. A second finish fails here too.
            if (finishes > 0) throw SchemaError{where, "nothing may follow the finish piece"};
            if (p.kind == PieceKind::Finish) ++finishes;
            // Running sum of lengths: ground 30, gap 22 and finish 30 start at 0, 30 and 52, and
            // the level is 82 long.
            p.start = z;
            z += p.length;
            level.pieces.push_back(std::move(p));
        }
        // Also catches an empty list of pieces.
        if (finishes == 0) throw SchemaError{"/pieces", "expected a finish piece at the end"};
        level.length = z;
        out = std::move(level);
        return true;
    } catch (const SchemaError& e) {
        // The root's pointer is empty, so it is shown as "/" to keep the reason from starting with
        // a bare colon.
        error = (e.where.empty() ? std::string("/") : e.where) + ": " + e.what;
        return false;
    }
}

}  // namespace content::level
