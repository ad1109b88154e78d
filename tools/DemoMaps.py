#!/usr/bin/env python3
"""Writes the layers and events of the demo's maps as demo/Map0001.lmu.json
(the town of Harbour Green), demo/Map0002.lmu.json (Skyreach, islands in
the sky that loop both ways) and demo/Map0005.lmu.json (Beacon Point, where
the story ends). The committed JSON is the source; run this again only to
redo a map from its plan below:

    python3 tools/DemoMaps.py demo            # maps 1 and 2
    python3 tools/DemoMaps.py demo headland   # map 5 alone

Water and autotiles take the shape that joins them to their neighbours (an
edge towards every side where the neighbour is something else, an inner
corner where only the diagonal is); tile ids are listed in
demo/ChipSet/README.md.
"""

import json
import sys

GRASS, TUFTS, FLOWERS = 5000, 5001, 5002
BRICK, BRICK_WINDOW, WOOD, WOOD_WINDOW, DOOR = 5012, 5013, 5014, 5015, 5016
BUSH, ROCK, STUMP, FENCE, WELL, SIGN = 5018, 5019, 5020, 5021, 5022, 5023
CLIFF, CLIFF_EDGE, BRIDGE_ACROSS = 5024, 5025, 5026
WOOD_FLOOR, STONE_FLOOR, MEADOW, SKY = 5006, 5007, 5031, 5036
POOL, WATERFALL, NODDING_FLOWERS = 3000, 3050, 3100
PATH, SAND, TALL_GRASS, PLAZA, HEDGE, FLOWER_BED, SWAMP = 0, 1, 2, 3, 5, 6, 10
SHORE, QUAY, DEEP = 0, 1, 2

NOTHING = 10000
HANGING_SIGN, BARREL, CRATE, POT, LAMP = 1, 2, 3, 4, 5
RED_RIDGE, BLUE_RIDGE, RED_EAVES, BLUE_EAVES = 6, 9, 12, 15
ROUND_TREE, FIR, COUNTER, FLOWER_POT, CHEST = 18, 20, 21, 31, 32


