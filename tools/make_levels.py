#!/usr/bin/env python3
"""Writes the thirty runner levels, data/Levels/Level 1.json ... Level 30.json.

The levels are laid out from a few section patterns with a seeded random source, so they stay
consistent with each other and with the track geometry (see src/content/level_format.h); the
hand-tuned parts are the lesson levels 1-3 and the table of what each later level contains.

    tools/make_levels.py [--out data/Levels] [--check]

--check compares the files on disk with what would be written and exits 1 when they differ.
"""

import argparse
import json
import random
import sys
from pathlib import Path

HALF = 4.0  # track half width; the body steers within -3 ... 3
LANES = (-2.0, 0.0, 2.0)  # lanes of the tube


def food(x, z, weight=2.5, pose=None):
    item = {"item": "food", "x": x, "z": z}
    if weight != 2.5:
        item["weight"] = weight
    if pose:
        item["pose"] = pose
    return item


def gate(x, z, weight, width=3.0):
    return {"item": "gate", "x": x, "z": z, "weight": weight, "width": width}


def wall(kind, x, z, width=8.0, cost=None):
    item = {"item": "wall", "kind": kind, "x": x, "z": z}
    if width != 8.0:
        item["width"] = width
    if cost is not None:
        item["cost"] = cost
    return item


def box(x, z, width=2.0):
    item = {"item": "box", "x": x, "z": z}
    if width != 2.0:
        item["width"] = width
    return item


def solid_with_opening(z, opening):
    """A solid wall across the track leaving a way past on the left, in the middle or right.

    The body is 0.9 wide and steers within -3 ... 3; each opening leaves at least 1.3 units
    of room for its centre."""
    if opening == "left":  # wall from -1 to 4
        return [wall("solid", 1.5, z, width=5.0)]
    if opening == "right":  # wall from -4 to 1
        return [wall("solid", -1.5, z, width=5.0)]
    # middle: two walls leaving -0.9 ... 0.9 open
    return [wall("solid", -2.7, z, width=2.6), wall("solid", 2.7, z, width=2.6)]


class Section:
    """Items of one ground piece, placed from z 0 on; `length` is where it ends."""

    def __init__(self, rng):
        self.rng = rng
        self.items = []
        self.z = 3.0

    def gap(self, dz):
        self.z += dz

    def food_line(self, x, count, spacing=2.0, weight=2.5):
        for i in range(count):
            self.items.append(food(x, self.z + i * spacing, weight, self.pose()))
        self.z += count * spacing + 2.0

    def food_zigzag(self, count, spacing=2.5):
        xs = [-2.0, 0.0, 2.0, 0.0]
        start = self.rng.randrange(4)
        for i in range(count):
            self.items.append(food(xs[(start + i) % 4], self.z + i * spacing, 2.5, self.pose()))
        self.z += count * spacing + 2.0

    def food_choice(self, plus_x, minus_x, count=3, spacing=2.0, minus=-5.0):
        """A line of good food beside a line of food that takes weight away."""
        for i in range(count):
            self.items.append(food(plus_x, self.z + i * spacing, 2.5, self.pose()))
            self.items.append(food(minus_x, self.z + i * spacing, minus))
        self.z += count * spacing + 2.0

    def gates(self, plus, minus):
        left_plus = self.rng.random() < 0.5
        self.items.append(gate(-2.0 if left_plus else 2.0, self.z, plus))
        self.items.append(gate(2.0 if left_plus else -2.0, self.z, minus))
        self.z += 6.0

    def solid(self, opening=None):
        """A solid wall with a line of food leading into its opening, through it and out.

        Whoever follows the food is in the opening before the wall and stays there until the
        body is past it: food 4 and 2 units ahead of the wall, one beside it in the opening and
        one 2 units beyond it (eaten only once the body's back has cleared the wall)."""
        opening = opening or self.rng.choice(["left", "middle", "right"])
        x = {"left": -2.4, "middle": 0.0, "right": 2.4}[opening]
        for dz in (0.0, 2.0, 4.0, 6.0):
            self.items.append(food(x, self.z + dz))
        self.items.extend(solid_with_opening(self.z + 4.0, opening))
        self.z += 10.0

    def solid_side(self, blocked):
        """A solid wall over one side of the track (from 1 to 4 on that side), the middle and
        the other side open: food leads from the blocked side into the open part, and a body
        held straight on in the middle passes it too."""
        sign = 1.0 if blocked == "right" else -1.0
        for dz in (0.0, 2.0, 4.0, 6.0):
            self.items.append(food(-sign * 1.0, self.z + dz))
        self.items.append(wall("solid", sign * 2.5, self.z + 4.0, width=3.0))
        self.z += 10.0

    def lead_in(self, x, count=3):
        """A line of food at x that ends the piece: it leads into the lane the next piece
        opens with."""
        self.food_line(x, count)

    def breakable(self, kind):
        self.items.append(wall(kind, 0.0, self.z))
        self.z += 6.0

    def boxes(self):
        x = self.rng.choice([-2.0, 0.0, 2.0])
        self.items.append(box(x, self.z))
        self.items.append(food(x + (2.2 if x <= 0 else -2.2), self.z))
        self.z += 6.0

    def pose(self):
        r = self.rng.random()
        return "up" if r < 0.25 else "tilt" if r < 0.4 else None

    def piece(self):
        length = round(self.z + 2.0, 1)
        return {"piece": "ground", "length": length, "items": self.items}


