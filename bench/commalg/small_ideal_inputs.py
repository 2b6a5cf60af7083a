#!/usr/bin/env python3
"""Small random ideals for timing radical, primaryDecomposition,
associatedPrimes, minimalPrimes, equidim and equidimensionalDecomposition
against Singular, one command at a time.

Each input has 3 or 4 variables (drawn from x, y, z, w), 2 to 4 generators of
total degree 2 to 4 with integer coefficients of absolute value 1 to 5 in
their factors. A generator is the product of two factors, the way the ideals
that decompose into many primes look (for example
'-6*y*z*w - 15*w^3 + 10*y*z + 25*w^2' = (5 - 3*w)*(2*y*z + 5*w^2)): the degree
d of the generator is split into d1 + d2 (both at least 1); the first factor
is a monomial or a binomial, the second a binomial beside a binomial and has
2 to 4 terms beside a monomial, each factor with one term of its top degree
and the others of lower degree in the chosen variables: a generator has at
most 4 terms, like those of the example. With --shape random a generator is
drawn whole instead: total degree d from 2 to 4, one term of degree d and 1 to
4 more of degree at most d, coefficients -5..5 (not 0), for example
'-3*w^4 + 2*y*w^2 - 3*z - 5*w + 3' (most such ideals are prime or split into
few primes, unlike the products). Three more shapes, in 3 to 5 variables
(x, y, z, w, v): --shape embedded gives p*a1, p*a2 and a third generator
(p^2*c, or a product as above) for a small common factor p (a variable or a
linear binomial) and factors a1, a2, c of degree 1 or 2, ideals with embedded
and lower-dimensional components like (x^2, x*y); --shape binomial gives
binomials m1 - c*m2 (monomials of degree 1 to 5, c in -5..5 but 0) like
'x^2*y^3 - 4*z^4, x^4 - y*z, x*w - y*z'; --shape large gives the products
above with coefficients of 3 to 5 digits in their factors. Usage:

    small_ideal_inputs.py [--shape products|random|embedded|binomial|large] SEED COUNT OUTDIR

writes, for K = 1..COUNT and C one of radical, primdec, assprimes, minprimes,
equidim, equidimdec:
  OUTDIR/engine_C_K.txt  one statement for the command-line host: radical,
                         primaryDecomposition, associatedPrimes,
                         minimalPrimes, equidim or equidimensionalDecomposition
                         of the ideal;
  OUTDIR/peer_C_K.sing   Singular (primdec.lib, under dp): radical, primdecGTZ
                         (primary components with their primes: both the
                         decomposition and the associated primes), minAssGTZ
                         and equidim (both equidimensional commands),
                         printing the size of the answer;
  OUTDIR/inputs.txt      the generators, one ideal a line.
Time each file as a whole process (for example with /usr/bin/time) on both
sides; the inputs depend on the seed alone. small_ideal_run.py does so and
checks every answer of the engine with Singular.
"""
import itertools
import os
import random
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from quotient_inputs import engine_variables  # noqa: E402

VARS = ["x", "y", "z", "w"]

COMMANDS = {
    "radical": ("radical('%s')", "ideal R = radical(I);\nprint(string(size(R)) + \" generators\");\n"),
    "primdec": ("primaryDecomposition('%s')",
                "list L = primdecGTZ(I);\nprint(string(size(L)) + \" components\");\n"),
    "assprimes": ("associatedPrimes('%s')",
                  "list L = primdecGTZ(I);\nprint(string(size(L)) + \" associated primes\");\n"),
    "minprimes": ("minimalPrimes('%s')", "list M = minAssGTZ(I);\nprint(string(size(M)) + \" minimal primes\");\n"),
    "equidim": ("equidim('%s')", "list L = equidim(I);\nprint(string(size(L)) + \" parts\");\n"),
    "equidimdec": ("equidimensionalDecomposition('%s')", "list L = equidim(I);\nprint(string(size(L)) + \" parts\");\n"),
}

SHAPES = ("products", "random", "embedded", "binomial", "large")


def monomials(names, degree):
    """Exponent vectors over len(names) variables of total degree at most degree."""
    return [e for e in itertools.product(range(degree + 1), repeat=len(names)) if sum(e) <= degree]


def coefficient(rng, large=False):
    if large:
        k = rng.randint(100, 99999)
        return k if rng.random() < 0.5 else -k
    return rng.choice([k for k in range(-5, 6) if k != 0])


def factor(rng, names, degree, low, high, large=False):
    """Terms {exponents: coefficient} of a random factor of the given degree."""
    pool = monomials(names, degree)
    top = [e for e in pool if sum(e) == degree]
    lower = [e for e in pool if sum(e) < degree]
    chosen = [rng.choice(top)] + rng.sample(lower, min(len(lower), rng.randint(low, high)))
    return {e: coefficient(rng, large) for e in chosen}


