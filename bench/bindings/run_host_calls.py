#!/usr/bin/env python3
"""Times the command-line host and gp on the same small calls (never run by CI).

Each program runs the script of COUNT statements and an empty script RUNS times;
the time per call is (median whole-process time - median start-up) / COUNT, by
wall clock and by processor time (user + system: steadier on a shared machine),
with the processor time split into user and system time and the minor page
faults per call (a fresh page costs several microseconds under a hypervisor).

usage: run_host_calls.py BUILD_DIR [COUNT=3000] [RUNS=21]"""
import os
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import host_calls_script  # noqa: E402


def run_once(cmd):
    """Whole-process wall-clock seconds, processor (user + system) seconds, user seconds,
    system seconds and minor page faults of one run."""
    t0 = time.perf_counter()
    p = subprocess.Popen(cmd, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    _, status, usage = os.wait4(p.pid, 0)
    wall = time.perf_counter() - t0
    err = p.stderr.read()
    p.stderr.close()
    if os.waitstatus_to_exitcode(status) != 0:
        sys.exit(f"{cmd[0]} failed: {err.decode()[:400]}")
    return wall, usage.ru_utime + usage.ru_stime, usage.ru_utime, usage.ru_stime, usage.ru_minflt


def times(commands, runs):
    """For each command, its (wall, cpu, user, system, faults) lists over runs rounds; the
    commands take turns within a round, so that a change of the machine's load falls on all
    of them."""
    out = [([], [], [], [], []) for _ in commands]
    for _ in range(runs):
        for k, cmd in enumerate(commands):
            for series, value in zip(out[k], run_once(cmd)):
                series.append(value)
    return out


def describe(name, full, empty, count):
    """Prints start-up and time per call, by wall clock and by processor time."""
    per_call = []
    for k, label in ((0, "wall"), (1, "cpu")):
        f, e = full[k], empty[k]
        per = (statistics.median(f) - statistics.median(e)) / count * 1e6
        spread = (max(f) - min(f)) / count * 1e6
        print(f"{name:5s} {label:4s} start-up {statistics.median(e) * 1e3:7.1f} ms  "
              f"total {statistics.median(f) * 1e3:7.1f} ms  "
              f"per call {per:6.1f} us (spread of totals {spread:.1f} us/call)")
        per_call.append(per)
    user, system, faults = ((statistics.median(full[k]) - statistics.median(empty[k])) / count for k in (2, 3, 4))
    print(f"{name:5s} cpu  per call: user {user * 1e6:6.1f} us, system {system * 1e6:6.1f} us; "
          f"minor page faults per call {faults:5.3f} (start-up {statistics.median(empty[4]):.0f})")
    return per_call


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    build = sys.argv[1]
    count = int(sys.argv[2]) if len(sys.argv) > 2 else 3000
    runs = int(sys.argv[3]) if len(sys.argv) > 3 else 21
    host = [os.path.join(build, "hov", "orvanel-host"), "--plugin", os.path.join(build, "src", "liborvanel.so")]
    with tempfile.TemporaryDirectory() as tmp:
        paths = {}
        for n in (count, 0):
            hs, gs = os.path.join(tmp, f"calls{n}.m"), os.path.join(tmp, f"calls{n}.gp")
            pairs = host_calls_script.statements(n)
            with open(hs, "w") as h, open(gs, "w") as g:
                for a, b in pairs:
                    h.write(a + "\n")
                    g.write(b + "\n")
                g.write("quit\n")
            paths[n] = (hs, gs)
        host_full, host_empty, gp_full, gp_empty = times(
            [host + [paths[count][0]], host + [paths[0][0]], ["gp", "-q", "-f", paths[count][1]],
             ["gp", "-q", "-f", paths[0][1]]], runs)
    h = describe("host", host_full, host_empty, count)
    g = describe("gp", gp_full, gp_empty, count)
    print(f"ratio host/gp per call: wall {h[0] / g[0]:.2f}, cpu {h[1] / g[1]:.2f}")


if __name__ == "__main__":
    main()
