#!/usr/bin/env python3
"""Times the engine's factor command and FLINT's fmpz_mpoly_factor on products of random small
factors (bench/factor/random_factors.h) and compares the two factorizations as multisets of
primitive factors with a positive leading coefficient (never run by CI).

Each row SHAPE/FORMS/VARIABLES is drawn from SEED; both programs factor the same expanded
product, RUNS times in turn; the figures are medians of whole-process processor time (user +
system) for the host and FLINT's own processor time around the factorization.

usage: run_mfactor_peer.py BUILD_DIR SEED [RUNS=3] [ROW ...]   (ROW like bilin/12/3; default rows below)
Needs python3-sympy (to read both answers). ORVANEL_MAX_WALL_CLOCK_SECONDS bounds each host run."""
import os
import resource
import statistics
import subprocess
import sys

import sympy

DEFAULT_ROWS = ["linear/20/3", "linear/22/2", "linear/25/3",
                "bilin/12/3", "bilin/16/3", "bilin/20/3", "bilin/12/2", "bilin/20/2",
                "lcx/12/3", "lcx/16/3", "lcx/20/3", "lcx/12/2", "lcx/20/2"]
X, Y, Z = sympy.symbols("x y z")


def normalized(expr):
    """The primitive part of expr with a positive leading coefficient, as a sympy Poly."""
    p = sympy.Poly(expr, X, Y, Z)
    p = p.primitive()[1]
    return -p if p.LC() < 0 else p


def multiset(factors):
    """Sorted (text, multiplicity) of the non-constant factors."""
    count = {}
    for base, e in factors:
        if base.is_number:
            continue
        key = str(normalized(base).as_expr())
        count[key] = count.get(key, 0) + e
    return sorted(count.items())


def host_factors(text):
    expr = sympy.parse_expr(text, evaluate=False)
    out = []
    for arg in sympy.Mul.make_args(expr):
        if isinstance(arg, sympy.Pow) and arg.exp.is_Integer:
            out.append((arg.base, int(arg.exp)))
        else:
            out.append((arg, 1))
    return out


def timed(cmd):
    """Output, error text, processor seconds (user + system) and exit status of one run."""
    before = resource.getrusage(resource.RUSAGE_CHILDREN)
    p = subprocess.run(cmd, capture_output=True)
    after = resource.getrusage(resource.RUSAGE_CHILDREN)
    cpu = after.ru_utime + after.ru_stime - before.ru_utime - before.ru_stime
    return p.stdout.decode().strip(), p.stderr.decode().strip(), cpu, p.returncode


def main():
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    build, seed = sys.argv[1], sys.argv[2]
    runs = int(sys.argv[3]) if len(sys.argv) > 3 else 3
    rows = sys.argv[4:] or DEFAULT_ROWS
    peer = os.path.join(build, "bench", "bench_peer_flint_mfactor")
    host = [os.path.join(build, "hov", "orvanel-host"), "--plugin", os.path.join(build, "src", "liborvanel.so")]
    print(f"seed {seed}, medians of {runs} runs (processor seconds)")
    for row in rows:
        shape, forms, nvars = row.split("/")
        args = [seed, forms, nvars, "--shape", shape]
        poly = subprocess.run([peer, *args, "--print"], capture_output=True, text=True, check=True).stdout.strip()
        want = multiset((sympy.parse_expr(line), 1) for line in
                        subprocess.run([peer, *args, "--factors"], capture_output=True, text=True,
                                       check=True).stdout.split())
        engine, flint, verdict = [], [], "same"
        for _ in range(runs):
            out, err, cpu, status = timed(host + ["-e", f"factor(sym('{poly}'))"])
            engine.append(cpu)
            if status != 0 or not out or out.startswith("error"):
                verdict = "FAILED " + (out or err)[:120]
            elif multiset(host_factors(out)) != want:
                verdict = "DIFFERENT " + out[:200]
            line, _, _, _ = timed([peer, *args])
            flint.append(float(line.split()[3]) / 1000)
        print(f"{row:14s} engine {statistics.median(engine):8.3f} s  flint {statistics.median(flint):8.3f} s  "
              f"factors {sum(e for _, e in want):3d}  {verdict}", flush=True)


if __name__ == "__main__":
    main()
