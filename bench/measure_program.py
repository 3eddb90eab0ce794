#!/usr/bin/env python3
"""Runs the program (a build with VOSTRELIN_BENCH) and the bare SDL2 baseline one at a time on a
private Xvfb display and measures, for each screen of the collection: the program's CPU and the
display server's over the same interval, frame pacing (median, p99 and worst frame), memory, and the
time from starting the process to its first presented frame. Each program writes its frame times to
VOSTRELIN_FRAME_LOG.

usage: measure_program.py <vostrelin> <bare_sdl> <rounds> <seconds per screen> <json out> [screen ...]

Every round runs the baseline, then each screen in turn (a fresh program each time), then the
baseline again, so that a busy moment of the machine falls on both; a screen's ratio is its CPU over
the mean of its round's two baseline runs. Before measuring, a run checks from a screenshot that the
program shows the screen it is meant to (and again afterwards: a run whose screen changed, such as a
Snake that hit an obstacle, is run again). WARM_UP_SECONDS (default 1) sets the time between
reaching a screen and measuring it.

With REALTIME_PRIORITY=<1..99> (root), the program, the baseline and the display server run under
the real-time FIFO policy at that priority, out of reach of the machine's other load: a run so shows
what pacing the program itself can keep, where an ordinary run shows what a busy machine leaves it.

With PROGRAM_RUNNER set (the Windows program: PROGRAM_RUNNER=/usr/lib/wine/wine64 and WINEPREFIX),
the program is started through it, and the Wine server of that prefix is measured too, as a second
server beside the display server ("wineserver_cpu_percent"). The baseline runs as it is.

With PERF_RECORD_DIR set, `perf record -g` samples the program and the display server over each
screen's measured interval into <dir>/<screen>.data (read it with `perf report -i`); perf's own work
then weighs on the figures of that run, so profile in a run of its own.
"""
import ctypes
import ctypes.util
import json
import os
import signal
import statistics
import subprocess
import sys
import tempfile
import time

TITLE = "Vostrelin Game Collection I"
BASELINE_TITLE = "bare SDL baseline"
WARM_UP = float(os.environ.get("WARM_UP_SECONDS", "1"))
PROFILE_DIR = os.environ.get("PERF_RECORD_DIR")
REALTIME = os.environ.get("REALTIME_PRIORITY")
RUNNER = os.environ.get("PROGRAM_RUNNER")
TICKS = os.sysconf("SC_CLK_TCK")


class Screen:
    """How to reach a screen from the menu and keep it going while it is measured.

    enter: keys tapped in turn from the menu; shows: what the screen must look like (see
    `classify`) before and after the measured interval; reach_timeout: how long it may take to get
    there (the game-over screen waits for the snake to hit something); play: keys tapped in turn
    from the start of the warm-up, the first at once and then one every `period` seconds, each
    `lead` seconds early; plan: given a screenshot of the screen reached, returns the play keys (or
    None when that screen cannot be played so: the run is then tried again); hold: a key held down
    from the start of the warm-up to the end.
    """

    def __init__(self, enter, shows, reach_timeout=5.0, play=(), period=0.0, lead=0.0, plan=None, hold=None):
        self.enter = enter
        self.shows = shows
        self.reach_timeout = reach_timeout
        self.play = list(play)
        self.period = period
        self.lead = lead
        self.plan = plan
        self.hold = hold


def snake_loop(shot):
    """Arrow keys that take the snake round a square of three cells a side from its start cell
    (16, 16), the first square of the four around it that has no wall: one key every 0.45 s, three
    steps at the starting pace, keeps it going round the same cells."""
    view = canvas_reader(shot)
    for keys, dx, dy in ((["Right", "Down", "Left", "Up"], 1, 1), (["Right", "Up", "Left", "Down"], 1, -1),
                         (["Left", "Down", "Right", "Up"], -1, 1), (["Left", "Up", "Right", "Down"], -1, -1)):
        cells = [(16 + dx * i, 16 + dy * j) for i in range(4) for j in range(4)]
        if not any(near(view(16 * x + 8, 16 * y + 8), DARKGRAY, 12) for x, y in cells if (x, y) != (16, 16)):
            return keys
    return None


