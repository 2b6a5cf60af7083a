#!/usr/bin/env python3
"""Times the engine's factor command and FLINT's fmpz_mpoly_factor on products of random small
factors (bench/factor/random_factors.h) and compares the two factorizations as multisets of
primitive factors with a positive leading coefficient (never run by CI).

Each row SHAPE/FORMS/VARIABLES is drawn from SEED; both programs factor the same expanded
product, RUNS times in turn; the figures are medians of whole-process processor time (user +
system) for the host and FLINT's own processor time around the factorization.

usage: run_mfactor_peer.py [--baseline BUILD_DIR2] BUILD_DIR SEED [RUNS=3] [ROW ...]
(ROW like bilin/12/3, or bilin/16/3/6 with the first 6 factors squared, or affine/12/4:y,free2 with a
content: after the colon, comma-separated, freeK for K more factors free of x and a monomial such as y or
x^0*y^2*z; default rows below, --content for the content rows). With --baseline a second build of the
engine (its hov/orvanel-host and src/liborvanel.so) is timed in turn with the first.
Needs python3-sympy (to read both answers). ORVANEL_MAX_WALL_CLOCK_SECONDS bounds each host run."""
import os
import resource
import statistics
import subprocess
import sys
import tempfile

import sympy

DEFAULT_ROWS = ["linear/20/3", "linear/22/2", "linear/25/3",
                "bilin/12/3", "bilin/16/3", "bilin/20/3", "bilin/12/2", "bilin/20/2",
                "lcx/12/3", "lcx/16/3", "lcx/20/3", "lcx/12/2", "lcx/20/2",
                "bilin/16/3/6", "bilin/20/3/5", "lcx/20/2/6", "bilin/20/2/10"]
# Products with a content: factors free of x or a monomial, among forms in 2 to 4 variables.
CONTENT_ROWS = ["affine/12/4:y", "affine/12/4:free1", "affine/8/4:free1", "affine/16/4:free2",
                "affine/20/3:free3", "affine/25/2:free2", "affine/20/3:y^2*z", "affine/14/4:x^0*y^2*z,free1",
                "linear/12/4:y", "linear/20/3:free2", "lcx/12/3:free1", "bilin/12/3:z", "lcx/16/2:y,free1"]
X, Y, Z, W = sympy.symbols("x y z w")


def normalized(expr):
    """The primitive part of expr with a positive leading coefficient, as a sympy Poly."""
    p = sympy.Poly(expr, X, Y, Z, W)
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
    expr = sympy.parse_expr(text.replace("^", "**"), evaluate=False)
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
    args = sys.argv[1:]
    baseline = None
    if args[:1] == ["--baseline"] and len(args) > 1:
        baseline, args = args[1], args[2:]
    if len(args) < 2:
        sys.exit(__doc__)
    build, seed = args[0], args[1]
    runs = int(args[2]) if len(args) > 2 else 3
    rows = args[3:] or DEFAULT_ROWS
    if rows == ["--content"]:
        rows = CONTENT_ROWS
    peer = os.path.join(build, "bench", "bench_peer_flint_mfactor")

    def host_of(d):
        return [os.path.join(d, "hov", "orvanel-host"), "--plugin", os.path.join(d, "src", "liborvanel.so")]

    engines = [("engine", host_of(build))] + ([("baseline", host_of(baseline))] if baseline else [])
    width = max(14, *map(len, rows))
    print(f"seed {seed}, medians of {runs} runs (processor seconds)")
    for row in rows:
        base, _, content = row.partition(":")
        shape, forms, nvars, *repeat = base.split("/")
        peer_args = [seed, forms, nvars, "--shape", shape] + (["--repeat", repeat[0]] if repeat else [])
        for part in filter(None, content.split(",")):
            peer_args += ["--free", part[4:]] if part.startswith("free") else ["--monomial", part]
        poly = subprocess.run([peer, *peer_args, "--print"], capture_output=True, text=True, check=True).stdout.strip()
        want = multiset((sympy.parse_expr(line.replace("^", "**")), 1) for line in
                        subprocess.run([peer, *peer_args, "--factors"], capture_output=True, text=True,
                                       check=True).stdout.split())
        # A script file: the expanded product can pass the length of one argument.
        script = tempfile.NamedTemporaryFile("w", suffix=".m", delete=False)
        script.write(f"factor(sym('{poly}'))\n")
        script.close()
        cpu = {name: [] for name, _ in engines}
        flint, verdict = [], {name: "same" for name, _ in engines}
        for _ in range(runs):
            for name, host in engines:
                out, err, seconds, status = timed(host + [script.name])
                cpu[name].append(seconds)
                if status != 0 or not out or out.startswith("error"):
                    verdict[name] = "FAILED " + (out or err)[:120]
                elif multiset(host_factors(out)) != want:
                    verdict[name] = "DIFFERENT " + out[:200]
            line, _, _, _ = timed([peer, *peer_args])
            flint.append(float(line.split()[3]) / 1000)
        os.unlink(script.name)
        figures = "  ".join(f"{name} {statistics.median(cpu[name]):8.3f} s" for name, _ in engines)
        verdicts = "  ".join(f"{name}: {verdict[name]}" for name, _ in engines)
        print(f"{row:{width}s} {figures}  flint {statistics.median(flint):8.3f} s  factors {sum(e for _, e in want):3d}  "
              f"{verdicts}", flush=True)


if __name__ == "__main__":
    main()