def pipe_one(rng, length):
    return {"piece": "pipe", "mode": 1, "length": length, "x": rng.choice([-0.5, 0.0, 0.5])}


def pipe_two(rng, length, walls):
    """A tube with `walls` rows of lane blockers, never all three lanes at once. A line of
    food runs through the free lanes: 2 units before each row and 2 beyond it, staying in its
    lane while that lane is free and otherwise moving to the nearest free one. It starts in a
    lane the first row leaves free; `entry_lane(piece)` tells the piece before which one."""
    items = []
    z = 5.0
    step = (length - 8.0) / max(walls, 1)
    lane = None
    for _ in range(walls):
        blocked = rng.sample(LANES, 2 if rng.random() < 0.4 else 1)
        for b in blocked:
            items.append(wall("solid", b, round(z, 1), width=1.6))
        free = [f for f in LANES if f not in blocked]
        if lane is None:
            lane = rng.choice(free)
        elif lane not in free:
            lane = min(free, key=lambda f: (abs(f - lane), rng.random()))
        items.append(food(lane, round(z - 2.0, 1)))
        items.append(food(lane, round(z + 2.0, 1)))
        z += step
    return {"piece": "pipe", "mode": 2, "length": length, "items": items}


def entry_lane(tube):
    """The lane of a tube's first food: the body enters in the lane nearest its x."""
    return min((i for i in tube["items"] if i["item"] == "food"), key=lambda i: i["z"])["x"]


def side(rng, which, length):
    """Half of the track: food and boxes in the half the body is confined to."""
    sign = -1.0 if which == "left" else 1.0
    items = []
    z = 3.0
    while z < length - 4.0:
        if rng.random() < 0.25:
            items.append(wall("glass", sign * 2.0, round(z, 1), width=4.0))
            z += 5.0
        else:
            items.append(food(sign * rng.choice([1.5, 2.0, 2.5]), round(z, 1)))
            z += 2.5
    return {"piece": "side", "side": which, "length": length, "items": items}


