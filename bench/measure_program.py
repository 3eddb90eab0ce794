#!/usr/bin/env python3
"""Runs the program (a build with VOSTRELIN_BENCH) and the bare SDL2 baseline one at a time on a
private Xvfb display and reports, for the menu and each game: frame pacing (median, p99 and worst
frame over the measured seconds), whole-process CPU and memory, and the time from starting the
process to its first presented frame. Each program writes its frame times to VOSTRELIN_FRAME_LOG.

usage: measure_program.py <vostrelin> <bare_sdl> <repetitions> <seconds> <json out>
"""
import json
import os
import signal
import statistics
import subprocess
import sys
import tempfile
import time

TITLE = "Vostrelin Game Collection I"
WARM_UP = 2.0
TICKS = os.sysconf("SC_CLK_TCK")

# Keys that bring the program from its menu into each screen, and the keys that keep a game going
# while it is measured (every `period` seconds the next one in turn).
SCREENS = {
    "menu": ([], [], 0),
    "snake": (["Return", "Right"], ["Down", "Left", "Up", "Right"], 0.45),
    "tetromino": (["Down", "Return", "space"], [], 0),
    "pills": (["Down", "Down", "Return"], [], 0),
    "bricks": (["Up", "Return", "space"], ["space"], 2.0),
}


def xdotool(display, *args, timeout=10):
    return subprocess.run(["xdotool", *args], env={**os.environ, "DISPLAY": display}, capture_output=True,
                          text=True, timeout=timeout).stdout


def cpu_seconds(pid):
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / TICKS  # utime, stime


def memory_kib(pid):
    values = {}
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            key, _, rest = line.partition(":")
            if key in ("VmRSS", "VmHWM"):
                values[key] = int(rest.split()[0])
    return values


def run_once(display, command, title, screen, seconds):
    enter_keys, play_keys, period = SCREENS[screen]
    with tempfile.NamedTemporaryFile(prefix="frames-", suffix=".log", delete=False) as log:
        log_path = log.name
    env = {**os.environ, "DISPLAY": display, "VOSTRELIN_FRAME_LOG": log_path}
    started = time.monotonic_ns()
    process = subprocess.Popen([command], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        window = ""
        deadline = time.monotonic() + 60
        while not window and time.monotonic() < deadline and process.poll() is None:
            window = xdotool(display, "search", "--name", title).split("\n")[0]
            time.sleep(0.05)
        if not window:
            raise RuntimeError(f"{command}: no window")
        xdotool(display, "windowfocus", "--sync", window)
        for key in enter_keys:
            xdotool(display, "key", key)
            time.sleep(0.15)
        time.sleep(WARM_UP)
        cpu_start = cpu_seconds(process.pid)
        measure_start = time.monotonic_ns()
        next_key = 0
        while time.monotonic_ns() - measure_start < seconds * 1e9:
            if play_keys:
                xdotool(display, "key", play_keys[next_key % len(play_keys)])
                next_key += 1
                time.sleep(period)
            else:
                time.sleep(0.1)
        measure_end = time.monotonic_ns()
        cpu = cpu_seconds(process.pid) - cpu_start
        memory = memory_kib(process.pid)
    finally:
        process.send_signal(signal.SIGTERM)
        process.wait(timeout=20)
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
    frames = [(b - a) / 1e6 for a, b in zip(inside, inside[1:])]
    frames.sort()
    return {
        "startup_ms": (present - started) / 1e6,
        "cpu_percent": 100 * cpu / ((measure_end - measure_start) / 1e9),
        "rss_mib": memory["VmRSS"] / 1024,
        "peak_rss_mib": memory["VmHWM"] / 1024,
        "frame_median_ms": statistics.median(frames),
        "frame_p99_ms": frames[min(len(frames) - 1, int(0.99 * len(frames)))],
        "frame_worst_ms": frames[-1],
        "frames": len(frames),
    }


def main():
    program, bare, repetitions, seconds, out = sys.argv[1], sys.argv[2], int(sys.argv[3]), float(sys.argv[4]), sys.argv[5]
    # Xvfb picks a free display itself and reports it once it accepts connections, so that no other
    # X server on the machine is taken for ours and no run starts before the server is up.
    ready_read, ready_write = os.pipe()
    xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(ready_write), "-screen", "0", "1280x1024x24", "-nolisten",
                             "tcp"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, pass_fds=(ready_write,))
    os.close(ready_write)
    with os.fdopen(ready_read) as ready:
        display = ":" + ready.readline().strip()
    runs = {}
    try:
        targets = [("baseline", bare, "bare SDL baseline", "menu")] + \
                  [(screen, program, TITLE, screen) for screen in SCREENS]
        # Rounds of every target in turn, so that a busy moment of the machine falls on all of them.
        for round_index in range(repetitions):
            for name, command, title, screen in targets:
                try:
                    result = run_once(display, command, title, screen, seconds)
                except (RuntimeError, subprocess.TimeoutExpired) as error:
                    # A loaded machine may miss the window once; a second miss is an error.
                    print(f"round {round_index + 1} {name}: {error}, once more", file=sys.stderr, flush=True)
                    result = run_once(display, command, title, screen, seconds)
                runs.setdefault(name, []).append(result)
                print(f"round {round_index + 1} {name}: " +
                      ", ".join(f"{k} {v:.3f}" for k, v in result.items()), file=sys.stderr, flush=True)
    finally:
        xvfb.terminate()
        xvfb.wait()
    summary = {}
    for name, results in runs.items():
        summary[name] = {key: statistics.median(r[key] for r in results) for key in results[0]}
        summary[name]["frame_worst_ms"] = max(r["frame_worst_ms"] for r in results)
    with open(out, "w") as f:
        json.dump({"runs": runs, "median": summary}, f, indent=1)


if __name__ == "__main__":
    main()
