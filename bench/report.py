#!/usr/bin/env python3
"""Prints the tables of docs/performance.md from the results bench/run.sh left in <dir>: each part's
table when that part ran (game_bench.json and callgrind.txt, program.json, web.json, windows.json)."""
import json
import os
import statistics
import sys

out = sys.argv[1]


def games_tables():
    bench = json.load(open(f"{out}/game_bench.json"))
    # Medians of the repetitions; a single repetition has no aggregates, only its own figures.
    median = {b["run_name"]: b for b in bench["benchmarks"] if b.get("aggregate_name") == "median"} or \
        {b["run_name"]: b for b in bench["benchmarks"] if b.get("run_type") == "iteration"}
    instructions = dict(line.split() for line in open(f"{out}/callgrind.txt"))
    UPDATE_NS, UPDATE_IR, DRAW_NS = 2000, 20000, 10000
    stand_in_ns = median["reference/stand-in-frame"]["cpu_time"]
    stand_in_ir = int(instructions["stand-in/snake/1"])
    rectangle_ns = median["reference/rectangle"]["cpu_time"]
    print(f"References: stand-in frame {stand_in_ns:.0f} ns, {stand_in_ir} instructions; "
          f"one rectangle through the stand-in {rectangle_ns:.1f} ns\n")
    print("| Case | update ns (net of stand-in) | / 2 us | update instr. (net) | / 20 000 | draw ns | / 10 us "
          "| draw calls | draw instr. |")
    print("|---|---|---|---|---|---|---|---|---|")
    cases = ["snake/1", "snake/100", "snake/800", "tetromino/empty", "tetromino/nearly-full", "bricks/full-wall",
             "bricks/empty-wall"]
    for case in cases:
        update_ns = median[f"update/{case}"]["cpu_time"] - stand_in_ns
        update_ir = int(instructions[f"update/{case}"]) - stand_in_ir
        draw = median[f"draw/{case}"]
        print(f"| {case} | {update_ns:.0f} | {update_ns / UPDATE_NS:.2f} | {update_ir} | {update_ir / UPDATE_IR:.3f} "
              f"| {draw['cpu_time']:.0f} | {draw['cpu_time'] / DRAW_NS:.2f} | {draw['draw_calls']:.0f} "
              f"| {instructions[f'draw/{case}']} |")
    snake_ir = [int(instructions[f"update/snake/{n}"]) - stand_in_ir for n in (1, 100, 800)]
    d1, d800 = median["draw/snake/1"], median["draw/snake/800"]
    per_call = (d800["cpu_time"] - d1["cpu_time"]) / (d800["draw_calls"] - d1["draw_calls"])
    print(f"\nSnake update instructions at 1 / 100 / 800: {snake_ir} (800 vs 1: {snake_ir[2] / snake_ir[0]:.3f}); "
          f"Snake draw, 1 -> 800: {per_call:.1f} ns per added draw call = {per_call / rectangle_ns:.2f} x one "
          f"rectangle through the stand-in\n")


# The screens as named in the tables, and the figures measured before the frame-cost work and for
# the same program built on raylib 6.0 (GLFW and OpenGL on Mesa's llvmpipe), on the same kind of
# machine: % of one core, and the ratio to the bare SDL2 baseline.
SCREEN_NAMES = {
    "menu": "menu",
    "snake-ready": "Snake before its first key",
    "pause": "pause screen",
    "game-over": "game over",
    "bricks-aiming": "Bricks aiming, no key held",
    "snake-gliding": "Snake gliding",
    "tetromino-soft-drop": "Tetromino, Down held",
    "bricks-flight": "Bricks, ball in flight",
}
BEFORE = {
    "menu": ("18–24", "0.65–0.69", "182–187"),
    "snake-ready": ("15–19", "≈ 0.6", "183–185"),
    "pause": ("15–19", "≈ 0.6", "183–185"),
    "game-over": ("15–19", "≈ 0.6", "183–185"),
    "bricks-aiming": ("19–21", "≈ 0.7", "186"),
    "snake-gliding": ("22–26", "≈ 0.8", "187"),
    "tetromino-soft-drop": ("18–20", "≈ 0.7", "188"),
    "bricks-flight": ("37–40", "1.1–1.3", "187"),
}
STILL_GOAL, PLAY_GOAL = 0.2, 0.5
STILL_WEB_GOAL, PLAY_WEB_GOAL, FIRST_PICTURE_GOAL = 0.05, 0.5, 1.5
FRAME_MS = 1000 / 144