class Plan:
    """A map being planned: lower cells hold ('water', kind), ('auto', kind)
    or a plain tile id; upper cells hold tile ids."""

    def __init__(self, width, height, loops):
        self.width, self.height, self.loops = width, height, loops
        self.lower = [[GRASS] * width for _ in range(height)]
        self.upper = [[NOTHING] * width for _ in range(height)]
        self.events = []

    def at(self, x, y):
        if self.loops:
            return x % self.width, y % self.height
        return x, y

    def inside(self, x, y):
        return self.loops or (0 <= x < self.width and 0 <= y < self.height)

    def put(self, x, y, tile, layer=None):
        x, y = self.at(x, y)
        (layer or self.lower)[y][x] = tile

    def rect(self, x, y, w, h, tile):
        for j in range(y, y + h):
            for i in range(x, x + w):
                self.put(i, j, tile)

    def top(self, x, y, u):
        self.put(x, y, 10000 + u, self.upper)

    def ridge_row(self, x, y, w, first):
        """A roof row: left end, middles, right end."""
        for i in range(w):
            self.top(x + i, y, first + (0 if i == 0 else 2 if i == w - 1 else 1))

    def round_tree(self, x, y):
        self.top(x, y, 18), self.top(x + 1, y, 19), self.top(x, y + 1, 24), self.top(x + 1, y + 1, 25)

    def fir(self, x, y):
        self.top(x, y, 20), self.top(x, y + 1, 26)

    def house(self, x, y, walls, ridge, eaves):
        w = len(walls)
        self.ridge_row(x, y, w, ridge)
        self.ridge_row(x, y + 1, w, eaves)
        self.rect(x, y, w, 2, walls[0])
        for i, tile in enumerate(walls):
            self.put(x + i, y + 2, tile)

    def event(self, name, x, y, sheet, index, direction=2, move=0, layer=1, script=None, pattern=1):
        page = {"id": 1, "charsetName": sheet, "charsetIndex": index, "direction": "%02x" % direction,
                "pattern": pattern, "moveType": "%02x" % move, "layer": "%02x" % layer}
        if move:
            page["moveFrequency"] = 3
        if script:
            page["script"] = script
        self.events.append({"id": len(self.events) + 1, "name": name, "x": x, "y": y, "pages": [page]})

    # ------------------------------------------------------------ shapes

    def kind_of(self, x, y):
        if not self.inside(x, y):
            return None
        x, y = self.at(x, y)
        return self.lower[y][x]

    def is_water(self, cell):
        # A bridge and a waterfall carry the water on, so no shore is drawn
        # towards them.
        return (isinstance(cell, tuple) and cell[0] == "water") or cell in (BRIDGE_ACROSS, WATERFALL)

    def same(self, cell, x, y):
        other = self.kind_of(x, y)
        if other is None:  # beyond the edge of a map that does not loop
            return True
        if cell[0] == "water":
            return self.is_water(other) or other == auto(SAND)
        return other == cell or other in JOINS.get(cell, ())

    def shape(self, cell, x, y):
        n, e, s, w = (self.same(cell, x, y - 1), self.same(cell, x + 1, y),
                      self.same(cell, x, y + 1), self.same(cell, x - 1, y))
        ne, se, sw, nw = (self.same(cell, x + 1, y - 1), self.same(cell, x + 1, y + 1),
                          self.same(cell, x - 1, y + 1), self.same(cell, x - 1, y - 1))
        t, r, b, l = not n, not e, not s, not w
        if not (t or r or b or l):
            return (not nw) * 1 + (not ne) * 2 + (not se) * 4 + (not sw) * 8
        table = {
            (False, False, False, True): 16 + (not ne) * 1 + (not se) * 2,
            (True, False, False, False): 20 + (not se) * 1 + (not sw) * 2,
            (False, True, False, False): 24 + (not sw) * 1 + (not nw) * 2,
            (False, False, True, False): 28 + (not nw) * 1 + (not ne) * 2,
            (False, True, False, True): 32,
            (True, False, True, False): 33,
            (True, False, False, True): 34 + (not se),
            (True, True, False, False): 36 + (not sw),
            (False, True, True, False): 38 + (not nw),
            (False, False, True, True): 40 + (not ne),
            (True, True, False, True): 42,
            (True, False, True, True): 43,
            (False, True, True, True): 44,
            (True, True, True, False): 45,
            (True, True, True, True): 46,
        }
        return table[(t, r, b, l)]

    def deep(self, x, y):
        cell = self.kind_of(x, y)
        if cell is None:
            return None
        return isinstance(cell, tuple) and cell == ("water", DEEP)

    def corners(self, cell, x, y):
        """Corner patches where open water and deep sea meet at a point: an
        open tile whose three neighbours around a corner are all deep sea
        takes a deep corner, and a deep tile whose three are all open water
        an open one."""
        bits = 0
        for bit, (dx, dy) in ((1, (-1, -1)), (2, (1, -1)), (4, (-1, 1)), (8, (1, 1))):
            around = [(x + dx, y), (x, y + dy), (x + dx, y + dy)]
            if cell[1] == DEEP:
                hit = all(self.is_water(self.kind_of(*p) or 0) and self.deep(*p) is False for p in around)
            else:
                hit = all(self.deep(*p) for p in around)
            bits |= bit if hit else 0
        return bits

    def tile(self, x, y):
        cell = self.lower[y][x]
        if not isinstance(cell, tuple):
            return cell
        if cell[0] == "water":
            return cell[1] * 1000 + self.corners(cell, x, y) * 50 + self.shape(cell, x, y)
        return 4000 + cell[1] * 50 + self.shape(cell, x, y)

    def json(self, name, extra):
        doc = {"format": "map", "chipSetId": 1, "width": self.width, "height": self.height}
        doc.update(extra)
        doc["lowerLayer"] = [[self.tile(x, y) for x in range(self.width)] for y in range(self.height)]
        doc["upperLayer"] = self.upper
        doc["events"] = self.events
        return doc


