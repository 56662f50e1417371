#!/usr/bin/env python3
"""Runs each benchmark program named in pairs.tsv once (with repetitions) and
prints one table: path, program, yardstick, ratio, from the medians of that run."""
import json, os, subprocess, sys

here = os.path.dirname(os.path.abspath(__file__))
build = sys.argv[1]
reps = sys.argv[2] if len(sys.argv) > 2 else "3"

pairs, programs = [], []
for line in open(os.path.join(here, "pairs.tsv"), encoding="utf-8"):
    if line.startswith("#") or not line.strip():
        continue
    prog, bench, yard, path = line.rstrip("\n").split("\t")
    pairs.append((prog, bench, yard, path))
    if prog not in programs:
        programs.append(prog)

def fmt(ms):
    return f"{ms / 1000:.2f} s" if ms >= 1000 else f"{ms:.1f} ms" if ms >= 10 else f"{ms:.2f} ms"

medians = {}
for prog in programs:
    names = sorted({b for p, b, y, _ in pairs if p == prog} | {y for p, b, y, _ in pairs if p == prog})
    exe = os.path.join(build, "bench", prog)
    print(f"running {prog} ({reps} repetitions)...", file=sys.stderr, flush=True)
    out = subprocess.run([exe, "--benchmark_format=json", f"--benchmark_repetitions={reps}",
                          "--benchmark_report_aggregates_only=true",
                          "--benchmark_filter=^(" + "|".join(names) + ")$"],
                         capture_output=True, text=True, env=dict(os.environ, QT_QPA_PLATFORM="offscreen"))
    if out.returncode != 0:
        sys.exit(f"{prog} failed:\n{out.stderr[-2000:]}")
    for b in json.loads(out.stdout)["benchmarks"]:
        # One repetition reports the run itself, several their median.
        if b.get("aggregate_name", "median") == "median":
            scale = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}[b.get("time_unit", "ns")]
            medians[(prog, b.get("run_name", b["name"]))] = b["real_time"] * scale

print("| path | program | yardstick | ratio |")
print("|---|---|---|---|")
for prog, bench, yard, path in pairs:
    a, y = medians.get((prog, bench)), medians.get((prog, yard))
    if a is None or y is None:
        print(f"| {path} | not measured | | |")
        continue
    print(f"| {path} (`{prog}`) | {fmt(a)} | {fmt(y)} | {a / y:.2f} |")