def program_tables():
    results = json.load(open(f"{out}/program.json"))
    program = results["median"]
    base = program["baseline"]
    loads = results.get("load_average", [])
    print(f"{results['rounds']} rounds of {results['seconds']:g} s per screen after {results['warm_up']:g} s of "
          f"warm-up; 1-minute load average {min(loads):.2f}–{max(loads):.2f} during the run" +
          (f"; the program, the baseline and Xvfb at real-time priority {results['realtime_priority']}"
           if results.get("realtime_priority") else "") + "\n")
    print(f"Baseline (bare SDL2, software renderer): {base['cpu_percent']:.1f} % of a core, display server "
          f"{base['server_cpu_percent']:.1f} %, frame median {base['frame_median_ms']:.3f} ms, p99 "
          f"{base['frame_p99_ms']:.3f} ms\n")
    print("| Screen | program, % of a core | display server, % | × baseline | goal | frame median ms | p99 ms "
          "| baseline p99 ms | worst ms | baseline worst ms | pacing goal | before, % | before, × baseline "
          "| raylib 6.0 (GLFW, llvmpipe), % |")
    print("|---|---|---|---|---|---|---|---|---|---|---|---|---|---|")
    paced = []
    for name, r in program.items():
        if name == "baseline":
            continue
        goal = STILL_GOAL if name in results.get("still", []) else PLAY_GOAL
        ratio = r["x_baseline"]
        # A screen paces at least as well as the bare program in the same run: its median on the
        # period, and neither its p99 nor its worst frame longer than the baseline's.
        pacing = (abs(r["frame_median_ms"] - FRAME_MS) <= 0.01 * FRAME_MS and
                  r["frame_p99_ms"] <= base["frame_p99_ms"] and r["frame_worst_ms"] <= base["frame_worst_ms"])
        if pacing:
            paced.append(SCREEN_NAMES.get(name, name))
        before = BEFORE.get(name, ("", "", ""))
        print(f"| {SCREEN_NAMES.get(name, name)} | {r['cpu_percent']:.1f} | {r['server_cpu_percent']:.1f} "
              f"| {ratio:.2f} | ≤ {goal} {'met' if ratio <= goal else 'missed'} | {r['frame_median_ms']:.3f} "
              f"| {r['frame_p99_ms']:.3f} | {base['frame_p99_ms']:.3f} | {r['frame_worst_ms']:.3f} "
              f"| {base['frame_worst_ms']:.3f} | {'met' if pacing else 'missed'} | {before[0]} | {before[1]} "
              f"| {before[2]} |")
    screens = len(program) - 1
    print(f"\nPacing goal (p99 and worst frame at most the baseline's): met by {len(paced)} of {screens} "
          f"screens" + (f": {', '.join(paced)}" if paced else "") + ".")
    print("\nPer round (program % / × baseline / display server %):\n")
    names = [n for n in program if n != "baseline"]
    print("| Screen | " + " | ".join(f"round {i + 1}" for i in range(results["rounds"])) + " |")
    print("|---|" + "---|" * results["rounds"])
    for name in names:
        print(f"| {SCREEN_NAMES.get(name, name)} | " + " | ".join(
            f"{r['cpu_percent']:.1f} / {r['x_baseline']:.2f} / {r['server_cpu_percent']:.1f}"
            for r in results["runs"][name]) + " |")
    base_runs = results["runs"]["baseline"]
    print("| baseline (before, after) | " + " | ".join(
        f"{a['cpu_percent']:.1f}, {b['cpu_percent']:.1f}" for a, b in zip(base_runs[::2], base_runs[1::2])) + " |")
    print("\nWorst frame, resident memory and start-up (to the first presented frame):\n")
    print("| Screen | worst frame ms | RSS MiB | − baseline MiB | start-up ms | × baseline |")
    print("|---|---|---|---|---|---|")
    for name, r in program.items():
        print(f"| {SCREEN_NAMES.get(name, name)} | {r['frame_worst_ms']:.3f} | {r['rss_mib']:.1f} "
              f"| {r['rss_mib'] - base['rss_mib']:+.1f} | {r['startup_ms']:.0f} "
              f"| {r['startup_ms'] / base['startup_ms']:.2f} |")
    print()


WEB_NAMES = {
    "blank": "blank page",
    "floor-still": "floor: a timer at a display's rate, doing nothing",
    "floor-play": "floor: one pixel changed per animation frame",
    "bare": "bare page (baseline)",
    "pause-unfocused": "pause screen, focus elsewhere",
}
OTHER_WEB_PAGES = ("blank", "floor-still", "floor-play", "bare")
START_UP_NAMES = (("bare", "bare page"), ("bare-worker", "bare page with a service worker"),
                  ("page", "the collection"))


