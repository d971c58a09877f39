#!/usr/bin/env python3
"""The game in a real window, played from outside as a player would: a virtual X display with no window
manager, the local back end beside it, and the desktop's own pointer and keyboard (xdotool: instant clicks
and key taps only). From the splash through level 1 won, its end panel, the online screen and back, the
store, the daily wheel and back, and F11 both ways; each step waits until the game reports the screen it
leads to (PENTASHOT_SCREEN_REPORT) and saves a screenshot.

    scripts/window_walkthrough.py [BUILD_DIR] [OUT_DIR]

Needs Xvfb, xdotool and ImageMagick's import. Exits 1 naming the step that did not reach its screen."""
import json
import os
import shutil
import socket
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
BUILD = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "build"))
OUT = os.path.abspath(sys.argv[2] if len(sys.argv) > 2 else os.path.join(BUILD, "window-walkthrough"))
MENU, LEVEL, STORE, ONLINE, DAILY = 1, 2, 5, 7, 8

started = []  # our own processes, stopped by pid at the end


def fail(step, why):
    print(f"window walkthrough: {step}: {why}", file=sys.stderr)
    sys.exit(1)


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def start(args, **kw):
    p = subprocess.Popen(args, **kw)
    started.append(p)
    return p


def stop_all():
    for p in reversed(started):
        if p.poll() is None:
            p.terminate()
            try:
                p.wait(5)
            except subprocess.TimeoutExpired:
                p.kill()


class Game:
    def __init__(self, env, report):
        self.env, self.report, self.window, self.shots = env, report, None, 0

    def read(self):
        try:
            with open(self.report) as f:
                return json.load(f)
        except (OSError, ValueError):
            return None

    def wait(self, step, done, seconds=20):
        end = time.time() + seconds
        while time.time() < end:
            r = self.read()
            if r is not None and done(r):
                return r
            time.sleep(0.1)
        fail(step, "did not reach its screen; last report: " + json.dumps(self.read())[:600])

    def frames_pass(self, since, frames, seconds=30):
        """Waits for the game to run `frames` frames past the report `since`: game time, not wall time, so a
        slow or busy machine gives a click as many frames to take effect as a fast one."""
        end = time.time() + seconds
        while time.time() < end:
            r = self.read()
            if r is not None and r["frame"] >= since["frame"] + frames:
                return r
            time.sleep(0.05)
        return self.read()

    def xdotool(self, *args):
        subprocess.run(["xdotool", *args], env=self.env, check=True)

    def click_at(self, point):
        self.xdotool("mousemove", "--window", self.window, str(point[0]), str(point[1]), "click", "1")
        time.sleep(0.15)  # a few frames: the next report shows what the click did

    def click(self, step, path, seconds=10):
        r = self.wait(step, lambda r: path in r["controls"], seconds)
        self.click_at(r["controls"][path])

    def key(self, name):
        self.xdotool("key", "--window", self.window, name)
        time.sleep(0.15)

    def shot(self, name):
        self.shots += 1
        path = os.path.join(OUT, f"{self.shots:02d}-{name}.png")
        subprocess.run(["import", "-window", "root", path], env=self.env, check=True)
        print("  " + os.path.relpath(path, OUT))


def scene(n):
    return lambda r: r["scene"] == n


def first_in_line(aimer, target, bricks, radius):
    """The brick a marble launched from `aimer` towards `target`'s centre meets first: each brick's box,
    grown by the marble's radius, against the line (window pixels); the nearest entry wins."""
    (ax, ay), (tx, ty) = aimer, target["at"]
    dx, dy = tx - ax, ty - ay
    best, best_t = target, 1.0
    for b in bricks:
        if b is target or "size" not in b:
            continue
        (cx, cy), (w, h) = b["at"], b["size"]
        enter, leave = 0.0, best_t
        for d, lo, hi, origin in ((dx, cx - w / 2 - radius, cx + w / 2 + radius, ax),
                                  (dy, cy - h / 2 - radius, cy + h / 2 + radius, ay)):
            if d == 0:
                if not lo <= origin <= hi:
                    enter, leave = 1, 0
                continue
            t0, t1 = sorted(((lo - origin) / d, (hi - origin) / d))
            enter, leave = max(enter, t0), min(leave, t1)
        if enter < leave and enter < best_t:
            best, best_t = b, enter
    return best