def water(kind):
    return ("water", kind)


def auto(kind):
    return ("auto", kind)


# What an autotile shows no edge towards: paths run into plazas, doors,
# bridges and floors; the beach runs into the water.
JOINS = {
    auto(PATH): (auto(PLAZA), DOOR, BRIDGE_ACROSS, STONE_FLOOR, WOOD_FLOOR),
    auto(PLAZA): (auto(PATH), WOOD_FLOOR, POOL),
    auto(SAND): (water(SHORE), water(QUAY), water(DEEP)),
}


def speech(*lines):
    script = [{"code": 10110, "indent": 0, "text": lines[0], "params": []}]
    script += [{"code": 20110, "indent": 0, "text": line, "params": []} for line in lines[1:]]
    return script + [{"code": 0, "indent": 0, "text": "", "params": []}]


def sprinkle(plan):
    """Tufts and flowers in the grass, always in the same places."""
    for y in range(plan.height):
        for x in range(plan.width):
            if plan.lower[y][x] == GRASS:
                h = (x * 73 + y * 151 + x * y * 7) % 23
                plan.lower[y][x] = TUFTS if h == 0 or h == 11 else FLOWERS if h == 5 else GRASS


def town():
    p = Plan(30, 20, loops=False)
    sprinkle(p)
    # The river from the north into the harbour; open shore water at the
    # beach, a stone quay east of the pier, deep sea beyond.
    p.rect(21, 0, 2, 15, water(SHORE))
    p.rect(15, 15, 3, 5, water(SHORE))
    p.rect(18, 15, 12, 5, water(QUAY))
    p.rect(25, 17, 5, 3, water(DEEP))
    p.rect(24, 18, 1, 2, water(DEEP))
    p.rect(18, 15, 2, 3, STONE_FLOOR)
    p.rect(10, 15, 5, 5, auto(SAND))
    # Houses: ridge, eaves, then the wall with its door.
    p.house(1, 1, [BRICK, BRICK_WINDOW, DOOR, BRICK_WINDOW, BRICK], RED_RIDGE, RED_EAVES)
    p.house(8, 1, [WOOD, WOOD_WINDOW, DOOR, WOOD_WINDOW, WOOD], BLUE_RIDGE, BLUE_EAVES)
    p.house(14, 1, [BRICK, BRICK_WINDOW, DOOR, BRICK_WINDOW, BRICK], RED_RIDGE, RED_EAVES)
    p.top(15, 3, HANGING_SIGN)
    # Paths from the doors to the plaza, across the bridge and to the pier.
    p.rect(3, 4, 1, 5, auto(PATH))
    p.rect(3, 8, 5, 1, auto(PATH))
    p.rect(10, 4, 1, 3, auto(PATH))
    p.rect(16, 4, 1, 3, auto(PATH))
    p.rect(17, 10, 4, 1, auto(PATH))
    p.rect(23, 10, 7, 1, auto(PATH))
    p.rect(12, 13, 1, 2, auto(PATH))
    p.rect(12, 14, 8, 1, auto(PATH))
    p.rect(21, 10, 2, 1, BRIDGE_ACROSS)
    p.rect(8, 7, 9, 6, auto(PLAZA))
    p.put(13, 9, POOL)
    p.top(8, 7, LAMP)
    p.top(16, 12, LAMP)
    # The market stall: planks behind a counter.
    p.rect(9, 10, 3, 2, WOOD_FLOOR)
    p.ridge_row(9, 11, 3, COUNTER)
    p.top(9, 10, CRATE)
    p.top(11, 10, BARREL)
    # West: a well, a hedge, tall grass, flowers and a fence.
    p.put(6, 6, WELL)
    p.rect(0, 10, 7, 1, auto(HEDGE))
    p.rect(0, 12, 5, 5, auto(TALL_GRASS))
    p.rect(5, 15, 3, 3, auto(FLOWER_BED))
    p.put(6, 13, NODDING_FLOWERS)
    p.put(7, 13, NODDING_FLOWERS)
    p.rect(0, 18, 9, 1, FENCE)
    p.rect(0, 19, 9, 1, MEADOW)
    p.fir(6, 1)
    p.round_tree(0, 4)
    p.round_tree(19, 4)
    p.top(5, 4, FLOWER_POT)
    p.put(20, 9, SIGN)
    # The pier's cargo.
    p.top(19, 15, BARREL)
    p.top(18, 17, CRATE)
    p.top(19, 17, POT)
    # East bank: trees, tall grass, a flower bed, a swamp.
    p.round_tree(24, 1)
    p.fir(27, 1)
    p.fir(28, 4)
    p.round_tree(25, 4)
    p.put(23, 3, BUSH)
    p.put(29, 8, BUSH)
    p.rect(23, 6, 3, 3, auto(TALL_GRASS))
    p.rect(26, 7, 3, 2, auto(FLOWER_BED))
    p.rect(26, 11, 4, 3, auto(SWAMP))
    p.put(24, 12, STUMP)
    p.put(23, 13, ROCK)

    p.event("Lisbet", 5, 9, "People", 1, move=1, script=speech("Lovely weather for sailing!"))
    p.event("Farmer Odd", 2, 14, "People", 2, direction=1, move=1, script=speech("Mind the tall grass."))
    p.event("Old Hanne", 14, 9, "People", 3, direction=3, script=speech("The fountain never freezes."))
    p.event("Merchant", 10, 10, "People", 4, script=speech("Fresh goods from the harbour!"))
    p.event("Guard", 20, 11, "People", 5, direction=1, script=speech("The bridge is safe to cross."))
    p.event("Pim", 26, 9, "People", 6, move=1, script=speech("I saw a wisp in the swamp!"))
    p.event("Sage", 13, 17, "People", 7, direction=1, move=2, script=speech("The sky has islands, you know."))
    p.event("Chest", 23, 1, "", CHEST, layer=1)
    return p.json("Harbour Green", {})


