#!/usr/bin/env python3
"""Runs the registered tests as ctest would and records each one's processor time.

ctest keeps only wall time; this runs the same commands (read from
`ctest --show-only=json-v1`, with their environment and working folder)
on N at a time and reads each test's user and system time from wait4, which
counts every process the test waited for (its own X server included). With
--startup it also runs each program once with no test selected, which is what
every one of its tests pays before its own work starts.

Usage (under an X screen, as tools/test.sh runs ctest):
  tools/own-screen.sh --no-stacks tools/test-cpu.py BUILD OUT.tsv [-j 3] [-L label]
      [--startup STARTUP.tsv]
  tools/test-cpu.py --rank OUT.tsv [STARTUP.tsv]
--startup-only leaves the tests out (OUT.tsv stays empty).
"""
import argparse
import json
import os
import shlex
import subprocess
import sys
import time
from collections import defaultdict


def load_tests(build, labels):
    cmd = ["ctest", "--test-dir", build, "--show-only=json-v1"]
    for label in labels:
        cmd += ["-L", label]
    info = json.loads(subprocess.run(cmd, check=True, capture_output=True, text=True).stdout)
    tests = []
    for t in info["tests"]:
        props = {p["name"]: p["value"] for p in t.get("properties", [])}
        env = dict(os.environ)
        for item in props.get("ENVIRONMENT", []):
            key, _, value = item.partition("=")
            env[key] = value
        tests.append({
            "name": t["name"],
            "command": t["command"],
            "cwd": props.get("WORKING_DIRECTORY", build),
            "env": env,
            "timeout": float(props.get("TIMEOUT", 1500)),
        })
    return tests


def program_of(command):
    """The test program: the first argument that is not the X screen wrapper."""
    for arg in command:
        if not arg.endswith("own-screen.sh"):
            return arg
    return command[0]


def run_pool(jobs, items, start, on_done):
    """Runs start(item) -> Popen on `jobs` at a time; on_done(item, rusage, status, wall)."""
    pending = list(items)
    running = {}
    while pending or running:
        while pending and len(running) < jobs:
            item = pending.pop(0)
            proc = start(item)
            running[proc.pid] = (item, proc, time.monotonic())
        # Kill what outlives its limit, as ctest does.
        now = time.monotonic()
        for pid, (item, proc, began) in list(running.items()):
            if now - began > item.get("timeout", 1500):
                try:
                    os.killpg(pid, 9)
                except ProcessLookupError:
                    pass
        pid, status, usage = os.wait4(-1, 0)
        if pid not in running:
            continue
        item, proc, began = running.pop(pid)
        proc.returncode = os.waitstatus_to_exitcode(status)
        on_done(item, usage, proc.returncode, time.monotonic() - began)


def measure(args):
    # As tools/test.sh runs the tests.
    os.environ.setdefault("OMP_WAIT_POLICY", "passive")
    tests = load_tests(args.build, args.label)
    # Longest first, as ctest orders a run with cost data.
    cost = {}
    cost_file = os.path.join(args.build, "Testing", "Temporary", "CTestCostData.txt")
    if os.path.exists(cost_file):
        with open(cost_file) as f:
            for line in f:
                parts = line.split()
                if len(parts) == 3:
                    cost[parts[0]] = float(parts[2])
    tests.sort(key=lambda t: -cost.get(t["name"], 0.0))
    out = open(args.out, "w")
    out.write("test\tprogram\twall_s\tuser_s\tsys_s\tstatus\n")
    began = time.monotonic()
    failed = []

    def start(t):
        return subprocess.Popen(t["command"], cwd=t["cwd"], env=t["env"], stdin=subprocess.DEVNULL,
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                                start_new_session=True)

    def done(t, usage, status, wall):
        if status != 0:
            failed.append(t["name"])
        out.write(f"{t['name']}\t{program_of(t['command'])}\t{wall:.3f}\t{usage.ru_utime:.3f}\t"
                  f"{usage.ru_stime:.3f}\t{status}\n")
        out.flush()

    if not args.startup_only:
        before = os.times()
        run_pool(args.jobs, tests, start, done)
        after = os.times()
        wall = time.monotonic() - began
        cpu = (after.children_user - before.children_user) + (after.children_system - before.children_system)
        print(f"{len(tests)} tests, {len(failed)} failed; wall {wall:.1f} s, processor time {cpu:.1f} s")
        for name in failed:
            print(f"  failed: {name}")

    if args.startup:
        # One run of each program with no test: loading, static set-up, the
        # test framework's start and, for the X programs, their own screen.
        programs = {}
        for t in tests:
            prog = program_of(t["command"])
            if prog not in programs and "--gtest_filter" in " ".join(t["command"]):
                cmd = [a for a in t["command"] if not a.startswith("--gtest_filter")]
                cmd.append("--gtest_filter=-*")
                programs[prog] = dict(t, command=cmd)
        with open(args.startup, "w") as s:
            s.write("program\twall_s\tuser_s\tsys_s\n")
            for _ in range(args.startup_runs):
                def sdone(t, usage, status, wall):
                    s.write(f"{program_of(t['command'])}\t{wall:.3f}\t{usage.ru_utime:.3f}\t{usage.ru_stime:.3f}\n")
                run_pool(1, list(programs.values()), start, sdone)
    return 1 if failed else 0