def choose_shot(r):
    """What a player picks from the screen: a brick that a marble can break, with nothing of another colour
    standing before it (a shot at a hidden brick breaks the one before it, when that one's colour is
    loaded). The selected colour first, so the wheel turns only when it has nothing to break; then the
    lowest such brick. Returns (colour, brick to aim at, brick it is expected to break) or None."""
    radius = r.get("marbleRadius", 0)
    shots = []
    for target in r["bricks"]:
        if "aim" not in target:
            continue
        hit = first_in_line(r["aimer"], target, r["bricks"], radius)
        if r["ammunition"][hit["colour"]] > 0:
            shots.append((hit["colour"] != r["colour"], -hit["at"][1], hit["colour"], target, hit))
    if not shots:
        # Every brick a loaded colour breaks hides behind others: a player shoots at one all the same, and
        # the volley's bounces may reach it.
        hidden = [t for t in r["bricks"] if "aim" in t and r["ammunition"][t["colour"]] > 0]
        shots = [(t["colour"] != r["colour"], -t["at"][1], t["colour"], t, t) for t in hidden]
    if not shots:
        return None
    return min(shots, key=lambda s: s[:3])[2:]


def play_level(game, log):
    """Plays level 1 to its win panel as a player would: looks where the bricks are, turns the wheel to a
    colour that one of them needs and shoots where nothing else stands in the way."""
    deadline = time.time() + 240
    while time.time() < deadline:
        r = game.read()
        if r is None:
            time.sleep(0.1)
            continue
        if any(p.startswith("Canvas/NextLevelPanel/") for p in r["controls"]):
            return r
        if any(p.startswith("Canvas/LoosingGamePanel/") or p.startswith("Canvas/GameOverPanel/")
               for p in r["controls"]):
            fail("level 1", "lost (shots in shots.log): " + json.dumps(r)[:800])
        if r["marbleState"] != 0 or not r["bricks"] or "aimer" not in r:
            time.sleep(0.2)
            continue
        shot = choose_shot(r)
        if shot is None:  # nothing loaded breaks a brick left: wait for the level's refill or its end
            time.sleep(0.2)
            continue
        colour, target, hit = shot
        if colour != r["colour"]:
            print(f"frame {r['frame']}: colour {r['colour']} to {colour}: wheel {r['wheel']}", file=log)
            game.click_at(r["wheel"])
            game.frames_pass(r, 60)  # the wheel comes to rest
            continue
        print(f"frame {r['frame']}: colour {colour} (ammunition {r['ammunition']}) from {r['aimer']}"
              f" at the brick at {target['at']}, breaking the one at {hit['at']}: click {target['aim']}", file=log, flush=True)
        game.click_at(target["aim"])
        game.frames_pass(r, 60)
    fail("level 1", "not won within four minutes (shots in shots.log)")