def island(p, x, y, w, h):
    """Grass from (x, y), w x h, with a cliff below it: the grass edge first,
    then the bare face."""
    p.rect(x, y, w, h, GRASS)
    p.rect(x, y + h, w, 1, CLIFF_EDGE)
    p.rect(x, y + h + 1, w, 1, CLIFF)


def skyreach():
    p = Plan(24, 18, loops=True)
    p.rect(0, 0, 24, 18, SKY)
    # The big island with a pond whose stream falls off the edge.
    island(p, 3, 2, 8, 7)
    p.rect(5, 3, 3, 2, water(SHORE))
    p.rect(6, 5, 1, 4, water(SHORE))
    p.put(6, 9, WATERFALL)
    p.put(6, 10, WATERFALL)
    p.rect(8, 5, 3, 1, auto(PATH))
    p.rect(3, 7, 3, 2, auto(TALL_GRASS))
    p.put(9, 3, NODDING_FLOWERS)
    p.round_tree(3, 2)
    p.fir(9, 6)
    # An island over the seam at the left and right edges.
    island(p, 20, 6, 6, 3)
    p.rect(21, 7, 3, 1, auto(SAND))
    p.put(1, 7, ROCK)
    # An island over the seam at the bottom and top edges.
    island(p, 13, 13, 7, 4)
    p.rect(14, 14, 3, 2, auto(PLAZA))
    p.rect(17, 14, 2, 3, auto(FLOWER_BED))
    p.fir(19, 13)
    p.put(15, 16, SIGN)

    p.event("Sky Sage", 15, 15, "People", 7, direction=2, script=speech("The wind carries us round and round."))
    p.event("Drifter", 0, 7, "People", 6, direction=3, move=1, script=speech("Walk far enough and you come back."))
    p.event("Old Chest", 13, 14, "", CHEST, layer=1)
    extra = {"loopType": "03", "panoramaEnabled": True, "panoramaName": "Sky", "panoramaScrollH": True,
             "panoramaScrollV": True, "panoramaAutoH": True, "panoramaSpeedH": 1}
    return p.json("Skyreach", extra)