def lesson_levels():
    """Levels 1-3 teach one thing each: food and gates, glass walls a heavy body breaks, then
    solid walls to steer around (levels 4 and 5 bring the tube and the beam, in LAYOUT)."""
    one = Section(random.Random(101))
    one.food_line(0.0, 4)
    one.food_line(-2.0, 3)
    one.gates(10.0, -10.0)
    one.food_zigzag(4)
    one.food_line(2.0, 3)
    one.gates(15.0, -10.0)
    one.food_choice(-2.0, 2.0)
    level1 = [one.piece(), {"piece": "finish", "line": "Finish"}]

    two = Section(random.Random(102))
    two.food_line(0.0, 5)
    two.food_zigzag(4)
    two.breakable("glass")
    two.food_line(-2.0, 4)
    two.gates(10.0, -10.0)
    two.breakable("glass")
    two.food_line(2.0, 3)
    level2 = [two.piece(), {"piece": "finish", "line": "Finish"}]

    # Level 3's walls leave the middle open: food leads round them, and a player who only
    # holds the finger down still reaches the finish.
    three = Section(random.Random(103))
    three.food_line(2.0, 3)
    three.solid_side("right")
    three.food_line(-2.0, 3)
    three.solid_side("left")
    three.food_zigzag(4)
    three.solid("middle")
    three.gates(15.0, -10.0)
    three.food_line(-2.0, 3)
    level3 = [three.piece(), {"piece": "finish", "line": "Finish"}]
    return [level1, level2, level3]


# What each later level is made of, in order: ground sections are "g<n>" (n patterns of
# growing difficulty), then "gap", "p1:<length>", "p2:<length>:<walls>", "left:<length>",
# "right:<length>". The last word is the finish line.
LAYOUT = {
    4: "g2 p2:26:2 g2 Finish_2",
    5: "g2 p1:9 g2 Finish",
    6: "g3 p2:30:3 g2 Finish_3",
    7: "g3 left:20 g2 gap g2 Finish",
    8: "g3 p1:10 g3 p2:30:3 Finish_2",
    9: "g3 gap g3 right:24 g3 Finish",
    10: "g4 p2:36:4 g3 p1:10 g3 Finish_3",
    11: "g4 gap g4 left:24 g3 Finish",
    12: "g4 p1:12 g4 gap g3 Finish_2",
    13: "g4 right:24 g4 p2:36:4 g4 Finish",
    14: "g5 gap g4 p1:12 g4 Finish_3",
    15: "g5 p2:40:5 g4 gap g4 Finish",
    16: "g5 left:26 g5 p1:12 g4 Finish_2",
    17: "g5 gap g5 right:26 g5 Finish",
    18: "g5 p1:13 g5 p2:40:5 g5 Finish_3",
    19: "g6 gap g5 left:28 g5 p1:12 Finish",
    20: "g6 p2:44:6 g6 gap g5 Finish_2",
    21: "g6 right:28 g6 p1:14 g6 Finish",
    22: "g6 gap g6 p2:44:6 g6 Finish_3",
    23: "g6 p1:14 g6 left:28 g6 Finish",
    24: "g7 gap g6 p2:44:6 g6 Finish_2",
    25: "g7 right:30 g7 gap g6 Finish",
    26: "g7 p1:15 g7 p2:48:7 g7 Finish_3",
    27: "g7 gap g7 left:30 g7 p1:14 Finish",
    28: "g8 p2:48:7 g7 gap g7 Finish_2",
    29: "g8 right:30 g8 p1:15 g8 gap Finish",
    30: "g8 gap g8 p2:50:8 g8 p1:15 g8 Finish_3",
}


