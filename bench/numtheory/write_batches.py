#!/usr/bin/env python3
"""Writes batch scripts of the number-theory workloads for the command-line host
(<name>.m) and the same inputs for PARI/GP (<name>.gp), plus start-up-only
scripts (startup.m, startup.gp). The engine's time for a workload is the host
process on <name>.m minus the host process on startup.m; the peer's likewise.

Usage: bench/numtheory/write_batches.py DIR
Then, for example:
  orvanel-host --plugin build/rel/src/liborvanel.so DIR/class_1e9.m
  gp -q DIR/class_1e9.gp
"""
import os
import random
import sys


def fundamental(d):
    """True for a fundamental discriminant d < 0."""
    n = -d
    if d % 4 == 1:
        m = n
    elif d % 4 == 0:
        m = n // 4
        if m % 4 not in (1, 2):
            return False
    else:
        return False
    q = 2
    while q * q <= m:
        if m % (q * q) == 0:
            return False
        q += 1 if q == 2 else 2
    return True


def kronecker(d, n):
    """The Kronecker symbol (d/n) for n >= 1."""
    result = 1
    while n % 2 == 0:
        n //= 2
        if d % 2 == 0:
            return 0
        if d % 8 in (3, 5):
            result = -result
    a = d % n if n > 1 else 0
    if n == 1:
        return result
    while a:
        while a % 2 == 0:
            a //= 2
            if n % 8 in (3, 5):
                result = -result
        a, n = n, a
        if a % 4 == 3 and n % 4 == 3:
            result = -result
        a %= n
    return result if n == 1 else 0


def discriminants(center, count, rng):
    out = []
    while len(out) < count:
        d = -rng.randrange(center, center + center // 10)
        if d % 4 in (0, 1) and (center > 10**12 or fundamental(d)):
            out.append(d)
    return out


def random_poly(rng, degree):
    while True:
        c = [rng.randint(-60, 60) for _ in range(degree)]
        if c[0] != 0:
            return c


def poly_text(c):
    n = len(c)
    s = "x^%d" % n
    for i in range(n - 1, -1, -1):
        if c[i] == 0:
            continue
        mono = "" if i == 0 else ("*x" if i == 1 else "*x^%d" % i)
        s += " %s %d%s" % ("+" if c[i] > 0 else "-", abs(c[i]), mono)
    return s


def peer_fields(name):
    """The coefficient lists (lowest first) named `name` in peer_class_groups.gp
    beside this script: the fields of the class group benchmark."""
    here = os.path.dirname(os.path.abspath(__file__))
    with open(os.path.join(here, "peer_class_groups.gp")) as f:
        for line in f:
            if line.startswith(name + " = "):
                return [[int(v) for v in row.split(",")] for row in line.split("[[")[1].split("]]")[0].split("], [")]
    raise ValueError("no list " + name + " in peer_class_groups.gp")


def main():
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    rng = random.Random(55)
    batches = {}

    def add(name, engine_lines, gp_lines):
        batches[name] = (engine_lines, gp_lines)

    add("partition_1e5", ["x = PartitionNumber(100000);"] * 200, ["numbpart(100000);"] * 200)
    add("partition_10k", ["x = PartitionNumber(%d);" % (10 * k) for k in range(1, 2001)],
        ["numbpart(%d);" % (10 * k) for k in range(1, 2001)])
    for name, center in (("class_1e9", 10**9), ("class_1e10", 10**10), ("class_1e16", 10**16)):
        ds = discriminants(center, 200, rng)
        add(name, ["x = ClassNumber('%d');" % d for d in ds], ["quadclassunit(%d).no;" % d for d in ds])
    for name, degree in (("fielddisc_cubic", 3), ("fielddisc_quartic", 4)):
        ps = [random_poly(rng, degree) for _ in range(2000)]
        add(name, ["x = FieldDiscriminant('NF(%s)');" % poly_text(c) for c in ps],
            ["nfdisc(%s);" % poly_text(c) for c in ps])
    fields = [random_poly(rng, 4) for _ in range(300)]
    primes = [2, 3, 5, 7, 11, 13, 17, 19, 23, 29, 31, 37, 41, 43, 47, 53, 59, 61, 67, 71, 73, 79, 83, 89, 97]
    add("primedec_quartic",
        ["x = MaximalOrderPrimeDecomposition('%s', %d);" % (poly_text(c), p) for c in fields for p in primes],
        ["K = nfinit(%s); %s" % (poly_text(c), " ".join("idealprimedec(K, %d);" % p for p in primes)) for c in fields])
    zs = ["%d/100" % (150 + k) for k in range(500)]
    add("zeta_77", ["x = RiemannZeta('%s');" % ("%.2f" % (1.5 + k / 100)) for k in range(500)],
        ["default(realprecision, 77);"] + ["zeta(%s);" % z for z in zs])
    for s in (3, 5):
        add("zeta%d_10000" % s, ["x = vpa('Zeta(%d)', 10000);" % s], ["default(realprecision, 10000); zeta(%d);" % s])
    lds = [d for d in range(-2000, -500) if fundamental(d)]
    lds = [lds[i * len(lds) // 10] for i in range(10)]
    engine, gp = [], ["default(realprecision, 77);"]
    for i, d in enumerate(lds):
        q = -d
        values = ",".join(str(kronecker(d, a)) for a in range(1, q + 1))
        s = "%.3f" % (0.5 + 0.137 * i)
        engine.append("x = DirichletL('%s', %d, '%s');" % (s, q, values))
        gp.append("lfun(%d, %s);" % (d, s))
    add("dirichlet_l", engine, gp)
    # Class group and regulator of the fields of the class group benchmark,
    # three rounds: the zeta residue needs both (h R from the relations).
    for name, table in (("classunit_cubic", "C"), ("classunit_quartic", "Q")):
        fs = [poly_text(c[:-1]) for c in peer_fields(table)] * 3
        add(name, ["x = DedekindZetaResidue('%s');" % f for f in fs],
            ["my(b = bnfinit(%s)); [b.no, b.reg];" % f for f in fs])
    hds = [d for d in range(-100000, -90000) if fundamental(d)][:20]
    add("hilbert_1e5", ["x = HilbertClassPolynomial(%d);" % d for d in hds], ["polclass(%d);" % d for d in hds])
    for name, (engine, gp) in batches.items():
        with open(os.path.join(out, name + ".m"), "w") as f:
            f.write("\n".join(engine) + "\n")
        with open(os.path.join(out, name + ".gp"), "w") as f:
            f.write("default(parisizemax, 2000000000);\n" + "\n".join(gp) + "\nquit;\n")
    with open(os.path.join(out, "startup.m"), "w") as f:
        f.write("x = 1;\n")
    with open(os.path.join(out, "startup.gp"), "w") as f:
        f.write("default(parisizemax, 2000000000);\nquit;\n")


if __name__ == "__main__":
    main()
