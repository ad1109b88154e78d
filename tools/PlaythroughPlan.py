#!/usr/bin/env python3
"""Writes tests/e2e/Playthrough.input: the demo played from the title to its
ending, headless, with a fixed seed.

An input script cannot look at the screen, so this planner plays the game
the way a tester would and writes down what it pressed: it runs the headless
player up to the current frame, reads the state dump (scene, map, position,
message, party), decides the next presses from it, and goes on. Re-run it
after the demo changes:

    python3 tools/PlaythroughPlan.py build/<dir>/vandrel build/<dir>/demo \
        tests/e2e/Playthrough.input

Each run replays the script from frame 0, so a dump is always the state the
finished script will reach at that frame.
"""
import hashlib
import json
import glob
import os
import shutil
import subprocess
import sys
import tempfile

SEED = 7
STEP_FRAMES = 8          # a walking step at speed 4
FIELD, MENU, BATTLE, SHOP, NAME, SAVE, TITLE, GAMEOVER = 0, 1, 2, 3, 4, 5, 6, 7
DIRECTIONS = {"up": (0, -1), "down": (0, 1), "left": (-1, 0), "right": (1, 0)}


class PlanError(Exception):
    pass


class Plan:
    def __init__(self, player, game):
        self.player, self.game = player, game
        self.lines = []
        self.frame = 0
        self.milestones = []
        self.work = tempfile.mkdtemp(prefix="plan-")
        # The game writes its saves into its folder: each run starts from a
        # copy without them, as the test does.
        self.game = os.path.join(self.work, "game")
        shutil.copytree(game, self.game)

    # --- the script -------------------------------------------------------
    def note(self, text):
        self.lines.append(f"# {text}")

    def tap(self, name, wait=10, why=""):
        self.lines.append(f"{self.frame} tap {name}" + (f"    # {why}" if why else ""))
        self.frame += wait

    def hold(self, name, count, wait=None, why=""):
        self.lines.append(f"{self.frame} hold {name} {count}" + (f"    # {why}" if why else ""))
        self.frame += count if wait is None else wait

    def idle(self, frames):
        self.frame += frames

    def script_text(self):
        return "\n".join(self.lines) + "\n"

    # --- looking at the game ---------------------------------------------
    def fresh_game(self):
        for save in glob.glob(os.path.join(self.game, "Save*.lsd")):
            os.remove(save)
        return self.game

    def state(self, frame=None):
        frame = self.frame if frame is None else frame
        # A script's lines are never taken back, so the state of a frame
        # depends only on the script up to it; PLAN_CACHE keeps states
        # between runs of the planner while the game does not change.
        text = self.script_text()
        key = hashlib.sha1(f"{frame}\n{text}".encode()).hexdigest()
        cached = os.path.join(os.environ["PLAN_CACHE"], key) if os.environ.get("PLAN_CACHE") else None
        if cached and os.path.exists(cached):
            with open(cached) as saved:
                return json.load(saved)
        script = os.path.join(self.work, "plan.input")
        dump = os.path.join(self.work, "state.json")
        with open(script, "w") as out:
            out.write(text)
        result = subprocess.run(
            [self.player, "--headless", "--game", self.fresh_game(), "--seed", str(SEED),
             "--frames", str(max(frame, 1)), "--input", script, "--dump-state", dump],
            capture_output=True, text=True, timeout=600)
        if result.returncode != 0:
            raise PlanError(f"player failed at frame {frame}: {result.stderr}")
        with open(dump) as dumped:
            state = json.load(dumped)
        if cached:
            with open(cached, "w") as saved:
                json.dump(state, saved)
        return state

    def screenshot(self, frame, path):
        script = os.path.join(self.work, "plan.input")
        with open(script, "w") as out:
            out.write(self.script_text())
        subprocess.run(
            [self.player, "--headless", "--game", self.fresh_game(), "--seed", str(SEED),
             "--frames", str(frame + 1), "--input", script, "--screenshot", f"{frame}:{path}"],
            check=True, capture_output=True, timeout=600)

    def wait_until(self, test, step=10, limit=3000, what="a condition"):
        start = self.frame
        while True:
            state = self.state()
            if test(state):
                return state
            if self.frame - start > limit:
                raise PlanError(f"waited {limit} frames from {start} for {what}: {state}")
            self.frame += step

    def milestone(self, name):
        """Records the state at this frame for the test to check."""
        self.milestones.append((name, self.frame, self.state()))
        self.lines.append(f"# milestone {name} at frame {self.frame}")

    # --- playing -----------------------------------------------------------
    def dismiss_messages(self, limit=40):
        for _ in range(limit):
            state = self.state()
            if state["scene"] != FIELD or not state["message"]:
                return state
            self.tap("decision", 24, why=state["message"][0][:40])
        raise PlanError("a message never went away")

    def fight(self):
        """Fights the battle that is on: Fight, Attack, first target, on
        through the messages, with Shift shortening every pause."""
        self.note("a battle: Fight and Attack, Shift held to shorten the pauses")
        # Looked at every five presses, so that few presses meant for the
        # battle are left over for the map once it has ended.
        for _ in range(300):
            state = self.state()
            if state["scene"] == GAMEOVER:
                raise PlanError(f"the party fell at frame {self.frame}")
            if state["scene"] != BATTLE:
                self.idle(40)   # the map fades back in before it takes keys
                return self.dismiss_messages()
            self.hold("shift", 40, wait=0)
            for _ in range(5):
                self.tap("decision", 8)
        raise PlanError("a battle never ended")

    def settle(self):
        """Waits for a step, a transfer or a battle's start to finish, then
        fights any battle that began."""
        self.idle(4)
        # A battle met on the last step fades the map out first and opens
        # only after; looking ahead with no more presses shows whether one
        # is coming without spending the frames when none is.
        if self.state(self.frame + 90)["scene"] == BATTLE:
            self.frame += 90
            return self.fight()
        return self.state()

    def walk(self, direction, tiles, why=""):
        """Walks tiles steps, one at a time, fighting what it meets and
        retrying a step that a townsperson blocked."""
        dx, dy = DIRECTIONS[direction]
        state = self.state()
        target = (state["partyX"] + dx * tiles, state["partyY"] + dy * tiles)
        map_id = state["mapId"]
        tries = 0
        while True:
            state = self.state()
            if state["mapId"] != map_id:
                return state
            here = (state["partyX"], state["partyY"])
            if here == target:
                return state
            left = abs(target[0] - here[0]) + abs(target[1] - here[1])
            self.hold(direction, STEP_FRAMES * left, why=why)
            why = ""
            state = self.settle()
            if state["mapId"] == map_id and (state["partyX"], state["partyY"]) == here:
                tries += 1
                if tries > 6:
                    raise PlanError(f"cannot walk {direction} from {here} on map {map_id}")
                self.idle(30)

    def go(self, *legs):
        """Walks to each given column ("x", N) or row ("y", N) in turn."""
        for axis, value in legs:
            state = self.state()
            here = state["partyX"] if axis == "x" else state["partyY"]
            if value == here:
                continue
            if axis == "x":
                self.walk("right" if value > here else "left", abs(value - here))
            else:
                self.walk("down" if value > here else "up", abs(value - here))

    def route(self, *legs):
        for direction, tiles in legs:
            self.walk(direction, tiles)

    def face(self, direction):
        self.hold(direction, 1, wait=10)

    def expect(self, test, what):
        state = self.state()
        if not test(state):
            raise PlanError(f"expected {what} at frame {self.frame}: {state}")
        return state


