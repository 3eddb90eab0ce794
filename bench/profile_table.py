#!/usr/bin/env python3
"""Sums the perf profiles that bench/measure_program.py records with PERF_RECORD_DIR into the table
of docs/performance.md: per screen, the share of the samples (program and Xvfb together) in the
frame's wait, the scheduler, the draw list, the canvas raster, text, scaling and putting the picture,
window events, the rest of the kernel, the rest of the program and Xvfb.
With --top N it also prints each screen's N largest entries.

usage: profile_table.py <dir> [--top N]
"""
import os
import subprocess
import sys

SCREENS = ["menu", "snake-ready", "pause", "game-over", "bricks-aiming", "snake-gliding", "tetromino-soft-drop",
           "bricks-flight"]
# The first category whose patterns match an entry's library or symbol takes it.
CATEGORIES = [
    ("frame pacing", ("clock_gettime", "waitUntil", "clock_nanosleep", "platform::now", "learnLateness",
                      "steady_clock::now", "nanosleep")),
    ("scheduler (kernel)", ("finish_task_switch", "_raw_spin_unlock_irqrestore", "__schedule", "schedule_")),
    ("draw list", ("compat::record", "DrawList::", "finishRenderTarget")),
    ("canvas raster", ("raster::", "fillSpan", "compat::(anonymous namespace)::execute", "memcmp")),
    ("text", ("TextEx", "printf", "TextFormat", "_IO_", "__mpn_", "drawCentredText")),
    ("scale and put", ("pixman", "tintRows", "scaleRows", "XShm", "platform::present", "SDL_UpdateWindowSurface")),
    ("window events (SDL, Xlib)", ("libSDL2", "libX11", "libxcb", "libXext", "poll", "recvmsg", "fdget",
                                   "pthread_mutex")),
    ("kernel, other", ("[kernel.kallsyms]",)),
]
def entries(path):
    """(percent, command, symbol) of every entry of a profile, self time."""
    text = subprocess.run(["perf", "report", "-i", path, "--no-children", "--sort", "comm,dso,symbol", "--stdio", "-g",
                           "none"], capture_output=True, text=True).stdout
    for line in text.splitlines():
        fields = line.split()
        if len(fields) >= 5 and fields[0].endswith("%") and not line.startswith("#"):
            # percent, command, library, [.] or [k], symbol (an address where the library has no symbols)
            yield float(fields[0][:-1]), fields[1], f"{fields[2]} " + " ".join(f for f in fields[4:] if f != "-")


def main():
    directory = sys.argv[1]
    top = int(sys.argv[sys.argv.index("--top") + 1]) if "--top" in sys.argv else 0
    print("| Screen | " + " | ".join(name for name, _ in CATEGORIES) + " | rest of the program | Xvfb |")
    print("|---|" + "---|" * (len(CATEGORIES) + 2))
    tops = {}
    for screen in SCREENS:
        path = os.path.join(directory, f"{screen}.data")
        if not os.path.exists(path):
            continue
        sums = [0.0] * (len(CATEGORIES) + 2)
        listed = list(entries(path))
        tops[screen] = listed[:top]
        for percent, command, symbol in listed:
            if command == "Xvfb":
                sums[-1] += percent
                continue
            for i, (_, patterns) in enumerate(CATEGORIES):
                if any(p in symbol for p in patterns):
                    sums[i] += percent
                    break
            else:
                sums[-2] += percent
        print(f"| {screen} | " + " | ".join(f"{s:.0f} %" for s in sums) + " |")
    for screen, listed in tops.items() if top else ():
        print(f"\n{screen}:")
        for percent, command, symbol in listed:
            print(f"  {percent:5.2f} %  {command:10} {symbol}")


if __name__ == "__main__":
    main()