def rank(args):
    rows = []
    with open(args.out) as f:
        next(f)
        for line in f:
            name, prog, wall, user, sys_, status = line.rstrip("\n").split("\t")
            rows.append((name, os.path.basename(prog), float(wall), float(user) + float(sys_), int(status)))
    startup = defaultdict(list)
    if args.startup:
        with open(args.startup) as f:
            next(f)
            for line in f:
                prog, wall, user, sys_ = line.rstrip("\n").split("\t")
                startup[os.path.basename(prog)].append(float(user) + float(sys_))
    total = sum(r[3] for r in rows)
    per_prog = defaultdict(lambda: [0, 0.0, 0.0])
    for name, prog, wall, cpu, status in rows:
        p = per_prog[prog]
        p[0] += 1
        p[1] += cpu
        p[2] += wall
    start_total = 0.0
    print(f"{len(rows)} tests, processor time {total:.1f} s (sum of walls {sum(r[2] for r in rows):.1f} s)")
    print(f"{'program':32} {'tests':>5} {'cpu s':>8} {'share':>6} {'start s':>8} {'x tests':>8} {'own s':>8}")
    for prog, (n, cpu, wall) in sorted(per_prog.items(), key=lambda kv: -kv[1][1]):
        st = sorted(startup[prog])[len(startup[prog]) // 2] if startup[prog] else float("nan")
        paid = st * n if startup[prog] else 0.0
        start_total += paid
        print(f"{prog:32} {n:5} {cpu:8.1f} {100 * cpu / total:5.1f}% {st:8.3f} {paid:8.1f} {cpu - paid:8.1f}")
    print(f"start-up paid by all tests: {start_total:.1f} s of {total:.1f} s ({100 * start_total / total:.1f} %)")
    print("slowest tests by processor time (cpu s, wall s):")
    for name, prog, wall, cpu, status in sorted(rows, key=lambda r: -r[3])[: args.top]:
        print(f"  {cpu:7.2f} {wall:7.2f}  {name}  ({prog})")


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("paths", nargs="+", help="BUILD OUT.tsv, or with --rank OUT.tsv [STARTUP.tsv]")
    ap.add_argument("-j", "--jobs", type=int, default=3)
    ap.add_argument("-L", "--label", action="append", default=[])
    ap.add_argument("--startup")
    ap.add_argument("--startup-runs", type=int, default=3)
    ap.add_argument("--startup-only", action="store_true", help="only the start-up runs")
    ap.add_argument("--rank", action="store_true")
    ap.add_argument("--top", type=int, default=30)
    args = ap.parse_args()
    if args.rank:
        args.out = args.paths[0]
        args.startup = args.paths[1] if len(args.paths) > 1 else args.startup
        rank(args)
        return 0
    if len(args.paths) != 2:
        ap.error("expected BUILD OUT.tsv")
    args.build, args.out = args.paths
    return measure(args)


if __name__ == "__main__":
    sys.exit(main())