SCREENS = {
    "menu": Screen([], "menu"),
    "snake-ready": Screen(["Return"], "snake"),
    "pause": Screen(["Down", "Down", "Return", "p"], "pause"),
    "game-over": Screen(["Return", "Right"], "game-over", reach_timeout=15.0),
    "bricks-aiming": Screen(["Up", "Return"], "bricks"),
    # Turns half a step (0.075 s) before each third step falls due, so that every side is three cells.
    "snake-gliding": Screen(["Return"], "snake", plan=snake_loop, period=0.45, lead=0.075),
    "tetromino-soft-drop": Screen(["Down", "Return", "space"], "tetromino", hold="Down"),
    "bricks-flight": Screen(["Up", "Return", "space"], "bricks", play=["space"], period=2.0),
}
STILL = ("menu", "snake-ready", "pause", "game-over", "bricks-aiming")
PLAY = ("snake-gliding", "tetromino-soft-drop", "bricks-flight")


# ---- Screenshots through Xlib (ctypes), to check which screen the program shows.

class XImage(ctypes.Structure):
    _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int),
                ("format", ctypes.c_int), ("data", ctypes.POINTER(ctypes.c_ubyte)), ("byte_order", ctypes.c_int),
                ("bitmap_unit", ctypes.c_int), ("bitmap_bit_order", ctypes.c_int), ("bitmap_pad", ctypes.c_int),
                ("depth", ctypes.c_int), ("bytes_per_line", ctypes.c_int), ("bits_per_pixel", ctypes.c_int)]


class WindowAttributes(ctypes.Structure):
    _fields_ = [("x", ctypes.c_int), ("y", ctypes.c_int), ("width", ctypes.c_int), ("height", ctypes.c_int),
                ("rest", ctypes.c_byte * 256)]


class X11:
    ERROR_HANDLER = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.c_void_p)

    def __init__(self, display):
        self.lib = ctypes.CDLL(ctypes.util.find_library("X11"))
        self.lib.XOpenDisplay.restype = ctypes.c_void_p
        self.lib.XOpenDisplay.argtypes = [ctypes.c_char_p]
        self.lib.XGetImage.restype = ctypes.POINTER(XImage)
        self.lib.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint,
                                       ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
        self.lib.XGetWindowAttributes.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(WindowAttributes)]
        self.lib.XFree.argtypes = [ctypes.c_void_p]
        self.lib.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
        # A window that went away between two requests must not end this script (Xlib's default).
        self.ignore = X11.ERROR_HANDLER(lambda display, event: 0)
        self.lib.XSetErrorHandler(self.ignore)
        self.display = self.lib.XOpenDisplay(display.encode())
        if not self.display:
            raise RuntimeError(f"cannot open display {display}")

    def screenshot(self, window):
        """(width, height, bytes, stride) of the window's pixels as 32-bit BGRX, or None."""
        attributes = WindowAttributes()
        if not self.lib.XGetWindowAttributes(self.display, window, ctypes.byref(attributes)):
            return None
        image = self.lib.XGetImage(self.display, window, 0, 0, attributes.width, attributes.height, 0xFFFFFFFF, 2)
        if not image:
            return None
        try:
            i = image.contents
            if i.bits_per_pixel != 32:
                return None
            data = ctypes.string_at(i.data, i.bytes_per_line * i.height)
            return i.width, i.height, data, i.bytes_per_line
        finally:
            self.lib.XFree(ctypes.cast(image.contents.data, ctypes.c_void_p))
            self.lib.XFree(ctypes.cast(image, ctypes.c_void_p))


class ClientMessage(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                ("format", ctypes.c_int), ("data", ctypes.c_long * 5), ("pad", ctypes.c_long * 12)]


def request_close(x11, window):
    """Asks a window to close as a window manager's close button does (WM_DELETE_WINDOW)."""
    lib = x11.lib
    lib.XInternAtom.restype = ctypes.c_ulong
    lib.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    lib.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long, ctypes.c_void_p]
    event = ClientMessage(type=33, window=window, format=32,  # 33: ClientMessage
                          message_type=lib.XInternAtom(x11.display, b"WM_PROTOCOLS", 0))
    event.data[0] = lib.XInternAtom(x11.display, b"WM_DELETE_WINDOW", 0)
    lib.XSendEvent(x11.display, window, 0, 0, ctypes.byref(event))
    lib.XSync(x11.display, 0)


def save_ppm(shot, name):
    """Keeps a screenshot in the temporary folder; returns its path."""
    path = os.path.join(tempfile.gettempdir(), name)
    if shot is not None:
        width, height, data, stride = shot
        with open(path, "wb") as f:
            f.write(b"P6\n%d %d\n255\n" % (width, height))
            for y in range(height):
                row = data[y * stride:y * stride + width * 4]
                f.write(bytes(b for i in range(0, len(row), 4) for b in (row[i + 2], row[i + 1], row[i])))
    return path