def line(code, params=(), text="", indent=0):
    return {"code": code, "indent": indent, "text": text, "params": list(params)}


def say(*lines):
    return [line(10110, text=lines[0])] + [line(20110, text=more) for more in lines[1:]]


# The hero's character reference and the move-route codes of the event
# commands.
HERO = 10001
UP, RIGHT, DOWN, FACE_DOWN, THROUGH_ON = 0, 1, 2, 14, 36
LIGHTHOUSE_SWITCHES = {"arrived": 5, "lit": 6}
KEY_VARIABLE = 3


def route(target, *moves, frequency=8):
    """Set move route: target, frequency, no repeat, no skipping, moves."""
    return line(11330, [target, frequency, 0, 0, *moves])


def headland():
    """Beacon Point: a headland south of the town with a dark beacon at its
    tip. Arriving, night falls with rain; lighting the beacon brings a storm's
    flash and shake, a look out to sea where the fishing fleet turns home,
    the hero rowing out to meet it, and the end of the story."""
    p = Plan(20, 30, loops=False)
    p.rect(0, 0, 20, 30, water(DEEP))
    p.rect(0, 4, 20, 16, water(SHORE))
    p.rect(0, 0, 20, 4, GRASS)
    p.rect(0, 4, 5, 1, auto(SAND))
    p.rect(16, 4, 4, 1, auto(SAND))
    p.rect(5, 4, 11, 10, auto(SAND))
    p.rect(6, 4, 9, 9, GRASS)
    sprinkle(p)
    p.rect(10, 0, 1, 9, auto(PATH))
    p.rect(8, 9, 5, 3, STONE_FLOOR)
    p.rect(11, 12, 1, 4, STONE_FLOOR)
    p.rect(6, 6, 2, 2, auto(TALL_GRASS))
    p.put(13, 5, ROCK)
    p.put(7, 11, BUSH)
    p.put(3, 2, ROCK)
    p.fir(1, 0), p.fir(4, 1), p.round_tree(15, 0), p.fir(18, 1), p.fir(7, 1), p.fir(13, 2)
    p.top(7, 10, 34)
    p.top(13, 10, 34)

    dark = LIGHTHOUSE_SWITCHES["arrived"]
    lit = LIGHTHOUSE_SWITCHES["lit"]
    arrival = [
        line(11530),
        line(11510, [1000, 100, 100, 50], "Beacon"),
        line(11030, [55, 60, 95, 70, 20, 1]),
        line(11070, [1, 2]),
        *say("Night falls over Beacon Point, and rain",
             "sweeps in from the sea. The old beacon",
             "at the end of the point stands dark."),
        line(10210, [0, dark, dark, 0]),
        line(0),
    ]
    p.event("Nightfall", 0, 3, "", 0, layer=0, script=arrival)
    p.events[-1]["pages"][0]["trigger"] = "03"
    p.events[-1]["pages"].append({"id": 2, "condition": {"flags": "01", "switchAId": dark},
                                  "charsetName": "", "charsetIndex": 0, "direction": "02", "pattern": 1,
                                  "moveType": "00", "layer": "00", "script": [line(0)]})

    # Going back to town clears the night and the rain and brings the town's
    # music back; the night falls again on the next visit.
    leave = [
        line(11030, [100, 100, 100, 100, 0, 0]),
        line(11070, [0, 0]),
        line(11540),
        line(10210, [0, dark, dark, 1]),
        line(10810, [1, 28, 10]),
        line(0),
    ]
    p.event("Path to town", 10, 0, "", 0, layer=0, script=leave)
    p.events[-1]["pages"][0]["trigger"] = "01"

    ship = len(p.events) + 2
    ending = [
        *say("The beacon has been dark since the Warden", "woke in the mire. You strike a light..."),
        line(11550, [100, 100, 50], "Thunder"),
        line(11040, [31, 31, 28, 31, 8, 0]),
        line(11050, [6, 7, 12, 1]),
        line(10210, [0, lit, lit, 0]),
        *say("Lightning strikes the tower, and the", "beacon blazes up!"),
        line(11060, [2, DOWN, 11, 3, 1]),
        route(ship, THROUGH_ON, UP, UP, UP, UP, UP, frequency=6),
        line(11340),
        *say("Far out in the rain, a sail turns", "toward the light."),
        line(11110, [1, 0, 160, 300, 0, 100, 0, 1, 100, 100, 100, 100, 0, 0], "Homeward"),
        line(11120, [1, 0, 160, 64, 0, 100, 0, 0, 100, 100, 100, 100, 0, 0, 25, 1]),
        *say("The fishing fleet is coming home!"),
        line(11130, [1]),
        line(11070, [0, 0]),
        line(11030, [100, 88, 80, 100, 30, 1]),
        line(11060, [3, 0, 0, 3, 1]),
        *say("A rowing boat is tied at the jetty.", "Time to guide them in."),
        route(HERO, RIGHT, DOWN, DOWN, DOWN, DOWN, DOWN, DOWN, FACE_DOWN, frequency=8),
        line(11340),
        line(10850, [0, 0, 5, 11, 16]),
        # The boat's own music would silence the point's tune.
        line(10660, [3, 0, 100, 100, 50], "Beacon"),
        line(10840),
        line(11410, [6]),
        route(HERO, DOWN, DOWN, DOWN, frequency=8),
        line(11340),
        *say("The lights of Harbour Green answer across",
             "the bay. The mire is quiet, and the",
             "river town sleeps safe tonight."),
        line(11520, [3000]),
        line(11110, [2, 0, 160, 120, 0, 100, 100, 0, 100, 100, 100, 100, 0, 0], "TheEnd"),
        line(11120, [2, 0, 160, 120, 0, 100, 0, 0, 100, 100, 100, 100, 0, 0, 20, 1]),
        line(11610, [KEY_VARIABLE, 1, 0, 1, 1]),
        line(12510),
        line(0),
    ]
    p.event("Beacon", 10, 10, "", 5, layer=1, script=ending)
    p.events[-1]["pages"].append({"id": 2, "condition": {"flags": "01", "switchAId": lit},
                                  "charsetName": "", "charsetIndex": 34, "direction": "02", "pattern": 1,
                                  "moveType": "00", "layer": "01", "script": [line(0)]})
    p.event("Fishing boat", 9, 27, "Vehicles", 1, direction=0, layer=1)
    assert p.events[-1]["id"] == ship
    extra = {}
    return p.json("Beacon Point", extra)


def write(path, doc):
    with open(path, "w", encoding="utf-8") as out:
        out.write("{\n")
        members = list(doc.items())
        for i, (key, value) in enumerate(members):
            comma = "," if i + 1 < len(members) else ""
            if key in ("lowerLayer", "upperLayer"):
                rows = ",\n    ".join(json.dumps(row, separators=(",", ":")) for row in value)
                out.write(f'  "{key}": [\n    {rows}\n  ]{comma}\n')
            elif key == "events":
                items = ",\n    ".join(json.dumps(e, ensure_ascii=False) for e in value)
                out.write(f'  "{key}": [\n    {items}\n  ]{comma}\n')
            else:
                out.write(f"  {json.dumps(key)}: {json.dumps(value)}{comma}\n")
        out.write("}\n")


if __name__ == "__main__":
    folder = sys.argv[1] if len(sys.argv) > 1 else "demo"
    if sys.argv[2:] == ["headland"]:
        # Maps 1 and 2 were edited by hand after the plan wrote them.
        write(f"{folder}/Map0005.lmu.json", headland())
    else:
        write(f"{folder}/Map0001.lmu.json", town())
        write(f"{folder}/Map0002.lmu.json", skyreach())
