#!/usr/bin/env python3
"""Random ideal quotients for timing IdealQuotient against Singular.

Each input is three generators in x, y, z, w of degree 2 or 3 with integer
coefficients of absolute value below 10, and a divisor that is a product of
two variables (the shape of 'w*y'). Usage:

    quotient_inputs.py SEED COUNT OUTDIR
    quotient_inputs.py check "GENERATORS | DIVISOR" ANSWER_FILE

writes OUTDIR/engine_K.txt (one IdealQuotient statement for the command-line
host), OUTDIR/peer_K.sing (Singular: quotient(I, f) under dp, its generators
printed one a line), OUTDIR/peer_lex_K.sing (Singular: the same quotient's
reduced lp basis, the engine's answer, by the Hilbert-driven stdhilb after
the dp quotient, over the engine's variable order) and OUTDIR/inputs.txt (the
list), K = 1..COUNT. Time each file as a whole process (for example with
/usr/bin/time) on both sides. The engine answers the reduced lexicographic
basis, which Singular too can take minutes to reach on some of these inputs;
check_script(K, answer) writes the Singular check that the two answers
generate one ideal (each reduces to zero by a dp standard basis of the other).

The engine's variable list is that of the ideal text: each generator's names
sorted, appended in order of first appearance; its lex order takes the first
name as the greatest.
"""
import itertools
import os
import re
import random
import sys

VARS = ["x", "y", "z", "w"]


def monomials(max_degree):
    out = []
    for e in itertools.product(range(max_degree + 1), repeat=4):
        if sum(e) <= max_degree:
            out.append(e)
    return out


def monomial_text(e):
    parts = []
    for v, k in zip(VARS, e):
        if k == 1:
            parts.append(v)
        elif k > 1:
            parts.append("%s^%d" % (v, k))
    return "*".join(parts) if parts else "1"


def term_text(c, e):
    """The term c times the monomial of exponents e."""
    m = monomial_text(e)
    if m == "1":
        return str(c)
    if c == 1:
        return m
    if c == -1:
        return "-" + m
    return "%d*%s" % (c, m)


def polynomial(rng):
    degree = rng.choice([2, 3])
    pool = monomials(degree)
    top = [e for e in pool if sum(e) == degree]
    chosen = {rng.choice(top)}
    for e in rng.sample(pool, rng.randint(2, 7)):
        chosen.add(e)
    terms = []
    for e in sorted(chosen, key=lambda e: (-sum(e), e)):
        c = rng.choice([k for k in range(-9, 10) if k != 0])
        terms.append(term_text(c, e))
    text = " + ".join(terms)
    return text.replace("+ -", "- ")


def engine_variables(gens):
    """The engine's variable list of the ideal text `gens`."""
    out = []
    for g in gens.split(","):
        for v in sorted(set(re.findall(r"[a-z]+", g))):
            if v not in out:
                out.append(v)
    return out


def peer_lex_script(gens, f):
    """Singular text printing the reduced lp basis of I : f over the engine's
    variable order (computed from the dp quotient by stdhilb)."""
    ring = ", ".join(engine_variables(gens) + [v for v in VARS if v not in engine_variables(gens)])
    return ("ring r = 0, (%s), dp;\noption(redSB);\n"
            "ideal I = %s;\nideal Q = std(quotient(I, %s));\n"
            "ring s = 0, (%s), lp;\nshort = 0;\noption(redSB);\n"
            "ideal G = stdhilb(imap(r, Q));\n"
            "int k; for (k = 1; k <= size(G); k++) { print(G[k]); }\nquit;\n" % (ring, gens, f, ring))


def check_script(gens, f, answer):
    """Singular text printing 1 when the engine's answer (its list text)
    generates I : f, else 0."""
    body = answer.strip().strip("[]").replace(";", ",")
    ring = ", ".join(engine_variables(gens) + [v for v in VARS if v not in engine_variables(gens)])
    return ("ring r = 0, (" + ring + "), dp;\n"
            "ideal I = %s;\nideal Q = std(quotient(I, %s));\n"
            "ideal A = %s;\n"
            "print(size(reduce(A, Q)) == 0 && size(reduce(Q, std(A))) == 0);\nquit;\n" % (gens, f, body))


def main():
    if sys.argv[1] == "check":
        # quotient_inputs.py check "GENS | F" ANSWER_FILE: the check script on stdout.
        gens, f = sys.argv[2].split(" | ")
        sys.stdout.write(check_script(gens, f, open(sys.argv[3]).read()))
        return
    seed, count, outdir = int(sys.argv[1]), int(sys.argv[2]), sys.argv[3]
    rng = random.Random(seed)
    os.makedirs(outdir, exist_ok=True)
    lines = []
    for k in range(1, count + 1):
        gens = ", ".join(polynomial(rng) for _ in range(3))
        a, b = rng.sample(VARS, 2)
        f = "%s*%s" % (a, b)
        lines.append("%s | %s" % (gens, f))
        with open(os.path.join(outdir, "engine_%d.txt" % k), "w") as out:
            out.write("IdealQuotient('%s', '%s')\n" % (gens, f))
        with open(os.path.join(outdir, "peer_%d.sing" % k), "w") as out:
            out.write("ring r = 0, (w, x, y, z), dp;\nshort = 0;\n")
            out.write("ideal I = %s;\n" % gens)
            out.write("ideal Q = quotient(I, %s);\n" % f)
            out.write("int k; for (k = 1; k <= size(Q); k++) { print(Q[k]); }\nquit;\n")
        with open(os.path.join(outdir, "peer_lex_%d.sing" % k), "w") as out:
            out.write(peer_lex_script(gens, f))
    with open(os.path.join(outdir, "inputs.txt"), "w") as out:
        out.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