def play(plan):
    p = plan
    p.note("The demo from the title to its ending (seed 7).")
    p.frame = 370
    p.tap("decision", why="New Game")
    p.wait_until(lambda s: s["message"], what="the opening")
    p.dismiss_messages()
    p.wait_until(lambda s: s["scene"] == NAME, what="name input")
    p.tap("up", why="name input: to the bottom row")
    p.tap("left", why="to Done")
    p.tap("decision", 40, why="Done: the hero keeps her name")
    p.expect(lambda s: s["scene"] == FIELD and 3 in s["switches"], "the town after the opening")
    p.milestone("town")
    p.note("to the swamp's far corner, where the hollow opens")
    p.route(("down", 2), ("right", 7), ("down", 2), ("right", 11), ("down", 3), ("right", 1))
    p.dismiss_messages()
    p.wait_until(lambda s: s["mapId"] == 4, what="Mire Hollow")
    p.idle(30)
    p.milestone("hollow")
    p.note("back and forth in the hollow until both are level 3 with the gold for the spear and the buckler")
    for _ in range(40):
        state = p.state()
        if min(m["level"] for m in state["party"]) >= 3 and state["gold"] >= 150:
            break
        p.walk("left", 3)
        p.walk("right", 3)
    p.milestone("grown")
    p.note("up the stairs and back to town, to the shop")
    p.go(("x", 10), ("y", 13))
    p.wait_until(lambda s: s["mapId"] == 1, what="the town")
    p.idle(30)
    state = p.state()
    p.note(f"in town at {state['partyX']}, {state['partyY']}")
    p.go(("y", 10), ("x", 17), ("y", 8), ("x", 9), ("y", 6))
    p.face("up")
    p.tap("decision", 60, why="the shopkeeper")
    p.wait_until(lambda s: s["scene"] == SHOP, what="the shop")
    p.idle(30)
    p.tap("decision", 30, why="Buy")
    for _ in range(3):
        p.tap("down")
    p.tap("decision", 30, why="the Oak Buckler: how many")
    p.tap("decision", 50, why="one, for 40 G")
    p.tap("down")
    p.tap("decision", 30, why="the Boar Spear: how many")
    p.milestone("spear")
    p.tap("decision", 50, why="one, for 90 G")
    p.tap("cancel", 30, why="back to Buy, Sell, Leave")
    p.tap("down")
    p.tap("down")
    p.tap("decision", 40, why="Leave")
    p.wait_until(lambda s: s["scene"] == FIELD, what="the town after the shop")
    p.expect(lambda s: s["message"] == ["Thank you kindly!"], "the shopkeeper's thanks")
    p.dismiss_messages()
    p.milestone("bought")
    p.note("the menu: the buckler on Maren, the spear on Tobin")
    p.tap("cancel", 30, why="the menu")
    p.tap("down")
    p.tap("down")
    p.tap("decision", 30, why="Equip: choose whose")
    p.tap("decision", 30, why="Maren's slots")
    p.tap("down", why="the shield slot")
    p.tap("decision", 30, why="what fits it: the Oak Buckler first")
    p.tap("decision", 30, why="on Maren")
    p.tap("cancel", 30, why="back to the commands, on Equip")
    p.tap("decision", 30, why="Equip: choose whose")
    p.tap("down", why="Tobin")
    p.tap("decision", 30, why="Tobin's slots")
    p.tap("decision", 30, why="the weapon slot: the Boar Spear")
    p.tap("decision", 30, why="on Tobin")
    p.tap("cancel", 30, why="back to the commands")
    p.tap("cancel", 40, why="back to the town")
    p.expect(lambda s: s["scene"] == FIELD and not any(i["id"] in (4, 5) for i in s["items"]),
             "the buckler and the spear worn, not in the bag")
    p.milestone("equipped")
    p.note("a night at the inn")
    p.go(("x", 7), ("y", 5), ("x", 5))
    p.face("left")
    p.tap("decision", 60, why="the innkeeper: a bed for 10 G")
    p.wait_until(lambda s: any("Stay" in line for line in s["message"]) or s["scene"] != FIELD,
                 what="the inn's choice")
    p.tap("decision", 30, why="Stay")
    p.wait_until(lambda s: s["message"] == ["Sleep well, traveller!"], what="the night to pass")
    p.dismiss_messages()
    p.milestone("rested")
    p.note("the save lantern on the plaza")
    p.go(("x", 7), ("y", 6), ("x", 9), ("y", 8), ("x", 17), ("y", 11), ("x", 16))
    p.face("left")
    p.tap("decision", 60, why="the lantern")
    p.wait_until(lambda s: any(line.strip().endswith("Yes") for line in s["message"]), what="the lantern's question")
    p.tap("decision", 40, why="Yes")
    p.wait_until(lambda s: s["scene"] == SAVE, what="the save screen")
    p.idle(30)
    p.tap("decision", 60, why="slot 1")
    p.wait_until(lambda s: s["scene"] == FIELD, what="the town after saving")
    p.idle(30)
    p.dismiss_messages()
    p.milestone("saved")
    p.note("back to the hollow and up to the Bog Warden")
    p.go(("x", 17), ("y", 10), ("x", 28), ("y", 13), ("x", 29))
    p.dismiss_messages()
    p.wait_until(lambda s: s["mapId"] == 4, what="Mire Hollow")
    p.idle(30)
    p.go(("x", 10), ("y", 4))
    p.face("up")
    p.tap("decision", 60, why="the Warden")
    for _ in range(10):
        state = p.state()
        if state["scene"] == BATTLE or not state["message"]:
            break
        p.tap("decision", 40, why="the Warden stirs")
    p.wait_until(lambda s: s["scene"] == BATTLE, what="the boss battle")
    p.milestone("boss")
    p.fight()
    p.wait_until(lambda s: 4 in s["switches"], what="the Warden to sink back")
    p.milestone("victory")
    p.note("down the stairs, through the town to the headland path")
    p.go(("y", 13))
    p.wait_until(lambda s: s["mapId"] == 1, what="the town")
    p.idle(30)
    p.go(("y", 10), ("x", 29))
    p.dismiss_messages()
    p.wait_until(lambda s: s["mapId"] == 5, what="Beacon Point")
    p.milestone("beacon point")
    p.note("night, rain, the beacon, the boat home and the end")
    p.wait_until(lambda s: s["message"], what="the nightfall's line")
    p.milestone("night")
    p.dismiss_messages()
    p.go(("y", 9))
    p.face("down")
    p.tap("decision", 40, why="the beacon")
    quiet = 0
    for _ in range(200):
        state = p.state()
        if state["scene"] == TITLE:
            break
        if state["message"]:
            quiet = 0
            if not any(m[0] == "storm" for m in p.milestones) and "strike" in " ".join(state["message"]):
                p.milestone("storm")
            p.tap("decision", 40, why=state["message"][0][:40])
        else:
            quiet += 1
            p.idle(20)
            if quiet > 10 and state["screen"]["pictures"]:
                p.milestone("the end")
                p.tap("decision", 40, why="the key The End waits for")
                quiet = 0
    p.wait_until(lambda s: s["scene"] == TITLE, what="the title again")
    p.idle(60)
    p.milestone("title")


def main():
    player, game, output = sys.argv[1:4]
    plan = Plan(os.path.abspath(player), os.path.abspath(game))
    try:
        play(plan)
    finally:
        with open(output, "w") as out:
            out.write(plan.script_text())
        with open(os.path.join(plan.work, "milestones.json"), "w") as out:
            json.dump([{"name": n, "frame": f, "state": s} for n, f, s in plan.milestones], out, indent=1)
    print(f"{plan.frame} frames; states at the milestones: {plan.work}/milestones.json")


if __name__ == "__main__":
    main()