def main():
    for tool in ("Xvfb", "xdotool", "import"):
        if shutil.which(tool) is None:
            fail("set-up", f"needs {tool}")
    shutil.rmtree(OUT, ignore_errors=True)
    os.makedirs(OUT)
    work = tempfile.mkdtemp(prefix="pentashot-walkthrough-")
    read_end, write_end = os.pipe()
    start(["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1024x768x24", "-nolisten", "tcp"],
          pass_fds=(write_end,), stderr=subprocess.DEVNULL)
    os.close(write_end)
    display = ":" + os.read(read_end, 64).decode().strip()
    env = dict(os.environ, DISPLAY=display, SDL_VIDEODRIVER="x11", SDL_AUDIODRIVER="dummy")

    # The local back end, as scripts/play.sh starts it, on ports of its own.
    port, payout_port = free_port(), free_port()
    os.makedirs(os.path.join(work, "server"))
    os.makedirs(os.path.join(work, "payout"))
    quiet = dict(stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    start([os.path.join(BUILD, "pentashot-payout"), "--listen", "127.0.0.1", "--port", str(payout_port),
           "--data-dir", os.path.join(work, "payout")], **quiet)
    key_file = os.path.join(work, "payout", "payout-key")
    for _ in range(50):
        if os.path.exists(key_file) and os.path.getsize(key_file) > 0:
            break
        time.sleep(0.1)
    server_env = dict(os.environ, PENTASHOT_PAYOUT_KEY=open(key_file).read().strip())
    start([os.path.join(BUILD, "pentashot-server"), "--listen", "127.0.0.1", "--port", str(port),
           "--data-dir", os.path.join(work, "server"), "--payout", f"http://127.0.0.1:{payout_port}"],
          env=server_env, **quiet)
    for _ in range(50):
        try:
            socket.create_connection(("127.0.0.1", port), 0.2).close()
            break
        except OSError:
            time.sleep(0.1)

    report = os.path.join(work, "report.json")
    game_env = dict(env, PENTASHOT_SERVER_URL=f"http://127.0.0.1:{port}", PENTASHOT_SCREEN_REPORT=report)
    log = open(os.path.join(OUT, "game.log"), "w")
    start([os.path.join(BUILD, "pentashot"), "--data-dir", os.path.join(work, "data")], env=game_env,
          stdout=log, stderr=log)
    game = Game(env, report)
    game.wait("start", scene(0), 30)
    found = subprocess.run(["xdotool", "search", "--sync", "--name", "PentaShot"], env=env,
                           capture_output=True, text=True, timeout=20)
    game.window = found.stdout.split()[0]

    print(f"window walkthrough: screenshots in {OUT}")
    game.shot("splash")
    game.click("splash", "Canvas/TapToStart")
    game.wait("splash to menu", scene(MENU))
    time.sleep(1)
    game.shot("menu-guide")
    while True:  # the guide greets a new player
        r = game.read()
        skip = [p for p in r["controls"] if p.startswith("Canvas/NpcPanel/")]
        if not skip:
            break
        game.click_at(r["controls"].get("Canvas/NpcPanel/SkipButton") or r["controls"][skip[0]])
        time.sleep(0.3)

    game.key("F11")
    time.sleep(1)
    geometry = subprocess.run(["xdotool", "getwindowgeometry", game.window], env=env, capture_output=True,
                              text=True).stdout
    if "1024x768" not in geometry:
        fail("F11", "the window does not cover the display: " + geometry)
    game.shot("menu-fullscreen")
    game.key("F11")
    time.sleep(1)
    game.shot("menu-windowed")

    game.click("menu", "Canvas/Home/StartButton")
    level1 = "Canvas/LevelPanel/Map/Panel0/Viewport/Content/Level1"
    game.wait("map", lambda r: level1 in r["controls"])
    time.sleep(1)
    game.shot("map")
    game.click("map", level1)
    game.wait("map to level 1", scene(LEVEL))
    time.sleep(1.5)
    game.shot("level1-start")
    for _ in range(20):  # the guide of level 1, then the start panel
        r = game.read()
        guide = sorted(p for p in r["controls"] if p.startswith("Canvas/GuidePanel/"))
        if guide:
            game.click_at(r["controls"][guide[-1]])
            time.sleep(0.4)
            continue
        if "Canvas/StartPanel/StartButton" in r["controls"]:
            game.click_at(r["controls"]["Canvas/StartPanel/StartButton"])
            time.sleep(0.5)
            continue
        if r["marbleState"] == 0:
            break
        time.sleep(0.3)
    game.shot("level1-play")
    with open(os.path.join(OUT, "shots.log"), "w") as shots:
        play_level(game, shots)
    time.sleep(3)  # the count-up
    game.shot("level1-won")
    game.click("level end", "Canvas/NextLevelPanel/MenuButton")
    game.wait("level end to menu", scene(MENU))
    time.sleep(1)
    game.shot("menu-after-level")

    game.click("menu", "Canvas/Header/OnlineButton")
    game.wait("menu to online", scene(ONLINE))
    time.sleep(1.5)
    game.shot("online")
    game.click("online", "Canvas/BackButton")
    game.wait("online back to menu", scene(MENU))
    time.sleep(1)

    game.click("menu", "Canvas/Home/StoreButton")
    game.wait("menu to store", scene(STORE))
    time.sleep(1)
    game.shot("store")
    game.key("Escape")
    game.wait("store back to menu (Escape)", scene(MENU))
    time.sleep(1)

    game.click("menu", "Canvas/Header/Sats/WheelButton")
    game.wait("menu to the wheel", scene(DAILY))
    time.sleep(1.5)
    game.shot("wheel")
    spin = [p for p in game.read()["controls"] if "Spin" in p]
    if spin:
        game.click("wheel", spin[0])
        time.sleep(6)
        game.shot("wheel-spun")
    game.key("Escape")
    game.wait("wheel back to menu (Escape)", scene(MENU), 30)
    time.sleep(1)
    game.shot("menu-end")
    print(f"window walkthrough: {game.shots} screenshots, every step reached its screen")


if __name__ == "__main__":
    try:
        main()
    finally:
        stop_all()