def tinted(r, g, b):
    return (r * 245 // 255, g * 245 // 255, b * 245 // 255)


WHITE, DARKGRAY, PURPLE, BLACK = tinted(245, 245, 245), tinted(80, 80, 80), tinted(112, 31, 126), (0, 0, 0)


def near(c, expected, tolerance=8):
    return all(abs(a - b) <= tolerance for a, b in zip(c, expected))


def canvas_reader(shot):
    """A function giving the window's (r, g, b) at a canvas pixel, wherever the letterbox puts it."""
    width, height, data, stride = shot
    scale = min(width / 512, height / 544)
    x0, y0 = (width - 512 * scale) / 2, (height - 544 * scale) / 2

    def at(x, y):
        wx, wy = int(x0 + (x + 0.5) * scale), int(y0 + (y + 0.5) * scale)
        o = wy * stride + wx * 4
        return data[o + 2], data[o + 1], data[o]
    return at


def classify(shot):
    """What the window shows: menu, pause, game-over, snake, tetromino, bricks, pills or other."""
    if shot is None:
        return "none"
    at = canvas_reader(shot)

    def samples(colour):
        return sum(near(at(16 + 32 * i, 16 + 32 * j), colour) for i in range(16) for j in range(16))

    def count(x_from, y_from, x_to, y_to, colour, tolerance=8):
        return sum(near(at(x, y), colour, tolerance) for y in range(y_from, y_to, 2) for x in range(x_from, x_to, 2))

    white, gray = samples(WHITE), samples(DARKGRAY)
    corners = [at(4, 4), at(507, 4), at(4, 507), at(507, 507)]
    if gray > 230:
        return "pause"
    if 100 < gray <= 230 and (near(at(200, 100), WHITE) or near(at(200, 100), PURPLE)):
        return "tetromino"
    if all(near(c, DARKGRAY) for c in corners) and white > 150:
        return "snake"
    if near(at(8, 8), BLACK) and near(at(504, 64), BLACK) and near(at(8, 300), WHITE):
        return "bricks"
    if all(near(c, WHITE) for c in corners):
        if count(0, 128, 512, 256, PURPLE, 14) > 30:
            return "menu"
        if count(0, 154, 512, 186, BLACK, 30) > 60:
            return "game-over"
        if white == 256:
            return "pills"
    return "other"


# ---- /proc

def cpu_seconds(pid):
    """On-CPU time of all the process's threads: schedstat's nanoseconds, else stat's ticks."""
    total = 0
    try:
        for task in os.listdir(f"/proc/{pid}/task"):
            with open(f"/proc/{pid}/task/{task}/schedstat") as f:
                total += int(f.read().split()[0])
        return total / 1e9
    except (OSError, ValueError, IndexError):
        with open(f"/proc/{pid}/stat") as f:
            fields = f.read().rsplit(")", 1)[1].split()
        return (int(fields[11]) + int(fields[12])) / TICKS  # utime, stime


def wine_server_pid():
    """The Wine server of this run's WINEPREFIX, or None."""
    prefix = os.environ.get("WINEPREFIX")
    for pid in filter(str.isdigit, os.listdir("/proc")):
        try:
            with open(f"/proc/{pid}/comm") as f:
                if not f.read().startswith("wineserver"):
                    continue
            with open(f"/proc/{pid}/environ", "rb") as f:
                if f"WINEPREFIX={prefix}".encode() in f.read().split(b"\0"):
                    return int(pid)
        except OSError:
            continue
    return None


def memory_kib(pid):
    values = {}
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            key, _, rest = line.partition(":")
            if key in ("VmRSS", "VmHWM"):
                values[key] = int(rest.split()[0])
    return values


class Session:
    def __init__(self, display, xvfb_pid):
        self.display = display
        self.xvfb_pid = xvfb_pid
        self.x11 = X11(display)

    def xdotool(self, *args, timeout=10):
        return subprocess.run(["xdotool", *args], env={**os.environ, "DISPLAY": self.display}, capture_output=True,
                              text=True, timeout=timeout).stdout

    def shows(self, window):
        return classify(self.x11.screenshot(window))

    def wait_until_shows(self, window, expected, timeout):
        deadline = time.monotonic() + timeout
        seen = "none"
        while time.monotonic() < deadline:
            seen = self.shows(window)
            if seen == expected:
                return seen
            time.sleep(0.05)
        return seen

    def run_once(self, command, title, screen_name, seconds):
        screen = SCREENS[screen_name]
        baseline = title == BASELINE_TITLE
        with tempfile.NamedTemporaryFile(prefix="frames-", suffix=".log", delete=False) as log:
            log_path = log.name
        env = {**os.environ, "DISPLAY": self.display, "VOSTRELIN_FRAME_LOG": log_path}
        started = time.monotonic_ns()
        chrt = ["chrt", "-f", REALTIME] if REALTIME else []
        runner = [RUNNER] if RUNNER and not baseline else []
        process = subprocess.Popen([*chrt, *runner, command], env=env, stdout=subprocess.DEVNULL,
                                   stderr=subprocess.DEVNULL)
        wine_server = wine_server_pid() if runner else None
        held = None
        measured = False
        window_id = None
        try:
            window = ""
            deadline = time.monotonic() + 60
            while not window and time.monotonic() < deadline and process.poll() is None:
                window = self.xdotool("search", "--name", title).split("\n")[0]
                time.sleep(0.05)
            if not window:
                raise RuntimeError(f"{command}: no window")
            window_id = int(window)
            self.xdotool("windowfocus", "--sync", window)
            if not baseline:
                # The first frame is up once the menu shows.
                if self.wait_until_shows(window_id, "menu", 20) != "menu":
                    raise RuntimeError("the menu did not show")
                for key in screen.enter:
                    self.xdotool("key", key)
                    time.sleep(0.15)
                seen = self.wait_until_shows(window_id, screen.shows, screen.reach_timeout)
                if seen != screen.shows:
                    raise RuntimeError(f"shows {seen}, not {screen.shows}")
            play = [] if baseline else screen.play
            if screen.plan and not baseline:
                play = screen.plan(self.x11.screenshot(window_id))
                if play is None:
                    raise RuntimeError("no way to play this screen")
            if screen.hold and not baseline:
                self.xdotool("keydown", screen.hold)
                held = screen.hold
            # Keys go out on a fixed schedule from here; the measured interval starts after the warm-up.
            start = time.monotonic()
            profiler = None
            measure_start = None
            next_key = 0
            while True:
                elapsed = time.monotonic() - start
                if measure_start is None and elapsed >= WARM_UP:
                    if PROFILE_DIR and not baseline:
                        profiler = subprocess.Popen(
                            ["perf", "record", "-g", "-F", "4999", "-o", f"{PROFILE_DIR}/{screen_name}.data", "-p",
                             f"{process.pid},{self.xvfb_pid}", "--", "sleep", str(seconds)],
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
                    cpu_start = cpu_seconds(process.pid)
                    server_start = cpu_seconds(self.xvfb_pid)
                    wine_start = cpu_seconds(wine_server) if wine_server else 0
                    measure_start = time.monotonic_ns()
                if elapsed >= WARM_UP + seconds:
                    break
                key_due = next_key * screen.period - (screen.lead if next_key > 0 else 0)
                if play and elapsed >= key_due:
                    self.xdotool("key", play[next_key % len(play)])
                    next_key += 1
                    continue
                wake = [WARM_UP + seconds] + ([] if measure_start else [WARM_UP]) + ([key_due] if play else [])
                time.sleep(max(0.0, min(wake) - elapsed))
            measure_end = time.monotonic_ns()
            cpu = cpu_seconds(process.pid) - cpu_start
            server = cpu_seconds(self.xvfb_pid) - server_start
            wine = cpu_seconds(wine_server) - wine_start if wine_server else 0
            memory = memory_kib(process.pid)
            if profiler:
                profiler.wait(timeout=60)
            if held:
                self.xdotool("keyup", held)
                held = None
            if not baseline:
                shot = self.x11.screenshot(window_id)
                seen = classify(shot)
                if seen != screen.shows:
                    kept = save_ppm(shot, f"measure-{screen_name}-ended-{seen}.ppm")
                    raise RuntimeError(f"showed {seen} at the end, not {screen.shows} (picture: {kept})")
            measured = True
        finally:
            if held:
                self.xdotool("keyup", held)
            # Wine ends a program on SIGTERM without letting it close its window, which is when the
            # frame log is written: the Windows program is asked to close as a user would.
            if runner and window_id is not None:
                request_close(self.x11, window_id)
                try:
                    process.wait(timeout=20)
                except subprocess.TimeoutExpired:
                    pass
            if process.poll() is None:
                process.send_signal(signal.SIGTERM)
            process.wait(timeout=20)
            if not measured:
                os.unlink(log_path)
        present = 0
        ends = []
        with open(log_path) as f:
            for line in f:
                kind, value = line.split()
                if kind == "present":
                    present = int(value)
                else:
                    ends.append(int(value))
        os.unlink(log_path)
        inside = [t for t in ends if measure_start <= t <= measure_end]
        frames = sorted((b - a) / 1e6 for a, b in zip(inside, inside[1:]))
        if not frames:
            raise RuntimeError("no frames logged")
        interval = (measure_end - measure_start) / 1e9
        extra = {"wineserver_cpu_percent": 100 * wine / interval} if runner else {}
        return {**extra,
            "cpu_percent": 100 * cpu / interval,
            "server_cpu_percent": 100 * server / interval,
            "frame_median_ms": statistics.median(frames),
            "frame_p99_ms": frames[min(len(frames) - 1, int(0.99 * len(frames)))],
            "frame_worst_ms": frames[-1],
            "frames": len(frames),
            "startup_ms": (present - started) / 1e6,
            "rss_mib": memory["VmRSS"] / 1024,
            "peak_rss_mib": memory["VmHWM"] / 1024,
        }


def load_average():
    with open("/proc/loadavg") as f:
        return float(f.read().split()[0])


def main():
    if len(sys.argv) < 6:
        sys.exit(__doc__)
    program, bare, rounds, seconds, out = sys.argv[1], sys.argv[2], int(sys.argv[3]), float(sys.argv[4]), sys.argv[5]
    screens = sys.argv[6:] or list(SCREENS)
    for name in screens:
        if name not in SCREENS:
            sys.exit(f"unknown screen {name}; the screens are: {' '.join(SCREENS)}")
    # Xvfb picks a free display itself and reports it once it accepts connections, so that no other
    # X server on the machine is taken for ours and no run starts before the server is up.
    ready_read, ready_write = os.pipe()
    xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(ready_write), "-screen", "0", "1280x1024x24", "-nolisten",
                             "tcp"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, pass_fds=(ready_write,))
    os.close(ready_write)
    if REALTIME:
        subprocess.run(["chrt", "-f", "-p", REALTIME, str(xvfb.pid)], check=True)
    with os.fdopen(ready_read) as ready:
        display = ":" + ready.readline().strip()
    runs = {}
    loads = [load_average()]
    try:
        session = Session(display, xvfb.pid)

        def measure(name, command, title, screen):
            for attempt in range(5):
                try:
                    result = session.run_once(command, title, screen, seconds)
                    break
                except (RuntimeError, subprocess.TimeoutExpired) as error:
                    # A loaded machine may miss a window, and a Snake may meet an obstacle: try again.
                    print(f"round {round_index + 1} {name}: {error}, once more", file=sys.stderr, flush=True)
            else:
                raise RuntimeError(f"{name}: five failed runs")
            print(f"round {round_index + 1} {name}: " + ", ".join(f"{k} {v:.3f}" for k, v in result.items()),
                  file=sys.stderr, flush=True)
            return result

        for round_index in range(rounds):
            before = measure("baseline", bare, BASELINE_TITLE, "menu")
            results = {screen: measure(screen, program, TITLE, screen) for screen in screens}
            after = measure("baseline", bare, BASELINE_TITLE, "menu")
            baseline_cpu = (before["cpu_percent"] + after["cpu_percent"]) / 2
            runs.setdefault("baseline", []).extend([before, after])
            for screen, result in results.items():
                result["x_baseline"] = result["cpu_percent"] / baseline_cpu
                runs.setdefault(screen, []).append(result)
            loads.append(load_average())
    finally:
        xvfb.terminate()
        xvfb.wait()
    summary = {}
    for name, results in runs.items():
        summary[name] = {key: statistics.median(r[key] for r in results) for key in results[0]}
        summary[name]["frame_worst_ms"] = max(r["frame_worst_ms"] for r in results)
    summary["baseline"]["x_baseline"] = 1.0
    with open(out, "w") as f:
        json.dump({"rounds": rounds, "seconds": seconds, "warm_up": WARM_UP, "load_average": loads,
                   "realtime_priority": int(REALTIME) if REALTIME else None,
                   "still": [s for s in STILL if s in screens], "play": [s for s in PLAY if s in screens],
                   "runs": runs, "median": summary}, f, indent=1)


if __name__ == "__main__":
    main()
