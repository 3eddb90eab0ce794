#!/usr/bin/env python3
"""Prints the tables of docs/performance.md from the results bench/run.sh left in <dir>."""
import json
import sys

out = sys.argv[1]
bench = json.load(open(f"{out}/game_bench.json"))
median = {b["run_name"]: b for b in bench["benchmarks"] if b.get("aggregate_name") == "median"}
instructions = dict(line.split() for line in open(f"{out}/callgrind.txt"))
program = json.load(open(f"{out}/program.json"))["median"]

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

base = program["baseline"]
print("| Screen | frame median ms (goal 6.944) | p99 ms | worst ms | CPU % | x baseline (goal <= 1.3) "
      "| RSS MiB | - baseline MiB (goal <= 10) | start-up ms | x baseline (goal <= 1.5) |")
print("|---|---|---|---|---|---|---|---|---|---|")
for name, r in program.items():
    print(f"| {name} | {r['frame_median_ms']:.3f} | {r['frame_p99_ms']:.3f} | {r['frame_worst_ms']:.3f} "
          f"| {r['cpu_percent']:.1f} | {r['cpu_percent'] / base['cpu_percent']:.2f} | {r['rss_mib']:.1f} "
          f"| {r['rss_mib'] - base['rss_mib']:+.1f} | {r['startup_ms']:.0f} "
          f"| {r['startup_ms'] / base['startup_ms']:.2f} |")
