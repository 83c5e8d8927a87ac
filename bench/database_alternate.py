#!/usr/bin/env python3
"""Runs the engine's side of the database bench for two or more builds, their runs
alternating on one core, so that a ratio between builds holds on a busy machine.

Each round runs every build's `database_bench.exe --side engine <set>` once, each round
starting with the next build, so that none always follows the same one. Prints, for each
figure, each build's median and the median of the ratios of its runs to the first build's run
of the same round (speeds: above 1 is faster; the run's whole time: above 1 is slower).
Name one build twice (the same program under another name) for a control: its ratio says how
far identical code strays in the same runs.

Usage: bench/database_alternate.py <set>... -- <name>=<database_bench.exe>...
  <set>: the side's arguments after "engine", e.g. "fixed 5000 2048 32 1000 off 6144 shared".
Environment: CORE (default 5), ROUNDS (default 12), RT=1 runs at real-time priority (chrt -f 1,
as root); run under the build's Wine prefix (tools/wine-env), one prefix per run at once.
"""
import os
import statistics
import subprocess
import sys

FIGURES = ["insert_rate", "rewrite_rate", "delete_rate", "lookup_a_rate", "lookup_b_rate", "lookup_whole_rate",
           "scan_rate", "walk_rate", "elapsed_s"]


def run_side(program, arguments, core, realtime):
    command = (["chrt", "-f", "1"] if realtime else []) + ["taskset", "-c", core, "wine", program, "--side",
                                                             "engine"] + arguments
    output = subprocess.run(command, capture_output=True, text=True).stdout
    results = {}
    for line in output.splitlines():
        parts = line.split()
        if len(parts) == 3 and parts[0] == "RESULT":
            results[parts[1]] = float(parts[2])
    return results


def main():
    if "--" not in sys.argv:
        sys.exit(__doc__)
    cut = sys.argv.index("--")
    sets = [s.split() for s in sys.argv[1:cut]]
    sides = [s.split("=", 1) for s in sys.argv[cut + 1:]]
    if not sets or len(sides) < 2:
        sys.exit(__doc__)
    core = os.environ.get("CORE", "5")
    rounds = int(os.environ.get("ROUNDS", "12"))
    realtime = os.environ.get("RT") == "1"
    with open("/proc/loadavg") as f:
        load = " ".join(f.read().split()[:3])
    print(f"== core {core}{' real-time' if realtime else ''}, {rounds} rounds, load {load}", flush=True)
    for arguments in sets:
        # runs[name][round] = the figures of that run
        runs = {name: [] for name, _ in sides}
        for r in range(rounds):
            for turn in range(len(sides)):
                name, program = sides[(turn + r) % len(sides)]
                runs[name].append(run_side(program, arguments, core, realtime))
            line = ", ".join(f"{name} {runs[name][-1].get('elapsed_s', 0):.2f} s" for name, _ in sides)
            print(f"   round {r + 1}: {line}", flush=True)
        first = sides[0][0]
        print(f"== {' '.join(arguments)}: medians, and ratios to {first} (median of the rounds' ratios)")
        header = f"{'figure':<20}" + "".join(f"{name:>14}" for name, _ in sides)
        header += "".join(f"{name + '/' + first:>22}" for name, _ in sides[1:])
        print(header)
        for figure in FIGURES:
            paired = [r for r in range(rounds) if all(figure in runs[name][r] and runs[name][r][figure] > 0
                                                       for name, _ in sides)]
            if not paired:
                continue
            line = f"{figure:<20}"
            for name, _ in sides:
                line += f"{statistics.median(runs[name][r][figure] for r in paired):>14.1f}"
            for name, _ in sides[1:]:
                ratio = statistics.median(runs[name][r][figure] / runs[first][r][figure] for r in paired)
                line += f"{ratio:>16.3f} ({len(paired)})"
            print(line, flush=True)


if __name__ == "__main__":
    main()