def multiply(a, b):
    out = {}
    for ea, ca in a.items():
        for eb, cb in b.items():
            e = tuple(i + j for i, j in zip(ea, eb))
            out[e] = out.get(e, 0) + ca * cb
    return {e: c for e, c in out.items() if c != 0}


def text(names, terms):
    parts = []
    for e in sorted(terms, key=lambda e: (-sum(e), [-k for k in e])):
        c = terms[e]
        m = "*".join(v if k == 1 else "%s^%d" % (v, k) for v, k in zip(names, e) if k > 0)
        if not m:
            parts.append(str(c))
        elif c == 1:
            parts.append(m)
        elif c == -1:
            parts.append("-" + m)
        else:
            parts.append("%d*%s" % (c, m))
    return " + ".join(parts).replace("+ -", "- ") if parts else "0"


def generator_terms(rng, names, large=False):
    while True:
        degree = rng.randint(2, 4)
        d1 = rng.randint(1, degree - 1)
        first = factor(rng, names, d1, 0, 1, large)
        second = factor(rng, names, degree - d1, 1, 1 if len(first) == 2 else 3, large)
        terms = multiply(first, second)
        if len(terms) >= 2:
            return terms


def generator(rng, names):
    return text(names, generator_terms(rng, names))


def embedded_ideal(rng, names):
    """p*a1, p*a2 and p^2*c or a product: a common factor p, small factors a1, a2, c."""
    n = len(names)
    unit = [tuple(1 if i == j else 0 for i in range(n)) for j in range(n)]
    if rng.random() < 0.5:
        p = {rng.choice(unit): 1}
    else:
        a, b = rng.sample(unit, 2)
        p = {a: 1, b: coefficient(rng)}
    gens = []
    for _ in range(2):
        gens.append(text(names, multiply(p, factor(rng, names, rng.randint(1, 2), 0, 2))))
    if rng.random() < 0.5:
        gens.append(text(names, multiply(multiply(p, p), factor(rng, names, rng.randint(1, 2), 0, 2))))
    else:
        gens.append(generator(rng, names))
    rng.shuffle(gens)
    return ", ".join(gens)


def binomial_ideal(rng, names):
    """Binomials m1 - c*m2 of degree 1 to 5 with distinct monomials."""
    gens = []
    while len(gens) < rng.randint(2, 4):
        d1, d2 = rng.randint(1, 5), rng.randint(1, 5)
        m1 = rng.choice([e for e in monomials(names, d1) if sum(e) == d1])
        m2 = rng.choice([e for e in monomials(names, d2) if sum(e) == d2])
        if m1 != m2:
            gens.append(text(names, {m1: 1, m2: -coefficient(rng)}))
    return ", ".join(gens)


def random_generator(rng, names):
    """A generator drawn whole: one term of top degree, 1 to 4 more of degree at most that."""
    degree = rng.randint(2, 4)
    pool = monomials(names, degree)
    top = [e for e in pool if sum(e) == degree]
    first = rng.choice(top)
    rest = rng.sample([e for e in pool if e != first], rng.randint(1, 4))
    return text(names, {e: rng.choice([k for k in range(-5, 6) if k != 0]) for e in [first] + rest})


def ideal(rng, shape="products"):
    if shape in ("embedded", "binomial", "large"):
        five = VARS + ["v"]
        names = sorted(rng.sample(five, rng.choice([3, 4, 4, 5])), key=five.index)
        if shape == "embedded":
            return embedded_ideal(rng, names)
        if shape == "binomial":
            return binomial_ideal(rng, names)
        return ", ".join(text(names, generator_terms(rng, names, True)) for _ in range(rng.randint(2, 4)))
    names = sorted(rng.sample(VARS, rng.choice([3, 4])), key=VARS.index)
    draw = random_generator if shape == "random" else generator
    return ", ".join(draw(rng, names) for _ in range(rng.randint(2, 4)))


def peer_script(gens, body):
    ring = ", ".join(engine_variables(gens))
    return ("LIB \"primdec.lib\";\nring r = 0, (%s), dp;\nideal I = %s;\n%squit;\n" % (ring, gens, body))


def main():
    args = sys.argv[1:]
    shape = "products"
    if len(args) >= 2 and args[0] == "--shape":
        shape, args = args[1], args[2:]
    if len(args) != 3 or shape not in SHAPES:
        sys.stderr.write(__doc__)
        sys.exit(2)
    seed, count, outdir = int(args[0]), int(args[1]), args[2]
    rng = random.Random(seed)
    os.makedirs(outdir, exist_ok=True)
    lines = []
    for k in range(1, count + 1):
        gens = ideal(rng, shape)
        lines.append(gens)
        for name, (engine, peer) in COMMANDS.items():
            with open(os.path.join(outdir, "engine_%s_%d.txt" % (name, k)), "w") as out:
                out.write(engine % gens + "\n")
            with open(os.path.join(outdir, "peer_%s_%d.sing" % (name, k)), "w") as out:
                out.write(peer_script(gens, peer))
    with open(os.path.join(outdir, "inputs.txt"), "w") as out:
        out.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