def web_tables():
    web = json.load(open(f"{out}/web.json"))
    screens = web["screens"]
    loads = web.get("load_average", [])
    print(f"Web page in headless Chromium {web['browser']} (software, --disable-gpu), {web['width']} × "
          f"{web['height']}, {web['rounds']} rounds of {web['seconds']:g} s per screen after {web['warm_up']:g} s of "
          f"warm-up; 1-minute load average {min(loads):.2f}–{max(loads):.2f} during the run; medians. × bare page: "
          f"the renderer and GPU processes together over the bare page's in the same round.\n")

    # With the first pictures alone measured (the screen `start-up`), no screen has a row.
    if screens:
        def cost(r):
            return r["renderer_percent"] + r["gpu_percent"]

        bare = [cost(r) for r in screens["bare"]]
        print("| Screen | renderer, % of a core | GPU process, % | both, % | × bare page | goal | browser process, % "
              "| main-thread tasks, % | main-loop frames a second | pictures a second | canvas calls a second |")
        print("|---|---|---|---|---|---|---|---|---|---|---|")
        for name, runs in screens.items():
            def med(key):
                return statistics.median(r[key] for r in runs)
            ratio = statistics.median(cost(r) / b for r, b in zip(runs, bare))
            goal = STILL_WEB_GOAL if name in web.get("still", []) else PLAY_WEB_GOAL if name in web.get("play", []) else None
            verdict = f"≤ {goal} {'met' if ratio <= goal else 'missed'}" if goal else ""
            frames = "—" if name in OTHER_WEB_PAGES else f"{med('loop_fps'):.1f}"
            print(f"| {WEB_NAMES.get(name, SCREEN_NAMES.get(name, name))} | {med('renderer_percent'):.1f} "
                  f"| {med('gpu_percent'):.1f} | {statistics.median(cost(r) for r in runs):.1f} | {ratio:.2f} | {verdict} "
                  f"| {med('browser_percent'):.1f} | {med('task_percent'):.1f} | {frames} "
                  f"| {med('pictures_per_second'):.1f} | {med('calls_per_second'):.1f} |")
        print("\nPer round (renderer + GPU % / × bare page):\n")
        print("| Screen | " + " | ".join(f"round {i + 1}" for i in range(web["rounds"])) + " |")
        print("|---|" + "---|" * web["rounds"])
        for name, runs in screens.items():
            print(f"| {WEB_NAMES.get(name, SCREEN_NAMES.get(name, name))} | " +
                  " | ".join(f"{cost(r):.1f} / {cost(r) / b:.2f}" for r, b in zip(runs, bare)) + " |")

    start = web.get("start_up")
    if start:
        # The pages timed, in the order of the rounds; runs from before the bare page was also timed
        # answered by a service worker have no row of it.
        pages = [(name, label) for name, label in START_UP_NAMES if name in start]
        print("\nFirst picture, from navigation to the first call that puts or draws on a canvas (the program's: "
              "its menu); cold: a new browser context, nothing cached; warm: the page opened again, its files "
              "from its service worker (the bare page's from the server). Medians over the rounds, ms.\n")
        print("| Page | cold | warm | cold × bare page | warm × bare page | goal | page's file in | page parsed "
              "| script fetched | WebAssembly fetched | instantiated | window opened | window opened to first picture |")
        print("|---|---|---|---|---|---|---|---|---|---|---|---|---|")

        def med(name, load, key):
            values = [r[load][key] for r in start[name] if r[load].get(key) is not None]
            return statistics.median(values) if values else None

        def ms(value):
            return "—" if value is None else f"{value:.0f}"
        # Each round's load against the bare page's in the same round, then the median of those ratios.
        def ratio(name, load, base="bare"):
            return statistics.median(r[load]["first_picture_ms"] / b[load]["first_picture_ms"]
                                     for r, b in zip(start[name], start[base]))

        def own_work(name, load):
            values = [r[load]["first_picture_ms"] - r[load]["window_opened_ms"] for r in start[name]
                      if r[load].get("window_opened_ms") is not None]
            return statistics.median(values) if values else None
        for name, label in pages:
            warm = ratio(name, "warm")
            verdict = "" if name != "page" else f"≤ {FIRST_PICTURE_GOAL} {'met' if warm <= FIRST_PICTURE_GOAL else 'missed'}"
            print(f"| {label} | {ms(med(name, 'cold', 'first_picture_ms'))} | {ms(med(name, 'warm', 'first_picture_ms'))} "
                  f"| {ratio(name, 'cold'):.2f} | {warm:.2f} | {verdict} | "
                  + " | ".join(f"{ms(med(name, 'cold', k))} / {ms(med(name, 'warm', k))}" for k in
                               ("page_answered_ms", "page_parsed_ms", "script_fetched_ms", "wasm_fetched_ms", "instantiated_ms",
                                "window_opened_ms"))
                  + f" | {ms(own_work(name, 'cold'))} / {ms(own_work(name, 'warm'))} |")
        if os.path.exists(f"{out}/program.json"):
            program = json.load(open(f"{out}/program.json"))["median"]
            if "menu" in program:
                base, menu = program["baseline"]["startup_ms"], program["menu"]["startup_ms"]
                print(f"| desktop: bare SDL2 program | {base:.0f} | | 1.00 | | | | | | | | | |")
                print(f"| desktop: the program, its menu | {menu:.0f} | | {menu / base:.2f} | | | | | | | | | |")
        print("\n(× bare page: the median over the rounds of each round's time over the bare page's in that round; "
              "cold / warm for the start-up's stages; page's file in: the end of the response to the page's "
              "navigation; page parsed: its document parsed, with the scripts that the parsing waits for "
              "(domInteractive); window opened to first picture: the program's own start-up, "
              "its first frame run and its picture put at once; the desktop's is from starting the process to "
              "its first presented frame, in the program part of the same run.)")
        if "bare-worker" in start:
            print(f"\nThe collection × the bare page with a service worker (the median of the rounds' ratios): "
                  f"cold {ratio('page', 'cold', 'bare-worker'):.2f}, warm {ratio('page', 'warm', 'bare-worker'):.2f}.")
        print("\nPer round, first picture in ms (× bare page), cold / warm:\n")
        print("| Page | " + " | ".join(f"round {i + 1}" for i in range(len(start["bare"]))) + " |")
        print("|---|" + "---|" * len(start["bare"]))
        for name, label in pages:
            cells = []
            for r, b in zip(start[name], start["bare"]):
                c, w = r["cold"]["first_picture_ms"], r["warm"]["first_picture_ms"]
                cells.append(f"{c:.0f} ({c / b['cold']['first_picture_ms']:.2f}) / "
                             f"{w:.0f} ({w / b['warm']['first_picture_ms']:.2f})")
            print(f"| {label} | " + " | ".join(cells) + " |")
        if "bare-worker" in start:
            print("| the collection × the bare page with a service worker | " + " | ".join(
                f"{r['cold']['first_picture_ms'] / f['cold']['first_picture_ms']:.2f} / "
                f"{r['warm']['first_picture_ms'] / f['warm']['first_picture_ms']:.2f}"
                for r, f in zip(start["page"], start["bare-worker"])) + " |")
    print()


