#!/usr/bin/env python3
"""Random ideals for timing primaryDecomposition and associatedPrimes against
Singular.

Each input is three generators in x, y, z, w, each of degree 2 or 3: one term
of the top degree, then LOW to HIGH further random terms of degree at most
that (drawn with repetition, like terms left uncombined), integer coefficients
of absolute value 1 to 9. Usage:

    decomposition_inputs.py SEED COUNT OUTDIR [LOW HIGH]

LOW and HIGH default to 1 and 3: sparse generators, whose decompositions
Singular finds in well under a second as a rule. With 2 to 7 further terms the
ideals are mostly dense complete intersections whose curves have degree up to
27; Singular's primdecGTZ then takes more than 30 s on most of them.

writes, for K = 1..COUNT:
  OUTDIR/engine_K.txt  primaryDecomposition and associatedPrimes of the ideal,
                       one statement a line, for the command-line host;
  OUTDIR/peer_K.sing   Singular: primdecGTZ (which gives the primary components
                       with their primes, hence the associated primes) and
                       minAssGTZ of the same ideal, under dp, with the number of
                       components printed;
  OUTDIR/inputs.txt    the generators, one ideal a line.
Time each file as a whole process (for example with /usr/bin/time) on both
sides; the inputs depend on the seed alone.
"""
import os
import random
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from quotient_inputs import monomials, term_text  # noqa: E402


def polynomial(rng, low, high):
    degree = rng.choice([2, 3])
    pool = monomials(degree)
    top = [e for e in pool if sum(e) == degree]
    chosen = [rng.choice(top)] + [rng.choice(pool) for _ in range(rng.randint(low, high))]
    terms = []
    for e in chosen:
        c = rng.choice([k for k in range(-9, 10) if k != 0])
        terms.append(term_text(c, e))
    return "+".join(terms).replace("+-", "-")


def peer_script(gens):
    return ("LIB \"primdec.lib\";\n"
            "ring r = 0, (x, y, z, w), dp;\n"
            "ideal I = %s;\n"
            "list L = primdecGTZ(I);\n"
            "list M = minAssGTZ(I);\n"
            "print(string(size(L)) + \" components, \" + string(size(M)) + \" minimal primes\");\n"
            "quit;\n" % gens)


def main():
    if len(sys.argv) not in (4, 6):
        sys.stderr.write(__doc__)
        sys.exit(2)
    seed, count, outdir = int(sys.argv[1]), int(sys.argv[2]), sys.argv[3]
    low, high = (int(sys.argv[4]), int(sys.argv[5])) if len(sys.argv) == 6 else (1, 3)
    rng = random.Random(seed)
    os.makedirs(outdir, exist_ok=True)
    lines = []
    for k in range(1, count + 1):
        gens = ", ".join(polynomial(rng, low, high) for _ in range(3))
        lines.append(gens)
        with open(os.path.join(outdir, "engine_%d.txt" % k), "w") as out:
            out.write("primaryDecomposition('%s')\n" % gens)
            out.write("associatedPrimes('%s')\n" % gens)
        with open(os.path.join(outdir, "peer_%d.sing" % k), "w") as out:
            out.write(peer_script(gens))
    with open(os.path.join(outdir, "inputs.txt"), "w") as out:
        out.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
