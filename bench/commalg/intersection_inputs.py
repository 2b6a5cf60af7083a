#!/usr/bin/env python3
"""Random ideal intersections for timing IdealIntersection against Singular.

Shape: the first ideal has 2 to 4 generators of degree 2 to 4 in 3 or 4 of
the variables x, y, z, w (2 to 6 further terms of lower degree), the second
1 or 2 generators, the first of them linear (with a constant term or not),
the second, when there is one, of degree 2; integer coefficients in -5..5,
never 0. Usage:

    intersection_inputs.py SEED COUNT OUTDIR
    intersection_inputs.py run SEED COUNT OUTDIR HOST PLUGIN

The first form writes OUTDIR/engine_K.txt (one IdealIntersection statement),
OUTDIR/peer_K.sing (Singular: intersect(I, J) under dp), OUTDIR/peer_lex_K.sing
(the same, then its reduced lp basis over the engine's variable order by
stdhilb: the engine's answer form) and OUTDIR/inputs.txt,
K = 1..COUNT. The second also times both sides as whole processes (user+sys,
the engine under ORVANEL_MAX_WALL_CLOCK_SECONDS=10) and checks each engine
answer with Singular: the engine answers the reduced lexicographic basis over
its variable list (each generator's names sorted, appended in order of first
appearance, the first the greatest), compared element by element with
Singular's reduced lp basis of the dp intersection.
"""
import os
import random
import re
import resource
import subprocess
import sys

VARS = ["x", "y", "z", "w"]


def term_text(c, e, names):
    parts = []
    for v, k in zip(names, e):
        if k == 1:
            parts.append(v)
        elif k > 1:
            parts.append("%s^%d" % (v, k))
    m = "*".join(parts)
    if not m:
        return str(c)
    if c == 1:
        return m
    if c == -1:
        return "-" + m
    return "%d*%s" % (c, m)


def exponents(n, degree):
    if n == 1:
        return [(degree,)]
    return [(k,) + rest for k in range(degree + 1) for rest in exponents(n - 1, degree - k)]


def polynomial(rng, names, degree, extra):
    top = exponents(len(names), degree)
    lower = [e for d in range(degree) for e in exponents(len(names), d)]
    chosen = {rng.choice(top)}
    for e in rng.sample(lower, min(extra, len(lower))):
        chosen.add(e)
    coef = [k for k in range(-5, 6) if k != 0]
    terms = [term_text(rng.choice(coef), e, names) for e in sorted(chosen, key=lambda e: (-sum(e), e))]
    return " + ".join(terms).replace("+ -", "- ")


def instance(rng):
    names = rng.sample(VARS, rng.choice([3, 4]))
    names = [v for v in VARS if v in names]
    I = [polynomial(rng, names, rng.randint(2, 4), rng.randint(2, 6)) for _ in range(rng.randint(2, 4))]
    J = [polynomial(rng, names, 1, rng.randint(1, len(names)))]
    if rng.random() < 0.5:
        J.append(polynomial(rng, names, 2, rng.randint(0, 2)))
    return ", ".join(I), ", ".join(J)


def engine_variables(I, J):
    order = []
    for piece in (I + "," + J).split(","):
        for v in sorted(set(re.findall(r"[a-z]+", piece))):
            if v not in order:
                order.append(v)
    return order


def peer_script(I, J):
    return "ring r=0,(x,y,z,w),dp;\nideal I=%s;\nideal J=%s;\nideal K=intersect(I,J);\nsize(K);\nquit;\n" % (I, J)


def peer_lex_script(I, J):
    """Singular: the reduced lp basis of intersect(I, J) over the engine's
    variable order (the engine's answer form), by stdhilb from the dp one."""
    ring = ",".join(engine_variables(I, J) + [v for v in VARS if v not in engine_variables(I, J)])
    return ("ring r=0,(%s),dp;\nideal I=%s;\nideal J=%s;\nideal K=std(intersect(I,J));\n"
            "ring l=0,(%s),lp;\noption(redSB);\nideal G=stdhilb(imap(r,K));\nsize(G);\nquit;\n" % (ring, I, J, ring))


def check_script(I, J, answer):
    A = answer.strip()[1:-1].replace(";", ",") or "0"
    return """ring r=0,(x,y,z,w),dp;
ideal I=%s;
ideal J=%s;
ideal K=std(intersect(I,J));
ring l=0,(%s),lp; option(redSB); ideal KL=std(imap(r,K));
ideal AL=%s;
int ok=(size(KL)==size(AL));
int i; int j; int f;
if(ok){for(i=1;i<=size(AL);i++){ f=0; for(j=1;j<=size(KL);j++){ if (KL[j]*leadcoef(AL[i])==AL[i]*leadcoef(KL[j])) {f=1;} } if(f==0){ok=0;} }}
ok;
quit;
""" % (I, J, ",".join(engine_variables(I, J)), A)


def write(seed, count, outdir):
    rng = random.Random(seed)
    os.makedirs(outdir, exist_ok=True)
    cases = [instance(rng) for _ in range(count)]
    with open(os.path.join(outdir, "inputs.txt"), "w") as f:
        for k, (I, J) in enumerate(cases, 1):
            f.write("%d\t%s\t%s\n" % (k, I, J))
            with open(os.path.join(outdir, "engine_%d.txt" % k), "w") as g:
                g.write("IdealIntersection('%s', '%s')\n" % (I, J))
            with open(os.path.join(outdir, "peer_%d.sing" % k), "w") as g:
                g.write(peer_script(I, J))
            with open(os.path.join(outdir, "peer_lex_%d.sing" % k), "w") as g:
                g.write(peer_lex_script(I, J))
    return cases


def timed(cmd, env=None, stdin=None):
    before = resource.getrusage(resource.RUSAGE_CHILDREN)
    out = subprocess.run(cmd, capture_output=True, text=True, env=env, stdin=stdin)
    after = resource.getrusage(resource.RUSAGE_CHILDREN)
    used = (after.ru_utime - before.ru_utime) + (after.ru_stime - before.ru_stime)
    return out, used


def run(seed, count, outdir, host, plugin):
    cases = write(seed, count, outdir)
    env = dict(os.environ, ORVANEL_MAX_WALL_CLOCK_SECONDS="10")
    for k, (I, J) in enumerate(cases, 1):
        statement = open(os.path.join(outdir, "engine_%d.txt" % k)).read().strip()
        out, engine = timed([host, "--plugin", plugin, "-e", statement], env=env)
        try:
            _, peer = timed(["timeout", "60", "Singular", "-q", os.path.join(outdir, "peer_%d.sing" % k)])
        except OSError:
            peer = float("nan")
        answer = out.stdout.strip()
        if answer.startswith("["):
            path = os.path.join(outdir, "check_%d.sing" % k)
            with open(path, "w") as g:
                g.write(check_script(I, J, answer))
            res = subprocess.run(["timeout", "300", "Singular", "-q", path], capture_output=True, text=True).stdout
            verdict = "right" if res.strip().endswith("1") else "WRONG" if res.strip().endswith("0") else "unchecked"
        else:
            verdict = "none: " + (out.stdout + out.stderr).strip()[:80]
        print("%d\t%.2f\t%.2f\t%s" % (k, engine, peer, verdict), flush=True)


if __name__ == "__main__":
    if sys.argv[1] == "run":
        run(int(sys.argv[2]), int(sys.argv[3]), sys.argv[4], sys.argv[5], sys.argv[6])
    else:
        write(int(sys.argv[1]), int(sys.argv[2]), sys.argv[3])