def windows_table():
    windows = json.load(open(f"{out}/windows.json"))
    linux = json.load(open(f"{out}/program.json"))["median"] if os.path.exists(f"{out}/program.json") else {}
    program = windows["median"]
    loads = windows.get("load_average", [])
    print(f"The Windows program under Wine (for information: Wine is not Windows), {windows['rounds']} rounds of "
          f"{windows['seconds']:g} s per screen against the same bare SDL2 baseline; 1-minute load average "
          f"{min(loads):.2f}–{max(loads):.2f}. The Wine server does work that Windows' kernel would do.\n")
    print("| Screen | program, % of a core | Wine server, % | display server, % | × baseline | Linux program, × "
          "baseline | frame median ms | p99 ms | start-up ms |")
    print("|---|---|---|---|---|---|---|---|---|")
    for name, r in program.items():
        if name == "baseline":
            continue
        beside = f"{linux[name]['x_baseline']:.2f}" if name in linux else "—"
        print(f"| {SCREEN_NAMES.get(name, name)} | {r['cpu_percent']:.1f} | {r['wineserver_cpu_percent']:.1f} "
              f"| {r['server_cpu_percent']:.1f} | {r['x_baseline']:.2f} | {beside} | {r['frame_median_ms']:.3f} "
              f"| {r['frame_p99_ms']:.3f} | {r['startup_ms']:.0f} |")
    print()


for part, present in ((games_tables, os.path.exists(f"{out}/game_bench.json")),
                      (program_tables, os.path.exists(f"{out}/program.json")),
                      (web_tables, os.path.exists(f"{out}/web.json")),
                      (windows_table, os.path.exists(f"{out}/windows.json"))):
    if present:
        part()
