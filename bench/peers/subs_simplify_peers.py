#!/usr/bin/env python3
"""Peers on the inputs of bench/bindings/bench_subs_simplify.cpp, in one run with the engine.

subs of a random 100000-term polynomial in x, y, z (exponents 0..60, coefficients +-1..99)
under x -> y + 1: Singular's subst against the host (processor times; the answers compared
term by term). simplify of 15 and 40 reciprocals: SymPy's together. int of 1/(x^2+x+1)^n:
Maxima's integrate.
Usage: bench/peers/subs_simplify_peers.py BUILD_DIR [SEED]
"""
import os
import random
import re
import resource
import subprocess
import sys
import tempfile
import time

build = sys.argv[1] if len(sys.argv) > 1 else "build/rel"
seed = int(sys.argv[2]) if len(sys.argv) > 2 else 101


def polynomial_text(terms, seed):
    rng = random.Random(seed)
    seen, out = set(), []
    while len(out) < terms:
        key = (rng.randint(0, 60), rng.randint(0, 60), rng.randint(0, 60))
        if key in seen:
            continue
        seen.add(key)
        c = rng.randint(1, 99) * rng.choice((1, -1))
        out.append("%d*x^%d*y^%d*z^%d" % ((c,) + key))
    return "+".join(out).replace("+-", "-")


def terms_of(text):
    text = re.sub(r"\s", "", text).rstrip(";")
    d = {}
    for t in re.findall(r"[+-]?[^+-]+", text):
        sign = -1 if t[0] == "-" else 1
        c, e = 1, {}
        for f in t.lstrip("+-").split("*"):
            m = re.fullmatch(r"([a-z])(?:\^(\d+))?", f)
            if m:
                e[m.group(1)] = e.get(m.group(1), 0) + int(m.group(2) or 1)
            else:
                c *= int(f)
        k = tuple(sorted(e.items()))
        d[k] = d.get(k, 0) + sign * c
    return {k: v for k, v in d.items() if v}


def child_seconds(run):
    before = resource.getrusage(resource.RUSAGE_CHILDREN)
    out = run()
    after = resource.getrusage(resource.RUSAGE_CHILDREN)
    return out, (after.ru_utime - before.ru_utime) + (after.ru_stime - before.ru_stime)


with tempfile.TemporaryDirectory() as tmp:
    p = polynomial_text(100000, seed)
    host = [os.path.join(build, "hov/orvanel-host"), "--plugin", os.path.join(build, "src/liborvanel.so")]
    script = os.path.join(tmp, "subs.m")
    with open(script, "w") as f:
        f.write("q = subs('%s', 'x', 'y+1')\n" % p)
    ours, ours_s = child_seconds(lambda: subprocess.run(host + [script], capture_output=True, text=True).stdout)
    sing = os.path.join(tmp, "subs.sing")
    out = os.path.join(tmp, "subs.out")
    with open(sing, "w") as f:
        f.write("ring r=0,(x,y,z),dp; short=0; system(\"--ticks-per-sec\",1000);\npoly p=%s;\n" % p)
        f.write("int t=rtimer; poly q=subst(p,x,y+1); print(rtimer-t);\n")
        f.write("write(\":w %s\", q); quit;\n" % out)
    ms, sing_s = child_seconds(lambda: subprocess.run(["Singular", "-q", sing], capture_output=True, text=True).stdout)
    same = terms_of(ours) == terms_of(open(out).read())
    print("subs 100000 terms seed %d: engine %.2f s (whole host run), Singular %.2f s whole run, subst %s ms; "
          "%d terms, equal: %s" % (seed, ours_s, sing_s, ms.strip(), len(terms_of(ours)), same))
    for n in (15, 40):
        text = "+".join("1/(x+%d)" % k for k in range(1, n + 1))
        code = "import time,sympy;x=sympy.Symbol('x');e=sympy.sympify('%s');t=time.process_time();sympy.together(e);print(time.process_time()-t)" % text
        r = subprocess.run([sys.executable, "-c", code], capture_output=True, text=True).stdout.strip()
        print("together of %d reciprocals: SymPy %s s" % (n, r))
    for n in (30, 40, 60):
        mac = "t0:elapsed_run_time()$ r:integrate(1/(x^2+x+1)^%d, x)$ print(elapsed_run_time()-t0)$" % n
        r = subprocess.run(["maxima", "--very-quiet", "--batch-string=" + mac], capture_output=True, text=True).stdout
        print("integrate 1/(x^2+x+1)^%d: Maxima %s s" % (n, r.strip().split()[-1] if r.strip() else "?"))