def ground_section(rng, difficulty, lead_to=None):
    """A ground piece of difficulty n: more sections, and more walls among them. With
    `lead_to` its last line of food leads into that x (the lane of the tube after it)."""
    s = Section(rng)
    patterns = ["line", "zigzag", "choice", "gates", "solid", "breakable", "boxes"]
    # earlier levels lean on food; later ones on walls and choices.
    # Below difficulty 3 only food, gates and glass: the levels of that difficulty teach the
    # tube and the beam.
    weights = [4, 3, 2 + difficulty // 3, 1 + difficulty // 3, difficulty, 1 + difficulty // 2,
               difficulty // 2]
    if difficulty <= 2:
        weights[4] = weights[6] = 0
    count = 3 + difficulty // 3
    last = None
    for _ in range(count):
        kind = rng.choices(patterns, weights)[0]
        if kind == last and kind in ("solid", "breakable", "gates"):
            kind = "line"
        last = kind
        if kind == "line":
            s.food_line(rng.choice([-2.0, 0.0, 2.0]), rng.randint(3, 5))
        elif kind == "zigzag":
            s.food_zigzag(rng.randint(3, 5))
        elif kind == "choice":
            plus = rng.choice([-2.0, 2.0])
            s.food_choice(plus, -plus, minus=-5.0 - 2.5 * (difficulty // 4))
        elif kind == "gates":
            s.gates(rng.choice([10.0, 15.0, 20.0]), -rng.choice([10.0, 15.0, 20.0]))
        elif kind == "solid":
            s.solid()
        elif kind == "breakable":
            s.breakable(rng.choice(["stone", "glass", "glass"]) if difficulty > 2 else "glass")
        elif kind == "boxes":
            s.boxes()
    if lead_to is not None:
        s.lead_in(lead_to)
    return s.piece()


def layout_level(number):
    rng = random.Random(1000 + number)
    pieces = []
    words = LAYOUT[number].split()
    tubes = {}  # index of a ground word -> the tube after it, made first to know its lane
    for word in words[:-1]:
        if word == "gap":
            pieces.append({"piece": "gap"})
        elif word.startswith("g"):
            at = len(pieces)
            after = words[at + 1] if at + 1 < len(words) else ""
            lead_to = None
            if after.startswith("p2:"):
                _, length, walls = after.split(":")
                tubes[at + 1] = pipe_two(rng, float(length), int(walls))
                lead_to = entry_lane(tubes[at + 1])
            pieces.append(ground_section(rng, int(word[1:]), lead_to))
        elif len(pieces) in tubes:
            pieces.append(tubes.pop(len(pieces)))
        elif word.startswith("p1:"):
            pieces.append(pipe_one(rng, float(word[3:])))
        elif word.startswith("p2:"):
            _, length, walls = word.split(":")
            pieces.append(pipe_two(rng, float(length), int(walls)))
        elif word.startswith("left:") or word.startswith("right:"):
            which, length = word.split(":")
            pieces.append(side(rng, which, float(length)))
        else:
            raise ValueError(f"level {number}: unknown word {word}")
    pieces.append({"piece": "finish", "line": words[-1]})
    return pieces


def number_text(v):
    if isinstance(v, float) and v.is_integer():
        return str(int(v))
    return json.dumps(v)


def dump(value):
    """Compact JSON: one piece, and one item, per line."""
    if isinstance(value, dict):
        return "{" + ", ".join(f"{json.dumps(k)}: {dump(v)}" for k, v in value.items()) + "}"
    if isinstance(value, list):
        return "[" + ", ".join(dump(v) for v in value) + "]"
    if isinstance(value, float):
        return number_text(round(value, 2))
    return json.dumps(value)


def level_text(number, pieces):
    lines = ["{", f'  "name": "Level {number}",', '  "pieces": [']
    for i, piece in enumerate(pieces):
        tail = "," if i + 1 < len(pieces) else ""
        items = piece.get("items")
        if items:
            head = {k: v for k, v in piece.items() if k != "items"}
            inner = dump(head)[:-1] + ', "items": ['
            lines.append("    " + inner)
            for j, item in enumerate(items):
                lines.append("      " + dump(item) + ("," if j + 1 < len(items) else ""))
            lines.append("    ]}" + tail)
        else:
            lines.append("    " + dump(piece) + tail)
    lines += ["  ]", "}", ""]
    return "\n".join(lines)


def all_levels():
    levels = lesson_levels()
    for n in range(4, 31):
        levels.append(layout_level(n))
    return levels


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--out", default=str(Path(__file__).resolve().parent.parent / "data" / "Levels"))
    ap.add_argument("--check", action="store_true")
    args = ap.parse_args()
    out = Path(args.out)
    out.mkdir(parents=True, exist_ok=True)
    differ = []
    for number, pieces in enumerate(all_levels(), start=1):
        path = out / f"Level {number}.json"
        text = level_text(number, pieces)
        if args.check:
            if not path.exists() or path.read_text() != text:
                differ.append(path.name)
        else:
            path.write_text(text)
    if differ:
        print("differ from the generator:", ", ".join(differ))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
